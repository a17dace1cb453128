/*
 * Builds the JSON for a set of replications. Make lays out the column names, one object per row
 * and the statistics, which it gets from Summary; Summary can also be called alone. Row values and
 * statistics both pass through Number, because JSON has no notation for NaN or infinity.
 */
#include "remote/cReplicationsDocument.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

QJsonValue cReplicationsDocument::Number(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QJsonArray cReplicationsDocument::Summary(const std::vector<tColumnSummary> &summary)
{
    QJsonArray columns;
    for (const tColumnSummary &s : summary) {
        QJsonObject column;
        column.insert(QLatin1String("column"), QString::fromStdString(s.name));
        column.insert(QLatin1String("n"), s.count);
        column.insert(QLatin1String("mean"), Number(s.mean));
        column.insert(QLatin1String("sd"), Number(s.sd));
        column.insert(QLatin1String("ci95"), Number(s.halfWidth));
        column.insert(QLatin1String("min"), Number(s.min));
        column.insert(QLatin1String("max"), Number(s.max));
        columns.append(column);
    }
    return columns;
}

QByteArray cReplicationsDocument::Make(const tReplications &replications)
{
    QJsonArray columns;
    for (const std::string &name : replications.columns)
        columns.append(QString::fromStdString(name));
    QJsonArray rows;
    for (std::size_t k = 0; k < replications.rows.size(); ++k) {
        QJsonArray values;
        for (double value : replications.rows[k])
            values.append(Number(value));
        QJsonObject row;
        // Numbering starts at 1, so row index 0 is replication 1.
        row.insert(QLatin1String("replication"), qint64(k + 1));
        // Seeds are matched to rows by index. A row past the end of the seed list gets no seed
        // key: with three rows and two seeds, the third object holds just its replication and
        // values.
        if (k < replications.seeds.size())
            row.insert(QLatin1String("seed"), qint64(replications.seeds[k]));
        row.insert(QLatin1String("values"), values);
        rows.append(row);
    }
    QJsonObject doc;
    doc.insert(QLatin1String("columns"), columns);
    doc.insert(QLatin1String("rows"), rows);
    doc.insert(QLatin1String("summary"), Summary(replications.summary));
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}
