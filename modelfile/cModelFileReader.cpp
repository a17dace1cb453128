/*
 * Applies the records of a model text, line by line, to a network through a builder. Read drives
 * ReadLine, which splits a line, counts or notes it, and passes it by its key to a method that
 * creates an element, sets an expression or places an item. Elements are looked up by name in the
 * network, so types must come before the nodes that hold them, and nodes before their links and
 * expressions. Problems are noted with the current line number and reading goes on; the builder's
 * Finish follows a complete read.
 */
#include "modelfile/cModelFileReader.h"

#include "engine/cException.h"
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeConsolidator.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"
#include "language/cUtf8Text.h"
#include "modelfile/cModelBuilder.h"
#include "modelfile/cModelFileLines.h"
#include "modelfile/cPlannerRecords.h"

#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

namespace {
using W = cModelFileWords;

using tWords = cModelFileWords::tWords;

// The element keys, each with the blank after it, as a line that defines one holds it.
constexpr const char *kElementKeys = "COMBI |NORMAL |QUEUE |FUSIONQUEUE |CONSOLIDATOR |ASSEMBLER "
                                     "|DISASSEMBLER |FORK |DYNAFORK |RELEASELINK |DRAWLINK "
                                     "|FLOWLINK ";

bool isOneOf(const std::string &word, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (word == key)
            return true;
    return false;
}

bool contains(std::string_view line, std::string_view word)
{
    return line.find(word) != std::string_view::npos;
}

// Whether the line holds one of the words of "A|B|C" anywhere, as a regular expression of them
// would find; searched as text, since compiling one per record was most of a large load.
bool containsOneOf(std::string_view line, std::string_view pattern)
{
    // The last alternative has no bar after it, so bar is then the pattern's size: "A|B" is
    // searched from 0 and 2, and at ends at 4. An empty alternative would match every line.
    for (std::size_t at = 0; at <= pattern.size();) {
        const std::size_t bar = std::min(pattern.find('|', at), pattern.size());
        if (contains(line, pattern.substr(at, bar - at)))
            return true;
        at = bar + 1;
    }
    return false;
}

// The word at that index, or an empty one.
std::string wordAt(const tWords &words, std::size_t index)
{
    return index < words.size() ? words[index] : std::string();
}

// Steps that take a record's key and name off the word list before the later steps look.
tWords withoutRecord(const tWords &words)
{
    return words.size() > 2 ? tWords(words.begin() + 2, words.end()) : tWords();
}

// A record needs its key, its name and a value: an empty value would be refused by the
// language, and skipping it keeps the element's default.
bool hasValue(const tWords &words)
{
    return words.size() >= 3;
}

int linkKind(const std::string &keyword)
{
    if (keyword == "DRAWLINK")
        return cLink::KindDraw;
    return keyword == "RELEASELINK" ? cLink::KindRelease : cLink::KindFlow;
}

// Null for a missing node as well as for one that holds no type, so CreateLink can ask either end
// without a test of its own.
cResType *homogType(const cNode *node)
{
    auto *holder = dynamic_cast<const cHomogHolder *>(node);
    return holder ? holder->GetResType() : nullptr;
}
} // namespace

cModelFileReader::cModelFileReader(cModelBuilder &builder, std::function<bool()> progress)
    : m_builder(builder)
    , m_network(builder.Network())
    , m_progress(std::move(progress))
{ }

bool cModelFileReader::Read(cModelFileLines &lines)
{
    int count = 0;
    while (!lines.AtEnd()) {
        // A cancel returns before the line is read and without Finish, and the elements entered so
        // far stay in the network. Only lines taken by this loop are counted, not those ReadCode
        // consumes.
        if (m_progress && ++count % ProgressLines == 0 && !m_progress())
            return false;
        const std::string line = lines.ReadLine();
        ++m_lineNumber;
        if (!line.empty())
            ReadLine(line, lines);
    }
    Finish();
    return true;
}

void cModelFileReader::Bad(const std::string &element, const std::string &reason)
{
    m_badLines.push_back({m_lineNumber, element, reason});
}

