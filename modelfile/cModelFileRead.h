#pragma once
// Reading ".tfnet" model files through a model builder, with nothing of the window: what the
// batch forms use, and what the window's own reading is made of. Texts are UTF-8.
#include <functional>
#include <string>
#include <vector>

class cModelBuilder;

// A line of a model file that was not applied: its number (from 1), the element it belongs
// to (empty when none) and why.
struct tBadLine
{
    int line = 0;
    std::string element;
    std::string reason;
};

// How a model file was read: Read when it was; otherwise error holds the title and the
// reason ("Unable to open file: ..."), or is empty when progress canceled the reading.
struct tModelFileRead
{
    bool read = false;
    const char *title = nullptr; // of the message box the window shows, untranslated
    std::string error;           // the reason, without the title
    std::vector<tBadLine> badLines;
};

// Adds the file's model to the (cleared) model of the builder. Fails when the file cannot be
// opened, is not a regular file or holds no model records, and when progress canceled it. A
// bad line is skipped and noted; the rest of the file loads.
tModelFileRead readModelFile(const std::string &path, cModelBuilder &builder,
                             const std::function<bool()> &progress = {});
// The same for the bytes openModelFile read from the file of that path (which names it in the
// messages), for a caller that keeps them.
tModelFileRead readModelBytes(const std::string &path, const std::string &bytes,
                              cModelBuilder &builder, const std::function<bool()> &progress = {});
// The one report of a load with bad lines: a line for each, with its number, element and why.
std::string loadReportText(const std::string &path, const std::vector<tBadLine> &badLines);
// Reads a model file's bytes without waiting on it: false with the reason for a file that
// cannot be opened or read or is not a regular file (a FIFO would block, a device never ends).
bool openModelFile(const std::string &path, std::string &bytes, std::string &error);
// The file name of a path, after its last slash.
std::string modelFileName(const std::string &path);
