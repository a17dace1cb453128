#include "modelfile/cPlannerRecords.h"

#include "engine/cNetwork.h"
#include "modelfile/cModelFileWords.h"

#include <QRegularExpression>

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

bool isPlain(const QString &word)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.+-]+$"));
    if (!plain.match(word).hasMatch())
        return false;
    for (const char *text : kLookedFor)
        if (word.contains(QLatin1String(text)))
            return false;
    return true;
}

// The shortest text that reads back to the same double.
QString number(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

bool readNumber(const QString &word, double &value)
{
    bool ok = false;
    const double read = word.toDouble(&ok);
    if (ok)
        value = read;
    return ok;
}

QString productionKind(tPlannerSettings::eProduction kind)
{
    return kind == tPlannerSettings::eProduction::Activity ? QStringLiteral("ACTIVITY")
                                                           : QStringLiteral("RESULT");
}
} // namespace

QString cPlannerRecords::EncodeWord(const QString &word)
{
    if (isPlain(word))
        return word;
    return QLatin1Char('%') + QString::fromLatin1(word.toUtf8().toHex());
}

QString cPlannerRecords::DecodeWord(const QString &word)
{
    if (!word.startsWith(QLatin1Char('%')))
        return word;
    return QString::fromUtf8(QByteArray::fromHex(word.mid(1).toLatin1()));
}

QString cPlannerRecords::Write(const cNetwork &network)
{
    const tPlannerSettings &settings = network.PlannerSettings();
    QString text;
    // Only types the model still has: a cost left from a removed type is not kept.
    for (const auto &[type, cost] : settings.typeCosts) {
        if (!network.FindResType(type) || cost == tTypeCost{})
            continue;
        text += W::Record(QLatin1String(kCostKey),
                          {EncodeWord(QString::fromStdString(type)), number(cost.perHour),
                           cost.equipment ? QStringLiteral("1") : QStringLiteral("0")});
    }
    if (settings.production != tPlannerSettings::eProduction::None ||
        settings.unitName != tPlannerSettings{}.unitName ||
        settings.timeUnitsPerHour != tPlannerSettings{}.timeUnitsPerHour) {
        const QString kind = settings.production == tPlannerSettings::eProduction::None
                                 ? QStringLiteral("NONE")
                                 : productionKind(settings.production);
        text += W::Record(QLatin1String(kProductionKey),
                          {kind, EncodeWord(QString::fromStdString(settings.productionName)),
                           EncodeWord(QString::fromStdString(settings.unitName)),
                           number(settings.timeUnitsPerHour)});
    }
    return text;
}

bool cPlannerRecords::Read(const QStringList &words, tPlannerSettings &settings)
{
    if (words.isEmpty())
        return false;
    if (words[0] == QLatin1String(kCostKey)) {
        tTypeCost cost;
        if (words.size() == 4 && readNumber(words[2], cost.perHour)) {
            cost.equipment = words[3] == QLatin1String("1");
            settings.typeCosts[DecodeWord(words[1]).toStdString()] = cost;
        }
        return true;
    }
    if (words[0] != QLatin1String(kProductionKey))
        return false;
    double perHour = 0.0;
    if (words.size() != 5 || !readNumber(words[4], perHour) || !(perHour > 0.0))
        return true;
    if (words[1] == QLatin1String("RESULT"))
        settings.production = tPlannerSettings::eProduction::Result;
    else if (words[1] == QLatin1String("ACTIVITY"))
        settings.production = tPlannerSettings::eProduction::Activity;
    else
        settings.production = tPlannerSettings::eProduction::None;
    settings.productionName = DecodeWord(words[2]).toStdString();
    settings.unitName = DecodeWord(words[3]).toStdString();
    settings.timeUnitsPerHour = perHour;
    return true;
}
