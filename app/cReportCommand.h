#pragma once
// `tallyflow report MODEL.tfnet --reps N -o REPORT.html [options]`: an experiment, then the
// planner's report of it. Its charts are drawn by widgets, so it is a form of the window
// program (tallyflow executes it for this form). main asks Dispatch first.
#include <optional>

class cReportCommand
{
public:
    // The exit code when the arguments ask for the report; nothing otherwise.
    static std::optional<int> Dispatch(int argc, char *argv[]);
};
