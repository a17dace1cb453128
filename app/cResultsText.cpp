#include "app/cResultsText.h"

#include <algorithm>

namespace {

constexpr int ColumnGap = 2;

// Header cells hold "first\nsecond"; each becomes two header rows.
std::vector<QStringList> headerRows(const QStringList &headers)
{
    std::vector<QStringList> rows(2);
    for (const QString &header : headers) {
        const QStringList parts = header.split(QLatin1Char('\n'));
        rows[0] << parts.value(0);
        rows[1] << parts.value(1);
    }
    return rows;
}

QString table(const QStringList &headers, const std::vector<QStringList> &body)
{
    std::vector<QStringList> rows = headerRows(headers);
    rows.insert(rows.end(), body.begin(), body.end());
    std::vector<qsizetype> widths(headers.size(), 0);
    for (const QStringList &row : rows)
        for (qsizetype c = 0; c < row.size() && c < qsizetype(widths.size()); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    QString text;
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype c = 0; c < qsizetype(widths.size()); ++c)
            line += row.value(c).leftJustified(widths[c] + ColumnGap);
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

} // namespace

QString cResultsText::Format(const tResultsContent &content)
{
    const QString endReason = content.endReason.isEmpty() ? QString() : content.endReason + '\n';
    const QString note =
        content.replicationsNote.isEmpty() ? QString() : content.replicationsNote + '\n';
    return content.title + QStringLiteral("\n\n") + content.summary + endReason + note +
           QLatin1Char('\n') + table(cResultsTables::QueueHeaders(), content.queueRows) +
           QLatin1Char('\n') + table(cResultsTables::ActivityHeaders(), content.activityRows);
}
