/*
 * Lays out a results window's content as plain text. Format puts the title, the summary and the
 * notes before two tables; table measures every column over headers and rows first and pads the
 * cells in a second pass, since no width is known before the last row has been seen.
 */
#include "app/cResultsText.h"

#include "language/cUtf8Text.h"

#include <algorithm>

namespace {

constexpr std::size_t ColumnGap = 2;

// Header cells hold "first\nsecond"; each becomes two header rows.
std::vector<tCells> headerRows(const tCells &headers)
{
    // For "Queue\nName" the break is at 5, giving "Queue" and "Name". A header without a break
    // gets an empty second row, and text after a second break is dropped.
    std::vector<tCells> rows(2);
    for (const std::string &header : headers) {
        const std::size_t feed = header.find('\n');
        rows[0].push_back(header.substr(0, feed));
        rows[1].push_back(feed == std::string::npos
                              ? std::string()
                              : header.substr(feed + 1, header.find('\n', feed + 1) - feed - 1));
    }
    return rows;
}

// Widths count UTF-16 code units, as the columns always have.
std::string table(const tCells &headers, const std::vector<tCells> &body)
{
    std::vector<tCells> rows = headerRows(headers);
    rows.insert(rows.end(), body.begin(), body.end());
    std::vector<std::size_t> widths(headers.size(), 0);
    // Cells beyond the last header are not measured, nor are they printed below.
    for (const tCells &row : rows)
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], cUtf8Text::Utf16Length(row[c]));
    std::string text;
    for (const tCells &row : rows) {
        std::string line;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const std::string cell = c < row.size() ? row[c] : std::string();
            const std::size_t length = cUtf8Text::Utf16Length(cell);
            line += cell;
            // Pads to the column width plus the gap: in a column of width 7, a cell of length 4
            // gets 5 spaces. The min keeps the unsigned subtraction from wrapping around.
            line.append(widths[c] + ColumnGap - std::min(length, widths[c] + ColumnGap), ' ');
        }
        text += cUtf8Text::Trimmed(line);
        text += '\n';
    }
    return text;
}

} // namespace

std::string cResultsText::Format(const tResultsContent &content)
{
    // The end reason and the note bring their own line break, so an empty one leaves no blank line
    // behind.
    const std::string endReason =
        content.endReason.empty() ? std::string() : content.endReason + '\n';
    const std::string note =
        content.replicationsNote.empty() ? std::string() : content.replicationsNote + '\n';
    return content.title + "\n\n" + content.summary + endReason + note + '\n' +
           table(cResultsTables::QueueHeaders(), content.queueRows) + '\n' +
           table(cResultsTables::ActivityHeaders(), content.activityRows);
}
