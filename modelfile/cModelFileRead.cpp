#include "modelfile/cModelFileRead.h"

#include "language/cUtf8Text.h"
#include "modelfile/cModelFileLines.h"
#include "modelfile/cModelFileReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char *kOpenTitle = "Unable to open file";

// The reason for an error number, as the window's file errors have always said it.
std::string errorText(int error)
{
    switch (error) {
    case EACCES: return "Permission denied";
    case EMFILE: return "Too many open files";
    case ENOENT: return "No such file or directory";
    case ENOSPC: return "No space left on device";
    default: return std::strerror(error);
    }
}
} // namespace

std::string modelFileName(const std::string &path)
{
    return path.substr(path.rfind('/') + 1);
}

bool openModelFile(const std::string &path, std::string &bytes, std::string &error)
{
    bytes.clear();
    // Non-blocking, so that opening a FIFO does not wait for a writer; a regular file reads
    // the same either way, and the flag goes once the kind is known.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errorText(errno);
        return false;
    }
    struct stat status
    { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = cUtf8Text::FillIn("%1 is not a regular file.", {modelFileName(path)});
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // an error reads as the end of the file, as it always did
        bytes.append(buffer, std::size_t(got));
    }
    ::close(fd);
    return true;
}

namespace {

tModelFileRead readLines(const std::string &path, cModelFileLines &lines, cModelBuilder &builder,
                         const std::function<bool()> &progress)
{
    tModelFileRead result;
    cModelFileReader reader(builder, progress);
    if (!reader.Read(lines))
        return result;
    // A file that is no model (a text file of another kind, a special file that reads as
    // nothing) is said to be one instead of opening as an empty model without a word.
    if (reader.Records() == 0) {
        result.title = kOpenTitle;
        result.error = cUtf8Text::FillIn("%1 holds no model records.", {modelFileName(path)});
        return result;
    }
    result.read = true;
    result.badLines = reader.BadLines();
    return result;
}

} // namespace

tModelFileRead readModelFile(const std::string &path, cModelBuilder &builder,
                             const std::function<bool()> &progress)
{
    tModelFileRead result;
    std::string bytes;
    if (!openModelFile(path, bytes, result.error)) {
        result.title = kOpenTitle;
        return result;
    }
    cModelFileLines lines = cModelFileLines::FromFile(bytes);
    bytes = std::string();
    return readLines(path, lines, builder, progress);
}

tModelFileRead readModelBytes(const std::string &path, const std::string &bytes,
                              cModelBuilder &builder, const std::function<bool()> &progress)
{
    cModelFileLines lines = cModelFileLines::FromFile(bytes);
    return readLines(path, lines, builder, progress);
}

std::string loadReportText(const std::string &path, const std::vector<tBadLine> &badLines)
{
    std::string text =
        cUtf8Text::FillIn("Lines of %1 that could not be loaded (the rest of the model is open):",
                          {modelFileName(path)});
    for (const tBadLine &bad : badLines) {
        const std::string number = std::to_string(bad.line);
        text += '\n';
        text += bad.element.empty()
                    ? cUtf8Text::FillIn("Line %1: %2", {number, bad.reason})
                    : cUtf8Text::FillIn("Line %1, %2: %3", {number, bad.element, bad.reason});
    }
    return text;
}
