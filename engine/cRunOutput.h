#pragma once
// What a run produces for the user: the PRINT texts by name, the rows and running means of
// the multiple-run results, and the run log file "my_temp_file.txt". The log lives in a
// private directory (owner-only, made fresh for this process) in the temporary directory and
// is opened without following symbolic links. Owned by the network.
// The directory is made in TMPDIR when that names a usable directory, else in /tmp; when
// neither works the run goes on without a log (GetFilePath() is empty, writes fail quietly).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class cNetwork;

class cRunOutput
{
public:
    static constexpr int FlushThreshold = 1000;

    explicit cRunOutput(cNetwork *network);
    // The same with the parent directories to try, in order (tests).
    cRunOutput(cNetwork *network, const std::vector<std::filesystem::path> &parents);
    // TMPDIR when it is set and not empty, then /tmp.
    static std::vector<std::filesystem::path> TemporaryParents();
    // Removes the log and the private directory of the first store still alive, from a signal
    // handler when the program cannot end in order: async-signal-safe, and once only.
    static void RemoveDirectoryFromSignalHandler() noexcept;
    // Removes the private directory and the log in it: they belong to this process alone.
    ~cRunOutput();
    cRunOutput(const cRunOutput &) = delete;
    cRunOutput &operator=(const cRunOutput &) = delete;

    // Appends a row; flushes once FlushThreshold rows are pending.
    void AddRow(std::string row);
    // Appends every pending row and a line feed to the log, creating it when needed; rows stay
    // pending when the log cannot be opened (a symbolic link in its place is refused).
    bool Flush();
    // Creates or empties the log and writes the text (the header row).
    bool WriteFresh(std::string_view text);
    // Deletes the log file (the private directory stays).
    void RemoveFile();
    const std::vector<std::string> &GetPendingRows() const { return m_pendingRows; }
    void ClearPendingRows() { m_pendingRows.clear(); }
    // The full path of the log; empty when no private directory could be made.
    const std::filesystem::path &GetFilePath() const { return m_filePath; }

    // PRINT buffers.
    void AppendText(const std::string &name, std::string_view text);
    // The text of a buffer; null when there is none.
    const std::string *FindText(std::string_view name) const;
    const std::map<std::string, std::string, std::less<>> &GetTexts() const { return m_texts; }
    void ClearTexts() { m_texts.clear(); }

    // The multiple-run statistics: running means per column, the column count and the
    // number of replications collected.
    std::vector<double> &Means() { return m_means; }
    const std::vector<double> &Means() const { return m_means; }
    int &ColumnCount() { return m_columnCount; }
    // Per column, the replications whose figure had a value (the mean is over those).
    std::vector<int> &DefinedCounts() { return m_definedCounts; }
    // The names of the columns, fixed by the first replication of a run command.
    std::vector<std::string> &ColumnNames() { return m_columnNames; }
    int &ReplicationCount() { return m_replicationCount; }
    // Every replication's own row (not the running means), in collection order, and the seed
    // stream 0 started from in each.
    std::vector<std::vector<double>> &Rows() { return m_rows; }
    const std::vector<std::vector<double>> &Rows() const { return m_rows; }
    std::vector<std::int64_t> &RowSeeds() { return m_rowSeeds; }
    const std::vector<std::int64_t> &RowSeeds() const { return m_rowSeeds; }
    // The seed of the replication in progress, recorded with its row.
    std::int64_t &ReplicationSeed() { return m_replicationSeed; }
    // How the replications of a multiple run ran (in parallel or one after another, and why);
    // empty for a single run.
    std::string &ReplicationsNote() { return m_replicationsNote; }
    const std::string &ReplicationsNote() const { return m_replicationsNote; }
    // Further result arrays of the statistics, by name.
    std::map<std::string, std::vector<double>, std::less<>> &ResultArrays()
    {
        return m_resultArrays;
    }

    cNetwork *GetNetwork() const { return m_network; }

private:
    bool WriteFile(std::string_view text, bool truncate);

    std::map<std::string, std::vector<double>, std::less<>> m_resultArrays;
    std::vector<double> m_means;
    std::vector<int> m_definedCounts;
    std::vector<std::string> m_columnNames;
    std::vector<std::vector<double>> m_rows;
    std::vector<std::int64_t> m_rowSeeds;
    std::int64_t m_replicationSeed = 0;
    std::string m_replicationsNote;
    int m_columnCount = 0;
    int m_replicationCount = 0;
    std::vector<std::string> m_pendingRows;
    std::filesystem::path m_directory;
    int m_directoryFd = -1;
    std::filesystem::path m_filePath;
    std::map<std::string, std::string, std::less<>> m_texts;
    cNetwork *m_network = nullptr;
};
