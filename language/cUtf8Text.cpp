/*
 * Turns bytes of unknown quality into well-formed UTF-8 and works on the result. Valid is the
 * entry for raw input: it copies ASCII runs whole and has sequenceLength judge everything else.
 * Next decodes by the lead byte alone, without such checks, so text should have gone through Valid
 * before it reaches Next or Trimmed, which is built on Next and IsSpace. Utf16Length counts from
 * the bytes without decoding, and FillIn looks only for ASCII characters, which never occur inside
 * a longer sequence.
 */
#include "language/cUtf8Text.h"

namespace {

// U+FFFD in UTF-8. It takes three bytes where one was read, so the result of Valid can outgrow its
// input.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid sequence at text[at]; 0 when it is invalid, and cut set when it is
// a valid beginning that the end of the text cuts off.
std::size_t sequenceLength(std::string_view text, std::size_t at, bool &cut)
{
    cut = false;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80; // the range of the second byte
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and 0xF5 upwards would pass
    // U+10FFFF. They end at the return of 0 below, as does a continuation byte without a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong below
        else if (lead == 0xED)
            high = 0x9F; // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF above
    } else {
        return 0;
    }
    // Bytes are checked in order before the end of the text is noticed, so cut means that all
    // bytes present were good. E2 82 at the end is cut, while E0 80 at the end is plainly invalid,
    // since 80 lies below the A0 required there.
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) {
            cut = true;
            return 0;
        }
        const auto byte = static_cast<unsigned char>(text[at + k]);
        if (k == 1 ? byte < low || byte > high : !continuation(byte))
            return 0;
    }
    return length;
}

} // namespace

std::string cUtf8Text::Valid(std::string_view bytes, bool dropCutEnd)
{
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Runs of plain ASCII go over whole.
        std::size_t plain = at;
        while (plain < bytes.size() && static_cast<unsigned char>(bytes[plain]) < 0x80)
            ++plain;
        text.append(bytes.substr(at, plain - at));
        at = plain;
        if (at == bytes.size())
            break;
        bool cut = false;
        const std::size_t length = sequenceLength(bytes, at, cut);
        // A cut sequence reaches to the end of the input, so stopping here loses nothing that
        // follows it.
        if (cut && dropCutEnd)
            break;
        // Only the one byte is passed over and the next is judged afresh, so no good character
        // after a broken one is swallowed. E2 82 41 gives U+FFFD twice and then "A".
        if (length == 0) {
            text.append(kReplacement);
            ++at;
        } else {
            text.append(bytes.substr(at, length));
            at += length;
        }
    }
    return text;
}

void cUtf8Text::Append(std::string &text, char32_t codePoint)
{
    // Each branch puts the top bits in the lead byte and six bits in each byte after it. U+20AC
    // takes the third: 2 gives E2, 02 gives 82 and 2C gives AC.
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The caller must ensure that at is below text.size(), as the lead byte is read without a check.
char32_t cUtf8Text::Next(std::string_view text, std::size_t &at)
{
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    // The shift leaves just the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. E2 82 AC starts with 2 and grows to 0x82 and then 0x20AC.
    char32_t codePoint = lead & (0x3F >> more);
    for (int k = 0; k < more && at < text.size(); ++k)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return codePoint;
}

bool cUtf8Text::IsSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The result is a view into the caller's text and lives no longer than that.
std::string_view cUtf8Text::Trimmed(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!IsSpace(Next(text, next)))
            break;
        begin = next;
    }
    // Next can only step forwards, so the end is found by remembering the position after the last
    // character that is no space. " a b " gives begin 1 and end 4. A text of white space alone
    // leaves end at begin, and the result is empty.
    std::size_t end = begin;
    for (std::size_t at = begin; at < text.size();)
        if (!IsSpace(Next(text, at)))
            end = at;
    return text.substr(begin, end - begin);
}

std::size_t cUtf8Text::Utf16Length(std::string_view text)
{
    std::size_t units = 0;
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        // Continuation bytes belong to a character already counted. A lead from 0xF0 stands for a
        // code point above U+FFFF, which UTF-16 writes as a surrogate pair, hence two units.
        if (!continuation(b))
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::string cUtf8Text::FillIn(std::string_view text,
                              std::initializer_list<std::string_view> arguments)
{
    std::string filled;
    // The scan runs over text only, so a "%1" inside an argument is not replaced in turn. One
    // digit is read: "%12" is argument 1 followed by "2".
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t number =
            text[at] == '%' && at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9'
                ? std::size_t(text[at + 1] - '0')
                : 0;
        // A "%" without a usable number, or with one beyond the arguments given, stays in the
        // result as written.
        if (number == 0 || number > arguments.size()) {
            filled += text[at];
            continue;
        }
        filled += *(arguments.begin() + (number - 1));
        ++at;
    }
    return filled;
}
