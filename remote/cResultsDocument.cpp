/*
 * Flattens an unlabelled row of means into one JSON object whose keys are names with suffixes.
 * Position alone gives each number its meaning, so Make first compares the row's length with
 * ColumnCount and then walks a pointer through it: time, named results, elements. Activities and
 * queues move the pointer on by their column counts; other elements take no columns.
 */
#include "remote/cResultsDocument.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {
// One total plus the eight entries of kActivityKeys. Make steps on by this much after AddActivity,
// so the two must change together.
constexpr qsizetype kActivityColumns = 9;
constexpr qsizetype kQueueColumns = 6;

const char *const kActivityKeys[] = {".AveDur", ".SDDur", ".MinDur", ".MaxDur",
                                     ".AveInt", ".SDInt", ".MinInt", ".MaxInt"};
const char *const kQueueKeys[] = {".CurCount", ".TotCount", ".AveWait",
                                  ".AveCont",  ".MinCont",  ".MaxCont"};

// A figure without a value (not a number) is null.
QJsonValue Value(double value)
{
    return std::isnan(value) ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}

// TotInst, the constant CurInst, then the eight duration and interval statistics.
void AddActivity(QJsonObject &doc, const QString &name, const double *values)
{
    doc.insert(name + QLatin1String(".TotInst"), Value(values[0]));
    // Uses no column of the row, which is why values[1] already belongs to .AveDur.
    doc.insert(name + QLatin1String(".CurInst"), 0);
    for (int k = 0; k < 8; ++k)
        doc.insert(name + QLatin1String(kActivityKeys[k]), Value(values[k + 1]));
}

void AddQueue(QJsonObject &doc, const QString &name, const double *values)
{
    for (int k = 0; k < int(kQueueColumns); ++k)
        doc.insert(name + QLatin1String(kQueueKeys[k]), Value(values[k]));
}
} // namespace

qsizetype cResultsDocument::ColumnCount(const tLayout &layout)
{
    // With two result names, one activity and one queue this gives 1 + 2 + 9 + 6 = 18.
    qsizetype count = 1 + layout.resultNames.size();
    for (const tElement &element : layout.elements) {
        if (element.kind == Kind::Activity)
            count += kActivityColumns;
        else if (element.kind == Kind::Queue)
            count += kQueueColumns;
    }
    return count;
}

QByteArray cResultsDocument::Make(const tLayout &layout)
{
    QJsonObject doc;
    const qsizetype columns = ColumnCount(layout);
    // A means row made for another model (loaded or changed since the run) would put numbers
    // under the wrong names: give no results rather than wrong ones.
    if (qsizetype(layout.means.size()) != columns) {
        if (!layout.means.empty())
            qDebug().noquote() << "Results do not fit the model:" << layout.means.size()
                               << "values for" << columns << "columns";
        return QJsonDocument(doc).toJson(QJsonDocument::Compact);
    }
    // The pointer walk has no bounds checks of its own; the length comparison above keeps it
    // inside the row.
    const double *values = layout.means.data();
    doc.insert(QLatin1String("SimTime"), Value(*values++));
    for (const QString &name : layout.resultNames)
        doc.insert(name, Value(*values++));
    for (const tElement &element : layout.elements) {
        if (element.kind == Kind::Activity) {
            AddActivity(doc, element.name, values);
            values += kActivityColumns;
        } else if (element.kind == Kind::Queue) {
            AddQueue(doc, element.name, values);
            values += kQueueColumns;
        }
    }
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}
