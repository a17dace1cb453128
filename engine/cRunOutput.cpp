/*
 * Gathers result rows in memory and writes them in blocks to a log inside a directory made for
 * this process, and keeps named texts in a map. The directory descriptor, held from constructor to
 * destructor, is what each open and unlink of the log goes through. If it stays -1, writes fail
 * and rows remain pending.
 */
#include "engine/cRunOutput.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char *LogName = "my_temp_file.txt";

bool WriteAll(int fd, std::string_view text)
{
    // A write may take only part of the text: if 4 of 10 bytes go out, the next pass sends the
    // remaining 6.
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A fresh directory only this user can enter, opened without following a link; -1 on failure.
int MakePrivateDirectory(const std::filesystem::path &parent, std::filesystem::path &made)
{
    std::string pattern = (parent / "tallyflow-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return -1;
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info
    {
    };
    // Owner and mode are read from the open descriptor, not the path, so they describe the very
    // directory used later.
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()
        || (info.st_mode & 0777) != 0700) {
        if (fd >= 0)
            ::close(fd);
        ::rmdir(pattern.c_str());
        return -1;
    }
    made = pattern;
    return fd;
}
} // namespace

cRunOutput::cRunOutput(cNetwork *network)
    : m_network(network)
{
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    m_directoryFd = MakePrivateDirectory(temp, m_directory);
    if (m_directoryFd >= 0)
        m_filePath = m_directory / LogName;
}

cRunOutput::~cRunOutput()
{
    // The log lives in this process's private directory: both go with the process.
    if (m_directoryFd < 0)
        return;
    ::unlinkat(m_directoryFd, LogName, 0);
    ::close(m_directoryFd);
    ::rmdir(m_directory.c_str());
}

void cRunOutput::AddRow(std::string row)
{
    m_pendingRows.push_back(std::move(row));
    // The result is not needed here: if the flush at row 1000 fails, the rows stay and row 1001
    // tries again.
    if (m_pendingRows.size() >= static_cast<std::size_t>(FlushThreshold))
        Flush();
}

bool cRunOutput::WriteFile(std::string_view text, bool truncate)
{
    if (m_directoryFd < 0)
        return false;
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
    const int fd = ::openat(m_directoryFd, LogName, flags, 0600);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, text);
    // Closing comes first in the condition so the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && written;
}

bool cRunOutput::Flush()
{
    if (m_pendingRows.empty())
        return true;
    std::string text;
    for (const std::string &row : m_pendingRows) {
        text += row;
        text += '\n';
    }
    if (!WriteFile(text, false))
        return false;
    m_pendingRows.clear();
    return true;
}

bool cRunOutput::WriteFresh(std::string_view text)
{
    return WriteFile(text, true);
}

void cRunOutput::RemoveFile()
{
    // A later write creates the log again through O_CREAT.
    if (m_directoryFd >= 0)
        ::unlinkat(m_directoryFd, LogName, 0);
}

void cRunOutput::AppendText(const std::string &name, std::string_view text)
{
    m_texts[name].append(text);
}

const std::string *cRunOutput::FindText(std::string_view name) const
{
    // The map's transparent comparator finds a string_view without building a string.
    auto it = m_texts.find(name);
    return it == m_texts.end() ? nullptr : &it->second;
}
