/*
 * Turns experiment arguments into checked options and expands those into scenarios, replication
 * numbers and seeds. Parse uses a cParser once: Run hands each argument to Take, which finds the
 * option's value and passes it to Apply, with Assign for --set and --vary. The first failure
 * stores its message and ends the parse. Check then tests the rules that span several options and
 * draws a seed if none was given. ParameterNames and Scenarios must keep the same order, varied
 * before set, because their results are matched by index.
 */
#include "app/cExperimentOptions.h"

#include "language/cSeedMixer.h"

#include <QDir>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace {

constexpr int kMaxReplications = 10000000;
constexpr int kMaxJobs = 1024;
// Limits the product of the --vary list lengths, which grows fast: three lists of 50 values would
// already make 125000.
constexpr std::size_t kMaxScenarios = 100000;

// A number in the C locale, whole text; NaN and infinities are refused.
std::optional<double> Number(const QString &text)
{
    const std::string s = text.trimmed().toStdString();
    double value = 0;
    // from_chars ignores the locale and stops at the first character it cannot use, so the end
    // pointer is compared too: "1.5x" stops before the x and is refused. It reads "inf" and "nan"
    // without an error, hence the isfinite test.
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || result.ec != std::errc() || result.ptr != s.data() + s.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Takes plain decimal digits, so "1e3" is refused here although Number reads it as 1000. Both
// bounds are included.
std::optional<long long> Whole(const QString &text, long long min, long long max)
{
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

bool ValidName(const QString &name)
{
    // A letter or underscore comes first, then digits and dots may follow: "queue.rate2" passes,
    // "2rate" does not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    return pattern.match(name).hasMatch();
}

// NAME=VALUE... with the value part split at commas for --vary.
bool Assignment(const QString &text, bool list, std::string &name, std::vector<double> &values,
                QString &error)
{
    // The first equals sign splits the text. Without one, indexOf gives -1 and left returns the
    // whole text, so the test below must look at equals as well as the name.
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const QString key = text.left(equals).trimmed();
    if (equals < 0 || !ValidName(key)) {
        error = QStringLiteral("expected NAME=VALUE%1, got \"%2\"")
                    .arg(list ? QStringLiteral(",VALUE...") : QString(), text);
        return false;
    }
    name = key.toStdString();
    // Without list the value stays whole, so "x=1,2" is refused as a number. With list it gives 1
    // and 2, and an empty part as in "x=1,,2" is refused by Number. Success therefore means at
    // least one value, which Assign relies on when it calls front.
    const QStringList parts =
        list ? text.mid(equals + 1).split(QLatin1Char(',')) : QStringList{text.mid(equals + 1)};
    for (const QString &part : parts) {
        const std::optional<double> value = Number(part);
        if (!value) {
            error = QStringLiteral("%1: \"%2\" is not a number").arg(key, part);
            return false;
        }
        values.push_back(*value);
    }
    return true;
}

// Good for one run: m_at, m_options and m_names carry state from argument to argument. The
// arguments and the error text are held by reference and must outlive the parser.
class cParser
{
public:
    cParser(const QStringList &args, QString &error, QStringList *rest)
        : m_args(args)
        , m_error(error)
        , m_rest(rest)
    { }

    std::optional<tExperimentOptions> Run()
    {
        for (m_at = 0; m_at < m_args.size(); ++m_at)
            if (!Take(m_args[m_at]))
                return std::nullopt;
        if (!Check())
            return std::nullopt;
        return m_options;
    }

private:
    bool Fail(const QString &message)
    {
        m_error = message;
        return false;
    }

    // The value of the option at m_at, from "--name=value" or the next argument.
    std::optional<QString> Value(const QString &option, const QString &inlineValue, bool hasInline)
    {
        if (hasInline)
            return inlineValue;
        if (m_at + 1 >= m_args.size()) {
            Fail(QStringLiteral("%1 needs a value").arg(option));
            return std::nullopt;
        }
        // Moving m_at makes the loop in Run skip the value. It is taken as it stands, even when it
        // starts with "--".
        return m_args[++m_at];
    }

    bool Take(const QString &arg)
    {
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!m_options.model.isEmpty())
                return Unknown(arg, QStringLiteral("more than one model file: \"%1\"").arg(arg));
            m_options.model = arg;
            return true;
        }
        // Only the first equals sign counts, so "--set=x=5" gives the option "--set" and the value
        // "x=5".
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        const QString option = equals < 0 ? arg : arg.left(equals);
        const QString inlineValue = equals < 0 ? QString() : arg.mid(equals + 1);
        static const QStringList known{"--reps", "--seed", "--jobs", "--set",
                                       "--vary", "--code", "--out",  "--replication"};
        // Checked before Value is called, so an unknown option does not use up the argument after
        // it.
        if (!known.contains(option))
            return Unknown(arg, QStringLiteral("unknown option \"%1\"").arg(option));
        const std::optional<QString> value = Value(option, inlineValue, equals >= 0);
        return value && Apply(option, *value);
    }

    bool Unknown(const QString &arg, const QString &message)
    {
        if (!m_rest)
            return Fail(message);
        *m_rest << arg;
        return true;
    }

    // A repeated single-value option replaces the earlier one, while --code lines add up in the
    // order given. Take lets only known options through, so the last branch is left with --set and
    // --vary.
    bool Apply(const QString &option, const QString &value)
    {
        if (option == QLatin1String("--reps")) {
            const auto reps = Whole(value, 1, kMaxReplications);
            if (!reps)
                return Fail(QStringLiteral("--reps must be a whole number from 1 to %1")
                                .arg(kMaxReplications));
            m_options.reps = int(*reps);
        } else if (option == QLatin1String("--seed")) {
            bool ok = false;
            m_options.seed = value.toULongLong(&ok);
            if (!ok)
                return Fail(QStringLiteral("--seed must be a whole number from 0 to 2^64-1"));
            m_options.seedGiven = true;
        } else if (option == QLatin1String("--jobs")) {
            const auto jobs = Whole(value, 1, kMaxJobs);
            if (!jobs)
                return Fail(
                    QStringLiteral("--jobs must be a whole number from 1 to %1").arg(kMaxJobs));
            m_options.jobs = int(*jobs);
        } else if (option == QLatin1String("--replication")) {
            const auto k = Whole(value, 1, kMaxReplications);
            if (!k)
                return Fail(QStringLiteral("--replication must be a whole number from 1 to %1")
                                .arg(kMaxReplications));
            m_options.replication = int(*k);
        } else if (option == QLatin1String("--code")) {
            if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
                return Fail(QStringLiteral("--code takes one line"));
            m_options.code.push_back(value.toStdString());
        } else if (option == QLatin1String("--out")) {
            m_options.outDir = value;
        } else {
            return Assign(option == QLatin1String("--vary"), value);
        }
        return true;
    }

    bool Assign(bool vary, const QString &value)
    {
        std::string name;
        std::vector<double> values;
        if (!Assignment(value, vary, name, values, m_error))
            return false;
        // One set of names covers both options, so a parameter cannot be set and varied at once;
        // GET would then have two answers.
        if (!m_names.insert(name).second)
            return Fail(QStringLiteral("%1 is given twice").arg(QString::fromStdString(name)));
        if (vary)
            m_options.vary.emplace_back(name, values);
        else
            m_options.set.emplace_back(name, values.front());
        return true;
    }

    bool Check()
    {
        if (m_options.model.isEmpty())
            return Fail(QStringLiteral("no model file given"));
        // reps is 0 until --reps is given, and --replication alone is enough without it.
        if (m_options.reps < 1 && !m_options.replication)
            return Fail(QStringLiteral("--reps N is required"));
        if (m_options.replication && m_options.reps >= 1 && *m_options.replication > m_options.reps)
            return Fail(QStringLiteral("--replication %1 is beyond --reps %2")
                            .arg(*m_options.replication)
                            .arg(m_options.reps));
        // A freshly drawn seed would give replication K of a new experiment, not of the one to be
        // repeated.
        if (m_options.replication && !m_options.seedGiven)
            return Fail(QStringLiteral("--replication needs the experiment's --seed"));
        std::size_t scenarios = 1;
        for (const auto &[name, values] : m_options.vary) {
            // Tested after each factor, so the product is at most 100000 before the next
            // multiplication. Lists of 300 and 400 values reach 120000 and stop here.
            scenarios *= values.size();
            if (scenarios > kMaxScenarios)
                return Fail(QStringLiteral("more than %1 scenarios").arg(kMaxScenarios));
        }
        // The step through uint32_t puts a drawn seed between 0 and 2^32-1, with no sign extension
        // to 64 bits.
        if (!m_options.seedGiven)
            m_options.seed = std::uint64_t(std::uint32_t(cSeedMixer().Next()));
        return true;
    }

    const QStringList &m_args;
    QString &m_error;
    QStringList *m_rest;
    qsizetype m_at = 0;
    tExperimentOptions m_options;
    std::set<std::string> m_names;
};

} // namespace

