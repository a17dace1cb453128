/*
 * Turns the bytes of a model file, or a text at hand, into one string and hands it out line by
 * line. Both factories fill the string and leave the position at its start; ReadLine then moves
 * the position past each line until AtEnd holds. UTF-32 goes through UTF-16 units, so both wide
 * encodings treat surrogates alike.
 */
#include "modelfile/cModelFileLines.h"

#include "language/cUtf8Text.h"

#include <algorithm>
#include <vector>

namespace {

std::string fromUtf16(const std::vector<char16_t> &units)
{
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        // A high surrogate and the low one after it become one code point, and ++i consumes the
        // second: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cUtf8Text::Append(text, 0x10000 + ((char32_t(unit) - 0xD800) << 10) +
                                        (char32_t(units[++i]) - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            text += '?';
        } else {
            cUtf8Text::Append(text, unit);
        }
    }
    return text;
}

// Units of width bytes each, in that order; bytes left over at the end are dropped. A UTF-32
// value beyond the basic plane becomes the pair of units the window's decoding makes of it.
std::string decodeWide(std::string_view bytes, std::size_t width, bool bigEndian)
{
    std::vector<char16_t> units;
    for (std::size_t at = 0; at + width <= bytes.size(); at += width) {
        char32_t value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            const auto byte =
                static_cast<unsigned char>(bytes[at + (bigEndian ? k : width - 1 - k)]);
            value = (value << 8) | byte;
        }
        if (value < 0x10000) {
            units.push_back(char16_t(value));
        } else {
            // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 in the same step: U+1F600
            // gives D83D and DE00.
            units.push_back(char16_t((value >> 10) + 0xD7C0));
            units.push_back(char16_t((value & 0x3FF) + 0xDC00));
        }
    }
    return fromUtf16(units);
}

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

} // namespace

cModelFileLines cModelFileLines::FromFile(std::string_view bytes)
{
    const std::string_view raw = bytes;
    cModelFileLines lines;
    using namespace std::string_view_literals;
    // The four-byte marks are tested first, because the little-endian UTF-32 mark begins with the
    // UTF-16 one. The sv literals keep the zero bytes in the prefix.
    if (startsWith(raw, "\xFF\xFE\0\0"sv))
        lines.m_text = decodeWide(raw.substr(4), 4, false);
    else if (startsWith(raw, "\0\0\xFE\xFF"sv))
        lines.m_text = decodeWide(raw.substr(4), 4, true);
    else if (startsWith(raw, "\xFF\xFE"sv))
        lines.m_text = decodeWide(raw.substr(2), 2, false);
    else if (startsWith(raw, "\xFE\xFF"sv))
        lines.m_text = decodeWide(raw.substr(2), 2, true);
    else
        lines.m_text =
            cUtf8Text::Valid(startsWith(raw, "\xEF\xBB\xBF"sv) ? raw.substr(3) : raw, true);
    lines.m_text.erase(std::remove(lines.m_text.begin(), lines.m_text.end(), '\r'),
                       lines.m_text.end());
    // Bytes that decode to nothing still read as one empty line.
    if (lines.m_text.empty() && !raw.empty())
        lines.m_text = "\n";
    return lines;
}

cModelFileLines cModelFileLines::FromText(std::string text)
{
    cModelFileLines lines;
    lines.m_text = std::move(text);
    lines.m_dropCarriageReturn = true;
    return lines;
}

std::string cModelFileLines::ReadLine()
{
    if (AtEnd())
        return {};
    const std::size_t end = std::min(m_text.find('\n', m_at), m_text.size());
    std::string line = m_text.substr(m_at, end - m_at);
    // Without a last line feed this steps one past the end, which AtEnd also takes as the end. A
    // text ending in a line feed gives no extra empty line.
    m_at = end + 1;
    if (m_dropCarriageReturn && !line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}
