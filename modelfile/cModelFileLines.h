#pragma once
// The lines of a model file's text as the reader takes them, in UTF-8. From a file: a byte
// order mark chooses UTF-8, UTF-16 or UTF-32 and is skipped, a byte that starts no valid UTF-8
// becomes U+FFFD, a UTF-16 surrogate without its partner "?", a sequence cut off by the end is
// left out, and then every carriage return goes (the file was always read in text mode). From
// a text: a line ends at a line feed, with one carriage return before it (or at the end)
// dropped.
#include <cstddef>
#include <string>
#include <string_view>

class cModelFileLines
{
public:
    static cModelFileLines FromFile(std::string_view bytes);
    static cModelFileLines FromText(std::string text);

    bool AtEnd() const { return m_at >= m_text.size(); }
    // The next line without its end; an empty text at the end.
    std::string ReadLine();

private:
    std::string m_text;
    std::size_t m_at = 0;
    bool m_dropCarriageReturn = false;
};
