// Whole-run benchmark: reads a ".tfnet" model through the model file reader, as the main window
// does but without showing anything, then times the run command alone and prints one JSON line.
//
//     tallyflow_bench FILE.tfnet
//
// activity_ends is the result named "Ends" (the earthmoving models of bench/compare.py add it);
// without it, the completed instances of every activity (TotInst - CurInst) are summed.
#include "editor/cDialogRes.h"
#include "editor/cTQNetworkElement.h"
#include "editor/cTQSettings.h"
#include "engine/cException.h"
#include "engine/cNetwork.h"
#include "engine/cNetworkElement.h"
#include "engine/cNodeAct.h"
#include "language/cResults.h"
#include "language/cRunCommand.h"
#include "modelfile/cModelFile.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QTextEdit>

#include <sys/resource.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The registry owns the items; the scene only shows them.
class cBenchScene : public QGraphicsScene
{
public:
    ~cBenchScene() override { cTQNetworkElement::detachElements(*this); }
};

struct cLoadedModel
{
    cNetwork network;
    cDialogRes dialog{network};
    cBenchScene scene;
    QTextEdit code;
    tModelFileContext context{network, dialog,  scene, code, [this] { applyCode(); },
                              nullptr, nullptr, {}};

    // As the code dialog applies its text when it closes: declarations only.
    void applyCode()
    {
        network.ParseCode(lines(), true);
        network.RunInitStatements();
        network.InitStatements().clear();
    }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        for (const QString &line : code.toPlainText().split('\n'))
            result.push_back(line.toStdString());
        return result;
    }
};

// The mean of the named result column of the last run command; false without one.
bool Result(cNetwork &network, const std::string &name, double &value)
{
    const std::vector<std::string> columns = GetResultColumns(network);
    const std::vector<double> means = GetResultMeans(network);
    for (std::size_t i = 0; i < columns.size() && i < means.size(); ++i)
        if (columns[i] == name) {
            value = means[i];
            return true;
        }
    return false;
}

double ActivityEnds(cNetwork &network)
{
    double ends = 0.0;
    if (Result(network, "Ends", ends))
        return ends;
    for (const auto &[name, element] : network.GetElements())
        if (const auto *activity = dynamic_cast<const cNodeAct *>(element.get()))
            ends += activity->TotInst - activity->CurInst;
    return ends;
}

// Numbers in JSON never follow the user's locale (Qt sets it from the environment).
void AddNumber(std::string &json, const char *key, double value, int decimals = -1)
{
    char buffer[64];
    const auto result = decimals < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value)
                                     : std::to_chars(buffer, buffer + sizeof buffer, value,
                                                     std::chars_format::fixed, decimals);
    json += json.size() > 1 ? ", \"" : "\"";
    json += key;
    json += "\": ";
    json.append(buffer, result.ptr);
}

long PeakRssKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    // --record runs with the charts' series, as the window runs, to measure what they cost.
    const bool record = argc == 3 && std::string_view(argv[2]) == "--record";
    if (argc != 2 && !record) {
        std::fprintf(stderr, "usage: %s FILE.tfnet [--record]\n", argv[0]);
        return 2;
    }
    // Headless: no window is ever shown. "minimal" keeps the least of Qt in memory.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal");
    QApplication application(argc, argv);
    cTQSettings::setAnimate(false);

    cLoadedModel model;
    try {
        if (!readModelFile(QString::fromLocal8Bit(argv[1]), model.context))
            return 1;
        model.network.GetRunRecord().SetEnabled(record);
        std::vector<std::string> remoteLines;
        const std::string code = model.code.toPlainText().toStdString();
        tRunOptions options;
        options.returnToEditing = false; // the results are read afterwards
        const auto start = std::chrono::steady_clock::now();
        RunModel(model.network, remoteLines, code, options);
        const auto stop = std::chrono::steady_clock::now();
        const double wall = std::chrono::duration<double>(stop - start).count();
        const double ends = ActivityEnds(model.network);
        double simTime = 0.0;
        Result(model.network, "SimTime", simTime);
        std::string json = "{";
        AddNumber(json, "wall_s", wall, 6);
        AddNumber(json, "activity_ends", ends, 0);
        AddNumber(json, "ends_per_s", ends / wall, 1);
        AddNumber(json, "ns_per_end", wall * 1e9 / ends, 1);
        AddNumber(json, "sim_time", simTime);
        AddNumber(json, "peak_rss_kib", double(PeakRssKib()), 0);
        json += record ? ", \"record\": true" : ", \"record\": false";
        json += ", \"impl\": \"tallyflow\"}\n";
        std::fputs(json.c_str(), stdout);
        model.network.ResetModel();
    } catch (const cException &e) {
        std::fprintf(stderr, "run failed (code %d): %s\n", e.GetCode(), e.GetMessage().c_str());
        return 1;
    }
    return 0;
}
