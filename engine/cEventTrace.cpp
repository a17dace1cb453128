/*
 * Packs events into one byte string and turns them back into CSV lines on request. An append
 * checks for room, starts a record (noting its offset at every 64th), then writes the kind byte
 * and the fields. A record holds no length or field list of its own, so Decode has to read the
 * same types in the same order as the append wrote them. Line and Lines both rest on Decode, which
 * leaves its position at the start of the next record.
 */
#include "engine/cEventTrace.h"

#include "engine/cTraceText.h"

#include <cstring>

namespace {
// Name numbers 0 to 254 refer to the kept names; this one says the name follows in the record.
constexpr std::uint8_t NameFollows = 255;
// Room taken at once for a full trace of typical records: pages never written cost no memory,
// and the records are not copied while they grow.
constexpr std::size_t TypicalRecord = 16;
} // namespace

void cEventTrace::Clear()
{
    m_bytes.clear();
    m_bytes.reserve(m_limit * TypicalRecord);
    m_index.clear();
    m_index.reserve(m_limit / IndexStep + 1);
    m_count = 0;
    m_names.clear();
    m_nameNumbers.clear();
}

// Copies the value's raw bytes to the end, without padding or alignment. The size of T becomes
// part of the record layout: a Draw with a numbered name takes 1 + 8 + 1 + 8 + 8 = 26 bytes.
template <class T> void cEventTrace::Put(T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    m_bytes.append(bytes, sizeof(T));
}

// T must be the type that Put wrote at this place, as nothing in the bytes tells. The copy through
// memcpy is needed because a packed double may start at any address. No end check is made, so `at`
// must point into a complete record.
template <class T> T cEventTrace::Get(const char *&at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    at += sizeof(T);
    return value;
}

void cEventTrace::StartRecord()
{
    // Runs before the record's first byte is written, so the offset is where the record begins.
    // Records 0, 64, 128 and so on get an entry.
    if (m_count % IndexStep == 0)
        m_index.push_back(std::uint32_t(m_bytes.size()));
    ++m_count;
}

void cEventTrace::PutName(std::string_view name)
{
    auto found = m_nameNumbers.find(std::string(name));
    // Numbers are handed out from 0 to 254, so the 256th different name finds the table full and
    // is written out in its record each time it occurs. Names already numbered keep their numbers.
    if (found == m_nameNumbers.end() && m_names.size() < NameFollows) {
        // The number is the size of m_names before the name is added, which makes it the name's
        // position there; GetName relies on that.
        found = m_nameNumbers.emplace(name, std::uint8_t(m_names.size())).first;
        m_names.emplace_back(name);
    }
    if (found != m_nameNumbers.end()) {
        Put(found->second);
        return;
    }
    Put(NameFollows);
    Put(std::uint32_t(name.size()));
    m_bytes += name;
}

// The view points into m_names or into m_bytes itself, so it must be used before the trace is
// changed again.
std::string_view cEventTrace::GetName(const char *&at) const
{
    const auto number = Get<std::uint8_t>(at);
    if (number != NameFollows)
        return m_names[number];
    const auto length = Get<std::uint32_t>(at);
    const std::string_view name(at, length);
    at += length;
    return name;
}

// On false the caller must leave out its further fields too: without a record start they would be
// read as the beginning of the next record.
bool cEventTrace::Begin(eKind kind, double time, std::string_view name)
{
    if (!HasRoom())
        return false;
    StartRecord();
    Put(kind);
    Put(time);
    PutName(name);
    return true;
}

void cEventTrace::AppendText(std::string_view line)
{
    if (!HasRoom())
        return;
    StartRecord();
    // A text record has neither time nor name: the kind, a four-byte length and the characters,
    // which come back unchanged, line end included.
    Put(eKind::Text);
    Put(std::uint32_t(line.size()));
    m_bytes += line;
}

void cEventTrace::AppendAttempt(double time, std::string_view combi, eAttempt result)
{
    const eKind kind = result == eAttempt::FailSemaphore      ? eKind::FailSemaphore
                       : result == eAttempt::FailQueueSupport ? eKind::FailQueueSupport
                                                              : eKind::Success;
    Begin(kind, time, combi);
}

void cEventTrace::AppendInstance(double time, bool beforeEnd, std::string_view activity, int number)
{
    // The cast fixes the stored width at four bytes, as Decode reads it.
    if (Begin(beforeEnd ? eKind::BeforeEnd : eKind::OnEnd, time, activity))
        Put(std::int32_t(number));
}

void cEventTrace::AppendDraw(double time, std::string_view queue, double curCount, double totCount)
{
    if (Begin(eKind::Draw, time, queue)) {
        Put(curCount);
        Put(totCount);
    }
}

void cEventTrace::AppendForkChoice(double time, bool chosen, std::string_view fork,
                                   double cumulative, std::string_view successor)
{
    if (Begin(chosen ? eKind::ForkChoose : eKind::ForkNoChoose, time, fork)) {
        Put(cumulative);
        PutName(successor);
    }
}

std::string cEventTrace::Line(std::size_t index) const
{
    const char *at = m_bytes.data() + m_index[index / IndexStep];
    for (std::size_t skipped = index % IndexStep; skipped > 0; --skipped)
        Decode(at);
    return Decode(at);
}

// Walks the bytes once from the start, where calling Line for each index would decode many records
// again and again.
std::vector<std::string> cEventTrace::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_count);
    const char *at = m_bytes.data();
    for (std::size_t i = 0; i < m_count; ++i)
        lines.push_back(Decode(at));
    return lines;
}

std::string cEventTrace::Decode(const char *&at) const
{
    const auto kind = Get<eKind>(at);
    if (kind == eKind::Text) {
        const auto length = Get<std::uint32_t>(at);
        std::string text(at, length);
        at += length;
        return text;
    }
    std::string line;
    // Time and name come first in all kinds but Text, so they are read once here, ahead of the
    // switch. The reads in the cases must stay in the order of the matching append.
    AppendFixed(line, Get<double>(at), 2);
    const std::string_view name = GetName(at);
    switch (kind) {
    case eKind::FailSemaphore:
    case eKind::FailQueueSupport:
    case eKind::Success:
        line += ",ATTEMPT,";
        line += name;
        line += kind == eKind::FailSemaphore      ? ",Fail-Semaphore,,,,\n"
                : kind == eKind::FailQueueSupport ? ",Fail-QueueSupport,,,,\n"
                                                  : ",Success,,,,\n";
        break;
    case eKind::BeforeEnd:
    case eKind::OnEnd:
        line += kind == eKind::BeforeEnd ? ",BEFOREEND," : ",ONEND,";
        line += name;
        line += '(';
        AppendInt(line, Get<std::int32_t>(at));
        line += "),,,,\n";
        break;
    case eKind::Draw:
        line += ",ONDRAWFROM,";
        line += name;
        line += ",,,,";
        AppendFixed(line, Get<double>(at), 2);
        line += ',';
        AppendFixed(line, Get<double>(at), 2);
        line += ",\n";
        break;
    case eKind::ForkChoose:
    case eKind::ForkNoChoose:
        line += kind == eKind::ForkChoose ? ",FORKCHOOSE," : ",FORKNOCHOOSE,";
        line += name;
        line += ",,,,,,";
        AppendFixed(line, Get<double>(at), 2);
        line += ',';
        line += GetName(at);
        line += '\n';
        break;
    // Already returned above; the case is here so that the switch names each kind.
    case eKind::Text: break;
    }
    return line;
}