namespace {
// The keys of the format; the reader ignores the last group, as files of other writers hold it.
bool isKey(const std::string &word)
{
    return isOneOf(
        word,
        {"GENTYPE",          "CHARTYPE",     "COMPTYPE",     "SAVEPROPS",    "COMBI",
         "NORMAL",           "QUEUE",        "FUSIONQUEUE",  "CONSOLIDATOR", "ASSEMBLER",
         "DISASSEMBLER",     "FORK",         "DYNAFORK",     "RELEASELINK",  "DRAWLINK",
         "FLOWLINK",         "DURATION",     "PRIORITY",     "SEMAPHORE",    "CONSOLIDATEWHEN",
         "MKINITIALCONTENT", "ENOUGH",       "DRAWAMT",      "DRAWUNTIL",    "DRAWORDER",
         "DRAWWHERE",        "RELEASEAMT",   "RELEASEUNTIL", "RELEASEORDER", "RELEASEWHERE",
         "STRENGTH",         "POSLINK",      "POSNODE",      "RANKCOUNT",    "MKSEED",
         "MKNREPS",          "MKSTREAMS",    "MKTIMELIMIT",  "MKACTLIMIT",   "MKQLIMIT",
         "MKENOUGHCOND",     "MKENOUGHVALUE"});
}
} // namespace

// A line whose first word is no key is noted; the tests of the format still run on it, as
// they look for keys anywhere in some lines.
void cModelFileReader::CountRecord(const tWords &words, const std::string &line)
{
    // When no line has a key as its first word or holds the code mark, the count stays 0 and a
    // file is refused as no model. A line with SAVEPROPS after another first word is neither
    // counted nor noted.
    if (isKey(words[0]) || contains(line, "<CODE>"))
        ++m_records;
    else if (!contains(line, "SAVEPROPS"))
        Bad(wordAt(words, 1), cUtf8Text::FillIn("%1 is not a record of a model file", {words[0]}));
}

// Hands the value to set and turns a refusal, thrown as cException, into a noted line, so that the
// load goes on. The builder is told too, with the refused text. Callers must pass HasTarget first,
// which ensures that words[1] and a value exist.
void cModelFileReader::SetExpression(cNetworkElement &element, const std::string &key,
                                     const tWords &words,
                                     const std::function<void(const std::string &)> &set)
{
    const std::string value = W::Value(words);
    try {
        set(value);
    } catch (const cException &e) {
        const std::string reason = e.GetMessage();
        Bad(words[1], reason);
        m_builder.Refused(element, key, value, reason);
    }
}

// Null both for an unknown name and for an element of another kind; HasTarget tells the two apart
// in its message.
template <typename T> T *cModelFileReader::Find(const std::string &name) const
{
    return dynamic_cast<T *>(m_network.FindElement(name));
}

cNode *cModelFileReader::FindNode(const std::string &name) const
{
    return Find<cNode>(name);
}

void cModelFileReader::ReadLine(const std::string &line, cModelFileLines &lines)
{
    tWords words = W::Split(line);
    if (words.empty())
        return;
    // The planner's records contain nothing the steps below look for.
    if (cPlannerRecords::Read(words, m_network.PlannerSettings()))
        return;
    CountRecord(words, line);
    Definitions(words, line);
    if (contains(line, "<CODE>")) {
        ReadCode(lines);
    } else if (contains(line, "SAVEPROPS")) {
        SaveProps(words);
    } else if (isOneOf(words[0], {"DURATION", "PRIORITY", "SEMAPHORE"})) {
        ActivityExpression(words);
        // The later steps see only the value: DURATION Dig 5 goes on as the single word 5, which
        // matches none of their keys.
        words = withoutRecord(words);
    }
    if (!words.empty() && words[0] == "CONSOLIDATEWHEN") {
        ConsolidationCondition(words);
        words = withoutRecord(words);
    }
    if (!words.empty() && words[0] == "MKINITIALCONTENT") {
        InitialContent(words);
        words = withoutRecord(words);
    }
    // A record of only a key and a name has nothing left for the steps below.
    if (words.empty())
        return;
    if (isOneOf(words[0], {"ENOUGH", "DRAWAMT", "DRAWUNTIL", "DRAWORDER", "DRAWWHERE", "RELEASEAMT",
                           "RELEASEUNTIL", "RELEASEORDER", "RELEASEWHERE", "STRENGTH"}))
        LinkExpression(words);
    else if (containsOneOf(line, "POSNODE|POSLINK|MKENOUGHCOND|MKENOUGHVALUE"))
        Position(words);
    else if (containsOneOf(line,
                           "MKSEED|MKNREPS|MKSTREAMS|MKTIMELIMIT|MKACTLIMIT|MKQLIMIT|RANKCOUNT"))
        Counter(words);
}

