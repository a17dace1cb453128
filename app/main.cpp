// Program entry. The plain run of a model file without a display runs here, linked with no Qt
// library at all, so that it starts in a few milliseconds and small: `tallyflow MODEL.tfnet`.
// Every other form, and a model that does not load clean, is tallyflow-batch beside this one,
// executed in this process's place with the same arguments before anything is printed, so that
// its messages, exit codes and behaviour are the batch program's own.
#include "app/ExecBeside.h"
#include "app/IsHeadless.h"
#include "app/cEndSignalHandlers.h"
#include "app/cModelRun.h"
#include "app/cRunModel.h"
#include "language/cUtf8Text.h"

#include <clocale>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The model of the plain run: SIGTERM and SIGINT stop its run, as the batch program's notifier
// does, and once it is going a signal ends the program at once with the folder removed.
class cPlainModel : public cRunModel
{
public:
    cPlainModel() { cEndSignalHandlers::Install(); }
    ~cPlainModel() override { cEndSignalHandlers::EndAtOnce(); }

    void ProcessEvents() override
    {
        if (cEndSignalHandlers::Received())
            RequestStop();
    }
};

// Runs here: headless, one model file that loads clean and holds no MULTISIM (a multiple run may
// spread over worker processes, which is QtCore's pool).
bool runsHere(int argc, char *argv[], std::optional<cPlainModel> &model)
{
    if (!IsHeadless() || argc != 2)
        return false;
    const std::string path = argv[1];
    // Options, the commands and a name the batch program would read otherwise are its own.
    if (path.empty() || path[0] == '-' || path == "experiment" || path == "report" ||
        cUtf8Text::Valid(path) != path)
        return false;
    model.emplace();
    std::string error;
    return model->Load(path, error) && error.empty() && model->LoadedClean() &&
           model->Source().find("MULTISIM") == std::string::npos;
}

void write(std::FILE *stream, const std::string &text)
{
    const std::string valid = cUtf8Text::Valid(text);
    std::fwrite(valid.data(), 1, valid.size(), stream);
}

} // namespace

int main(int argc, char *argv[])
{
    // As QCoreApplication does in tallyflow-batch, so that the C library answers the same.
    std::setlocale(LC_ALL, "");
    const cModelRun::tWrite out = [](const std::string &text) { write(stdout, text); };
    const cModelRun::tWrite errLine = [](const std::string &line) { write(stderr, line + '\n'); };
    int status = 0;
    {
        std::optional<cPlainModel> model;
        if (!runsHere(argc, argv, model)) {
            model.reset(); // the private folder goes before the batch program makes its own
            // Asked to end while it loaded: as a run that the signal ended before it started.
            if (cModelRun::EndedBySignal(errLine, status))
                return status;
            return ExecBeside("tallyflow-batch", "batch program", argv);
        }
        cModelRun::WarnWithoutRunLog(*model, errLine);
        const cModelRun::tSteps steps{[](const std::string &, std::string &) { return true; },
                                      [&model] { model->Run(); }};
        status = cModelRun::Run(*model, steps, argv[1], out, errLine);
        std::fflush(stdout);
    }
    return status;
}
