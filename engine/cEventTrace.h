#pragma once
// The event trace's lines, kept as the values they show (an action, the clock, an element name,
// a count) packed end to end, and written out as their CSV text only when read: a full trace
// costs about a third of the memory of its text, and recording a line formats nothing. Names
// are kept once and referred to by number; a line that is given as text is kept as text; the
// start of every IndexStep-th line is noted. Bounded to a number of lines; owned by cNetwork.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class cEventTrace
{
public:
    enum class eAttempt : std::uint8_t { FailSemaphore, FailQueueSupport, Success };

    explicit cEventTrace(std::size_t limit)
        : m_limit(limit)
    { }

    bool HasRoom() const { return m_count < m_limit; }
    std::size_t LineCount() const { return m_count; }
    // Empties the trace; the room taken for it stays.
    void Clear();

    void AppendText(std::string_view line);
    // "%.2f,ATTEMPT,%s,<result>,,,,\n"
    void AppendAttempt(double time, std::string_view combi, eAttempt result);
    // "%.2f,BEFOREEND,%s(%d),,,,\n" or the same with ONEND.
    void AppendInstance(double time, bool beforeEnd, std::string_view activity, int number);
    // "%.2f,ONDRAWFROM,%s,,,,%.2f,%.2f,\n"
    void AppendDraw(double time, std::string_view queue, double curCount, double totCount);
    // "%.2f,FORKCHOOSE,%s,,,,,,%.2f,%s\n" or the same with FORKNOCHOOSE.
    void AppendForkChoice(double time, bool chosen, std::string_view fork, double cumulative,
                          std::string_view successor);

    std::string Line(std::size_t index) const;
    // Every line in order.
    std::vector<std::string> Lines() const;

private:
    static constexpr std::size_t IndexStep = 64;

    enum class eKind : std::uint8_t {
        Text,
        FailSemaphore,
        FailQueueSupport,
        Success,
        BeforeEnd,
        OnEnd,
        Draw,
        ForkChoose,
        ForkNoChoose
    };

    // Starts a record: the kind, the time and the element name. False (and nothing written)
    // when there is no room.
    bool Begin(eKind kind, double time, std::string_view name);
    void StartRecord();
    void PutName(std::string_view name);
    template <class T> void Put(T value);
    template <class T> static T Get(const char *&at);
    std::string_view GetName(const char *&at) const;
    // Writes the text of the record at `at` and moves past it.
    std::string Decode(const char *&at) const;

    std::size_t m_limit;
    std::size_t m_count = 0;
    std::string m_bytes;
    std::vector<std::uint32_t> m_index;
    std::vector<std::string> m_names;
    std::unordered_map<std::string, std::uint8_t> m_nameNumbers;
};