void cModelFileReader::Definitions(const tWords &words, const std::string &line)
{
    if (isOneOf(words[0], {"GENTYPE", "CHARTYPE", "COMPTYPE"})) {
        if (words.size() >= 2)
            m_builder.AddType(words[1], words[0]);
        else
            Bad({}, cUtf8Text::FillIn("%1 without a name", {words[0]}));
        return;
    }
    // This search also passes a line that merely mentions a key, such as POSNODE QUEUE 10 20, so
    // the first word decides below what is created.
    if (!containsOneOf(line, kElementKeys))
        return;
    if (isOneOf(words[0], {"COMBI", "NORMAL", "CONSOLIDATOR", "QUEUE", "ASSEMBLER", "DISASSEMBLER",
                           "FORK", "DYNAFORK"}))
        CreateNode(words);
    else if (words[0] == "FUSIONQUEUE")
        CreateFusionQueue(words);
    else if (isOneOf(words[0], {"RELEASELINK", "DRAWLINK", "FLOWLINK"}))
        CreateLink(words);
}

// Three kinds take no resource type and are entered at once; the others need a type that is
// already in the network. Each check comes before its MakeNode call, so a bad line creates
// nothing.
void cModelFileReader::CreateNode(const tWords &words)
{
    const std::string &key = words[0];
    if (words.size() < 2) {
        Bad({}, cUtf8Text::FillIn("%1 without a name", {key}));
        return;
    }
    if (isOneOf(key, {"COMBI", "NORMAL", "CONSOLIDATOR"})) {
        Enter(m_builder.MakeNode(key, nullptr), words[1]);
        return;
    }
    cResType *type = words.size() >= 3 ? m_network.FindResType(words[2]) : nullptr;
    if (!type) {
        Bad(words[1], words.size() >= 3
                          ? cUtf8Text::FillIn("no resource type %1 was defined before", {words[2]})
                          : std::string("the resource type is missing"));
        return;
    }
    Enter(m_builder.MakeNode(key, type), words[1]);
}

// FUSIONQUEUE F2 Soil needs a queue Soil in the network by now; a node of another kind with that
// name is reported like a missing one.
void cModelFileReader::CreateFusionQueue(const tWords &words)
{
    if (words.size() < 3 || !Find<cNodeQueue>(words[2])) {
        Bad(wordAt(words, 1),
            words.size() < 3 ? std::string("the queue it stands for is missing")
                             : cUtf8Text::FillIn("no queue %1 was defined before", {words[2]}));
        return;
    }
    Enter(m_builder.MakeFusionQueue(words[1], words[2]), words[1]);
}

// Four words, as in DRAWLINK L1 Soil Dig, leave the type to be taken from an end; a fifth names
// it. Both ends and a named type are looked up before MakeLink, so a bad record leaves no
// half-made link.
void cModelFileReader::CreateLink(const tWords &words)
{
    if (words.size() < 4) {
        Bad(wordAt(words, 1), "the link needs a name and both ends");
        return;
    }
    cNode *from = FindNode(words[2]);
    cNode *to = FindNode(words[3]);
    cResType *named = words.size() == 5 ? m_network.FindResType(words[4]) : nullptr;
    if (!from || !to) {
        Bad(words[1],
            cUtf8Text::FillIn("no node %1 was defined before", {from ? words[3] : words[2]}));
        return;
    }
    if (words.size() == 5 && !named) {
        Bad(words[1], cUtf8Text::FillIn("no resource type %1 was defined before", {words[4]}));
        return;
    }
    std::shared_ptr<cLink> link = m_builder.MakeLink(words[1]);
    // The type goes on before the ends: a link between two activities takes its type from
    // the link itself, and one without a type could not be attached.
    if (named)
        link->SetResType(named);
    m_builder.Connect(*link, *from, true);
    m_builder.Connect(*link, *to, false);
    if (named) {
        // Set again so that the type named by the record is the one that stands, whatever
        // attaching the ends made of it.
        link->SetResType(named);
    } else if (words.size() == 4) {
        // With no type named, the predecessor's type goes before the successor's; when neither
        // holds one, the link keeps what it has.
        if (cResType *type = homogType(link->GetPredecessor()))
            link->SetResType(type);
        else if (cResType *type = homogType(link->GetSuccessor()))
            link->SetResType(type);
    }
    link->SetKind(linkKind(words[0]));
    // Entering comes last, so the network and the builder's Entered get a link whose ends, type
    // and kind are already settled.
    Enter(link, words[1]);
}

