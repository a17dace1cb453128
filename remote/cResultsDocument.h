#pragma once
// The JSON results document of GETRESULTS;: the collector's means row laid out by the result
// names and the element registry. Pure data in, one compact JSON line out.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class cResultsDocument
{
public:
    enum class Kind { Other, Activity, Queue };

    struct tElement
    {
        QString name;
        Kind kind = Kind::Other;
    };

    // Copies of what the document is made from.
    struct tLayout
    {
        std::vector<double> means; // the collector's means row; empty before any run
        QStringList resultNames;   // the ADDTORESULTS entry names, in name order
        QList<tElement> elements;  // the element registry, in name order
    };

    // Number of means the layout reads: SimTime, the results, 9 per activity, 6 per queue.
    static qsizetype ColumnCount(const tLayout &layout);

    // Compact JSON with Qt's key order; "{}" when there is no means row or it does not fit.
    static QByteArray Make(const tLayout &layout);
};