int tExperimentOptions::WorkerCount(int replications) const
{
    // 8 jobs for 3 replications give 3 workers. The outer max keeps one worker even for 0
    // replications.
    const int wanted = jobs > 0 ? jobs : std::max(1, QThread::idealThreadCount());
    return std::max(1, std::min(wanted, replications));
}

std::vector<std::string> tExperimentOptions::ParameterNames() const
{
    std::vector<std::string> names;
    for (const auto &[name, values] : vary)
        names.push_back(name);
    for (const auto &[name, value] : set)
        names.push_back(name);
    return names;
}

std::vector<std::vector<double>> tExperimentOptions::Scenarios() const
{
    // Starting from one empty scenario gives a single scenario when nothing is varied. Each pass
    // extends every partial scenario by each value: a=1,2 and b=3,4 with c=9 set give 1,3,9, then
    // 1,4,9, 2,3,9 and 2,4,9.
    std::vector<std::vector<double>> scenarios{{}};
    for (const auto &[name, values] : vary) {
        std::vector<std::vector<double>> next;
        for (const std::vector<double> &scenario : scenarios)
            for (double value : values) {
                next.push_back(scenario);
                next.back().push_back(value);
            }
        scenarios = std::move(next);
    }
    for (std::vector<double> &scenario : scenarios)
        for (const auto &[name, value] : set)
            scenario.push_back(value);
    return scenarios;
}