void cModelFileReader::Enter(const std::shared_ptr<cNetworkElement> &element,
                             const std::string &name)
{
    // A refused name leaves the default one, which the report gives.
    if (!element->Rename(name))
        Bad(name, cUtf8Text::FillIn(m_network.HasElement(name)
                                        ? "the name is already used; the element is named %1"
                                        : "the name is refused; the element is named %1",
                                    {element->GetName()}));
    if (!m_network.AddElement(element)) {
        Bad(name, "the element could not be entered in the model");
        return;
    }
    m_builder.Entered(*element);
}

// Gathers the lines up to the next mark, which may stand anywhere in its line, into one text.
// Empty lines are kept, unlike in Read, and each line gets a line feed again because ReadLine took
// it off.
void cModelFileReader::ReadCode(cModelFileLines &lines)
{
    std::string code;
    for (;;) {
        const std::string line = lines.ReadLine();
        // These lines bypass the loop in Read, so the number must rise here too, or later reports
        // would give line numbers that are too low.
        ++m_lineNumber;
        if (lines.AtEnd() || contains(line, "<CODE>"))
            break;
        code += line + '\n';
    }
    m_builder.SetCode(code);
}

// Puts a blank after each word that follows the type name: SAVEPROPS Truck Size Speed gives "Size
// Speed " for Truck. With only a type name the text is empty and is still set.
void cModelFileReader::SaveProps(const tWords &words)
{
    if (words.size() < 2)
        return;
    std::string props;
    for (const std::string &word : withoutRecord(words))
        props += word + ' ';
    m_builder.SetTypeSaveProps(words[1], props);
}

// True means that words[1] and a value exist and that the caller's lookup succeeded, so its
// pointer may be used. The value is tested before found, so an empty one is passed over silently
// even for an unknown element. The kind carries its article, as in "Dig is not a Queue".
bool cModelFileReader::HasTarget(const tWords &words, bool found, const char *kind)
{
    if (words.size() < 2) {
        Bad({}, cUtf8Text::FillIn("%1 without an element name", {words[0]}));
        return false;
    }
    if (!hasValue(words))
        return false; // the writer's form of an empty text: the element keeps its own
    if (!found) {
        Bad(words[1], m_network.HasElement(words[1])
                          ? cUtf8Text::FillIn("%1 is not %2", {words[1], kind})
                          : cUtf8Text::FillIn("no element %1 was defined before", {words[1]}));
        return false;
    }
    return true;
}

// DURATION goes to any cNodeAct, while PRIORITY and SEMAPHORE need a cNodeActCombi. The lookup
// tests the word count itself, because HasTarget, which reports a missing name, runs after it.
void cModelFileReader::ActivityExpression(const tWords &words)
{
    if (words[0] == "DURATION") {
        auto *activity = words.size() >= 2 ? Find<cNodeAct>(words[1]) : nullptr;
        if (HasTarget(words, activity, "an activity"))
            SetExpression(*activity, "DURATION", words,
                          [activity](const std::string &t) { activity->SetDurationText(t); });
        return;
    }
    auto *combi = words.size() >= 2 ? Find<cNodeActCombi>(words[1]) : nullptr;
    if (!HasTarget(words, combi, "a Combi"))
        return;
    if (words[0] == "PRIORITY")
        SetExpression(*combi, "PRIORITY", words,
                      [combi](const std::string &t) { combi->SetPriorityText(t); });
    else
        SetExpression(*combi, "SEMAPHORE", words,
                      [combi](const std::string &t) { combi->SetSemaphoreText(t); });
}

