/*
 * Collects the rows and texts of a run and writes the rows to a log in a directory made for this
 * process. The constructor tries the parent directories in turn and keeps a descriptor of the one
 * it made; the log is opened and deleted relative to it, and -1 means there is no log. Rows wait
 * in memory until Flush appends them together. Two globals hold one store's directory, so that a
 * signal handler can remove it when destructors will not run.
 */
#include "engine/cRunOutput.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char *LogName = "my_temp_file.txt";

// A write may take only part of the text: if 4 of 10 bytes go out, the loop continues with the
// other 6. An interrupted call is repeated, while a result of 0 counts as failure, so that the
// loop cannot spin.
bool WriteAll(int fd, std::string_view text)
{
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

// The directory a signal handler removes: a plain buffer and descriptor, since a handler may
// not allocate; claimed by the first store that makes a directory.
char g_signalDirectory[PATH_MAX];
std::atomic<int> g_signalDirectoryFd{-1};
// A lock inside the atomic could hang a handler that interrupted the thread holding it.
static_assert(std::atomic<int>::is_always_lock_free);

// A fresh directory only this user can enter, opened without following a link; -1 on failure.
int MakePrivateDirectory(const std::filesystem::path &parent, std::filesystem::path &made)
{
    std::string pattern = (parent / "tallyflow-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        return -1;
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info
    { };
    // Owner and mode are read through the descriptor, so they describe the very directory that is
    // used from here on.
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & 0777) != 0700) {
        if (fd >= 0)
            ::close(fd);
        ::rmdir(pattern.c_str());
        return -1;
    }
    made = pattern;
    return fd;
}
} // namespace

std::vector<std::filesystem::path> cRunOutput::TemporaryParents()
{
    std::vector<std::filesystem::path> parents;
    if (const char *tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir)
        parents.emplace_back(tmpdir);
    parents.emplace_back("/tmp");
    return parents;
}

cRunOutput::cRunOutput(cNetwork *network)
    : cRunOutput(network, TemporaryParents())
{ }

cRunOutput::cRunOutput(cNetwork *network, const std::vector<std::filesystem::path> &parents)
    : m_network(network)
{
    // A missing, empty or unusable TMPDIR is not worth stopping the program for: mkdtemp
    // fails there and the next candidate is tried.
    for (const std::filesystem::path &parent : parents) {
        m_directoryFd = MakePrivateDirectory(parent, m_directory);
        if (m_directoryFd >= 0) {
            m_filePath = m_directory / LogName;
            const std::string &text = m_directory.native();
            // The slot must be free, and the strict size test leaves room for the terminating
            // zero.
            if (g_signalDirectoryFd.load() < 0 && text.size() < sizeof g_signalDirectory) {
                // The path is copied before the descriptor is stored, so a handler that sees the
                // descriptor finds the path complete.
                std::memcpy(g_signalDirectory, text.c_str(), text.size() + 1);
                g_signalDirectoryFd.store(m_directoryFd);
            }
            return;
        }
    }
}

cRunOutput::~cRunOutput()
{
    // The log lives in this process's private directory: both go with the process.
    if (m_directoryFd < 0)
        return;
    // A copy, because a failed compare_exchange overwrites its first argument. The slot is emptied
    // only if this store holds it, and before the descriptor is closed.
    int claimed = m_directoryFd;
    g_signalDirectoryFd.compare_exchange_strong(claimed, -1);
    ::unlinkat(m_directoryFd, LogName, 0);
    ::close(m_directoryFd);
    ::rmdir(m_directory.c_str());
}

void cRunOutput::RemoveDirectoryFromSignalHandler() noexcept
{
    // Reads and empties the slot in one step, so a second call finds -1 and returns.
    const int fd = g_signalDirectoryFd.exchange(-1);
    if (fd < 0)
        return;
    ::unlinkat(fd, LogName, 0);
    ::rmdir(g_signalDirectory);
}

void cRunOutput::AddRow(std::string row)
{
    m_pendingRows.push_back(std::move(row));
    // Rows stay pending after a failed flush, so each further row tries again.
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
    // close stands first so that it runs even after a failed write; its own failure counts as
    // well.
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

// A later Flush or WriteFresh creates the log again.
void cRunOutput::RemoveFile()
{
    if (m_directoryFd >= 0)
        ::unlinkat(m_directoryFd, LogName, 0);
}

void cRunOutput::AppendText(const std::string &name, std::string_view text)
{
    m_texts[name].append(text);
}

// The pointer stays valid while other buffers are added, until ClearTexts.
const std::string *cRunOutput::FindText(std::string_view name) const
{
    auto it = m_texts.find(name);
    return it == m_texts.end() ? nullptr : &it->second;
}