std::vector<int> tExperimentOptions::Replications() const
{
    // With --reps 10 and --replication 4 this gives just 4, which keeps its number and with it its
    // seed.
    if (replication)
        return {*replication};
    std::vector<int> all(static_cast<std::size_t>(reps));
    for (int k = 0; k < reps; ++k)
        all[std::size_t(k)] = k + 1;
    return all;
}

std::int32_t tExperimentOptions::ReplicationSeed(int k) const
{
    // Depends on the experiment's seed and k alone, so replication 4 gets the same seed on its own
    // as in the full run.
    return cSeedMixer::ExperimentSeed(seed, std::uint64_t(k));
}

std::optional<tExperimentOptions> cExperimentOptions::Parse(const QStringList &args, QString &error,
                                                            QStringList *rest)
{
    return cParser(args, error, rest).Run();
}

QString cExperimentOptions::Usage()
{
    return QStringLiteral(
        "  --reps N              replications of every scenario\n"
        "  --seed S              the experiment's seed (default: chosen and reported)\n"
        "  --jobs J              replications run at the same time (default: one per core)\n"
        "  --set NAME=VALUE      the answer to GET(\"NAME\") in every scenario\n"
        "  --vary NAME=V1,V2,... one scenario per value (several --vary: every combination)\n"
        "  --code STATEMENT      model code run before the model's own\n"
        "  --out DIR             writes DIR/replications.csv and DIR/summary.csv\n"
        "  --replication K       runs replication K of every scenario alone (needs --seed)\n");
}