void cModelFileReader::ConsolidationCondition(const tWords &words)
{
    auto *consolidator = words.size() >= 2 ? Find<cNodeConsolidator>(words[1]) : nullptr;
    if (HasTarget(words, consolidator, "a Consolidator"))
        SetExpression(*consolidator, "CONSOLIDATEWHEN", words,
                      [consolidator](const std::string &t) { consolidator->SetConditionText(t); });
}

void cModelFileReader::InitialContent(const tWords &words)
{
    auto *queue = words.size() >= 2 ? Find<cNodeQueue>(words[1]) : nullptr;
    if (HasTarget(words, queue, "a Queue"))
        SetExpression(*queue, "MKINITIALCONTENT", words,
                      [queue](const std::string &t) { queue->SetInitialContentText(t); });
}

// One method serves all ten link keys: the key travels with the text, and SetExpressionText gets
// both.
void cModelFileReader::LinkExpression(const tWords &words)
{
    auto *link = words.size() >= 2 ? Find<cLink>(words[1]) : nullptr;
    if (!HasTarget(words, link, "a link"))
        return;
    const std::string key = words[0];
    SetExpression(*link, key, words,
                  [link, key](const std::string &t) { link->SetExpressionText(key, t); });
}

// ReadLine finds the position keys anywhere in a line, so the first word is tested again here.
// MKENOUGHCOND and MKENOUGHVALUE lines arrive too and change nothing.
void cModelFileReader::Position(const tWords &words)
{
    if (words[0] == "POSNODE")
        PlaceNode(words);
    else if (words[0] == "POSLINK")
        PlaceLinkEnds(words);
}

void cModelFileReader::PlaceNode(const tWords &words)
{
    // A short record skips the lookup, so null stands for both failures and the word count chooses
    // the message.
    cNode *node = words.size() >= 4 ? FindNode(words[1]) : nullptr;
    if (!node) {
        Bad(wordAt(words, 1), words.size() < 4
                                  ? std::string("a position needs a node name and two numbers")
                                  : cUtf8Text::FillIn("no node %1 was defined before", {words[1]}));
        return;
    }
    m_builder.PlaceNode(*node, W::ToDouble(words[2]), W::ToDouble(words[3]));
}

void cModelFileReader::PlaceLinkEnds(const tWords &words)
{
    auto *link = words.size() >= 4 ? Find<cLink>(words[1]) : nullptr;
    if (!link) {
        Bad(wordAt(words, 1),
            words.size() < 4 ? std::string("link ends need a link name and two connection points")
                             : cUtf8Text::FillIn("no link %1 was defined before", {words[1]}));
        return;
    }
    // The cast drops any fraction, so a value of 3.0 gives point 3.
    const int start = int(W::ToDouble(words[2]));
    const int end = int(W::ToDouble(words[3]));
    // Both points must exist, so a marker is never placed while the other cannot be.
    if (!m_builder.PlaceLinkEnds(*link, start, end))
        Bad(words[1],
            cUtf8Text::FillIn("the link has no connection points %1 and %2", {words[2], words[3]}));
}

// Only RANKCOUNT has an effect; the other counter keys count as records but leave the model as it
// is.
void cModelFileReader::Counter(const tWords &words)
{
    if (words[0] != "RANKCOUNT")
        return;
    if (words.size() != 2) {
        Bad({}, "RANKCOUNT takes one number");
        return;
    }
    // The counter is shared by all elements and is only raised here, since the records may join a
    // model that has already counted further: at 40, a stored 25 changes nothing and a stored 60
    // makes it 60.
    const int stored = W::ToInt(words[1]);
    if (stored > cNetworkElement::GetSerialCounter())
        cNetworkElement::SetSerialCounter(stored);
}

// Read calls this after the last line, and not after a cancel.
void cModelFileReader::Finish()
{
    m_builder.Finish();
}
