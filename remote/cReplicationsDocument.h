#pragma once
// The JSON of GETREPLICATIONS;: every replication's row and seed and the statistics per column
// of the last run command. The summary part is shared with the experiment command. Numbers
// that are undefined (the spread of one replication) are null.
#include "language/cResults.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>

class cReplicationsDocument
{
public:
    // A number, or null when it is not finite.
    static QJsonValue Number(double value);
    // [{"column", "n", "mean", "sd", "ci95", "min", "max"}, ...] in column order.
    static QJsonArray Summary(const std::vector<tColumnSummary> &summary);
    // {"columns": [...], "rows": [{"replication", "seed", "values": [...]}], "summary": [...]},
    // compact, on one line.
    static QByteArray Make(const tReplications &replications);
};
