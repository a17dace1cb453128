/*
 * One pass over the arguments sorts them into limits and leftovers. It stops at the first error,
 * with what was parsed so far still in the result.
 */
#include "app/cBatchOptions.h"

#include <cmath>

namespace {

bool takeValue(const QString &text, double &value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value) && value > 0.0;
}

} // namespace

cBatchOptions cBatchOptions::Parse(const QStringList &args)
{
    cBatchOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--")) {
            options.arguments << args.mid(i + 1);
            break;
        }
        // A single dash makes no option: "-x" lands among the arguments, as does --from-python.
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--from-python")) {
            options.arguments << arg;
            continue;
        }
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        // Without "=" equals is -1, and left(-1) gives the whole string.
        const QString name = arg.left(equals);
        double *target = name == QLatin1String("--time-limit")       ? &options.limits.wallSeconds
                         : name == QLatin1String("--sim-time-limit") ? &options.limits.simTime
                                                                     : nullptr;
        if (!target) {
            options.error = QStringLiteral("unknown option %1").arg(name);
            return options;
        }
        // "--time-limit=5" and "--time-limit 5" both give "5"; the second form also consumes the
        // next argument, whatever it looks like. With none left the value stays empty and
        // takeValue refuses it.
        QString value;
        if (equals >= 0)
            value = arg.mid(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        if (!takeValue(value, *target)) {
            options.error =
                QStringLiteral("%1 needs a positive number, not \"%2\"").arg(name, value);
            return options;
        }
    }
    return options;
}

QString cBatchOptions::Usage()
{
    return QStringLiteral(
        "usage: tallyflow [--time-limit SECONDS] [--sim-time-limit T] MODEL.tfnet\n"
        "  --time-limit SECONDS    stop the run after this much real time\n"
        "  --sim-time-limit T      stop the run before its clock passes T\n"
        "A run stopped by a limit prints no results and ends with exit status 3.");
}
