#include "modelfile/cPlannerRecords.h"

#include "engine/cNetwork.h"
#include "modelfile/cModelFileWords.h"

#include "language/cUtf8Text.h"

#include <charconv>

namespace {
using W = cModelFileWords;
constexpr const char *kCostKey = "COSTRATE";
constexpr const char *kProductionKey = "PRODUCTION";

// Every text another line is recognised by, each without the blank that may follow it: a word
// ending in one would meet that blank in the line.
constexpr const char *kLookedFor[] = {
    "COMBI",   "NORMAL",    "QUEUE",       "CONSOLIDATOR", "ASSEMBLER", "FORK",
    "LINK",    "<CODE>",    "SAVEPROPS",   "POSNODE",      "MKENOUGH",  "MKSEED",
    "MKNREPS", "MKSTREAMS", "MKTIMELIMIT", "MKACTLIMIT",   "MKQLIMIT",  "RANKCOUNT"};

bool isPlainCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '+' || c == '-';
}

// Letters, digits and "_.+-" only, of which there is one at least (a line feed may end the
// word: the form has always let one through there).
bool isPlain(const std::string &word)
{
    std::string_view body = word;
    if (!body.empty() && body.back() == '\n')
        body.remove_suffix(1);
    if (body.empty())
        return false;
    for (const char c : body)
        if (!isPlainCharacter(c))
            return false;
    for (const char *text : kLookedFor)
        if (word.find(text) != std::string::npos)
            return false;
    return true;
}

// The shortest text that reads back to the same double.
std::string number(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool readNumber(const std::string &word, double &value)
{
    bool ok = false;
    const double read = W::ToDouble(word, &ok);
    if (ok)
        value = read;
    return ok;
}

std::string productionKind(tPlannerSettings::eProduction kind)
{
    return kind == tPlannerSettings::eProduction::Activity ? "ACTIVITY" : "RESULT";
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::string cPlannerRecords::EncodeWord(const std::string &word)
{
    if (isPlain(word))
        return word;
    constexpr const char *kDigits = "0123456789abcdef";
    std::string encoded = "%";
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        encoded += kDigits[byte >> 4];
        encoded += kDigits[byte & 0xF];
    }
    return encoded;
}

// The hexadecimal digits pair up from the end; any other character is skipped, and a digit
// left over at the start is a byte of its own.
std::string cPlannerRecords::DecodeWord(const std::string &word)
{
    if (word.empty() || word[0] != '%')
        return word;
    std::string bytes;
    bool high = false;
    for (std::size_t i = word.size(); i-- > 1;) {
        const int digit = hexValue(word[i]);
        if (digit < 0)
            continue;
        if (high)
            bytes.back() =
                static_cast<char>(static_cast<unsigned char>(bytes.back()) | (digit << 4));
        else
            bytes += static_cast<char>(digit);
        high = !high;
    }
    return cUtf8Text::Valid(std::string(bytes.rbegin(), bytes.rend()));
}

std::string cPlannerRecords::Write(const cNetwork &network)
{
    const tPlannerSettings &settings = network.PlannerSettings();
    std::string text;
    // Only types the model still has: a cost left from a removed type is not kept.
    for (const auto &[type, cost] : settings.typeCosts) {
        if (!network.FindResType(type) || cost == tTypeCost{})
            continue;
        text += W::Record(kCostKey,
                          {EncodeWord(type), number(cost.perHour), cost.equipment ? "1" : "0"});
    }
    if (settings.production != tPlannerSettings::eProduction::None ||
        settings.unitName != tPlannerSettings{}.unitName ||
        settings.timeUnitsPerHour != tPlannerSettings{}.timeUnitsPerHour) {
        const std::string kind = settings.production == tPlannerSettings::eProduction::None
                                     ? "NONE"
                                     : productionKind(settings.production);
        text += W::Record(kProductionKey,
                          {kind, EncodeWord(settings.productionName), EncodeWord(settings.unitName),
                           number(settings.timeUnitsPerHour)});
    }
    return text;
}

bool cPlannerRecords::Read(const cModelFileWords::tWords &words, tPlannerSettings &settings)
{
    if (words.empty())
        return false;
    if (words[0] == kCostKey) {
        tTypeCost cost;
        if (words.size() == 4 && readNumber(words[2], cost.perHour)) {
            cost.equipment = words[3] == "1";
            settings.typeCosts[DecodeWord(words[1])] = cost;
        }
        return true;
    }
    if (words[0] != kProductionKey)
        return false;
    double perHour = 0.0;
    if (words.size() != 5 || !readNumber(words[4], perHour) || !(perHour > 0.0))
        return true;
    if (words[1] == "RESULT")
        settings.production = tPlannerSettings::eProduction::Result;
    else if (words[1] == "ACTIVITY")
        settings.production = tPlannerSettings::eProduction::Activity;
    else
        settings.production = tPlannerSettings::eProduction::None;
    settings.productionName = DecodeWord(words[2]);
    settings.unitName = DecodeWord(words[3]);
    settings.timeUnitsPerHour = perHour;
    return true;
}
