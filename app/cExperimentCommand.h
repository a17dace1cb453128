#pragma once
// The batch forms of the program that need no window: `tallyflow experiment MODEL ...`, the
// hidden worker mode that serves it, `--help` and `--version`. main asks Dispatch first.
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

class QJsonObject;
class cExperimentRunner;
struct tExperimentOptions;
struct tExperimentResults;

class cExperimentCommand
{
public:
    // The exit code when the arguments ask for one of these forms; nothing otherwise.
    static std::optional<int> Dispatch(int argc, char *argv[]);
    // Keeps Qt's own diagnostics (such as the runtime-directory warning) off standard error,
    // which then holds only the program's messages.
    static void SilenceQtMessages();

    // The parts the report form shares: the text to a stream, flushed; the usage; the JSON
    // summary; the CSV files of --out; an experiment run to its end with its progress shown.
    static void Print(std::FILE *stream, const QString &text);
    static QString Usage();
    static QJsonObject SummaryJson(const tExperimentOptions &options,
                                   const tExperimentResults &results);
    static bool WriteOutputs(const QString &dir, const tExperimentResults &results, QString &error);
    static void RunAndWait(cExperimentRunner &runner);
    // Prints the usage on standard output when the arguments hold --help or -h.
    static bool PrintedHelp(const QStringList &arguments);
};
