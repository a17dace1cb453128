/*
 * Loads a model file into the engine, applies its code and runs it. Load clears the old model,
 * then reads the file through a builder whose callback hands the model code to ApplyCode; a
 * failure there travels through m_loadError into the caller's error text. Run passes the pending
 * lines and the stored code to RunModel. Lines are queued after Load, as clearing the model drops
 * them.
 */
#include "app/cRunModel.h"

#include "engine/cException.h"
#include "engine/cNetworkElement.h"
#include "engine/cResType.h"
#include "language/cModelCode.h"
#include "language/cRunCommand.h"
#include "modelfile/cEngineModelBuilder.h"
#include "modelfile/cModelFileRead.h"

#include <algorithm>
#include <utility>

cRunModel::cRunModel()
{
    SetNotifyWanted(false); // no pause or stop can be pending at a hook point
}

cRunModel::~cRunModel()
{
    // In a destructor this resolves to the ResetModel of this class, whatever a derived class
    // overrides. It walks the elements, so it runs before they are cleared.
    ResetModel();
    ClearElements();
}

void cRunModel::Clear()
{
    ResetModel();
    // A model's figures must not depend on the streams an earlier model made.
    GetContext().GetStreams().Restart();
    ClearElements();
    cNetworkElement::SetSerialCounter(0);
    ClearResTypes();
    PlannerSettings() = {};
    m_code.clear();
    m_builder.reset();
    m_source.clear();
    m_loadedClean = false;
}

bool cRunModel::Load(const std::string &path, std::string &error)
{
    error.clear();
    Clear();
    // Read once: the reading, the check for a clean load and the source all see the same file.
    std::string bytes;
    if (!openModelFile(path, bytes, error)) {
        error = "Unable to open file: " + error;
        Clear();
        return false;
    }
    // Set only while the file is read, and nulled on both ways out of the reading, because it
    // points at the caller's string.
    m_loadError = &error;
    m_builder = std::make_unique<cEngineModelBuilder>(*this, [this](const std::string &code) {
        m_code = code;
        ApplyCode();
    });
    tModelFileRead read;
    try {
        read = readModelBytes(path, bytes, *m_builder);
    } catch (const cException &e) {
        m_loadError = nullptr;
        error = "Error reading file. " + e.GetMessage();
        return false;
    }
    m_loadError = nullptr;
    if (!read.read) {
        if (read.title)
            error = std::string(read.title) + ": " + read.error;
        Clear();
        return false;
    }
    if (!read.badLines.empty()) {
        if (!error.empty())
            error += '\n';
        error += loadReportText(path, read.badLines);
    }
    // Code failures and bad lines both end up in error, so either one leaves the load unclean and
    // the source empty, though Load still returns true.
    if (error.empty()) {
        m_loadedClean = true;
        m_source = std::move(bytes);
        // The file as text has always been read without them.
        m_source.erase(std::remove(m_source.begin(), m_source.end(), '\r'), m_source.end());
    }
    return true;
}

void cRunModel::ApplyCode()
{
    try {
        ParseCode(SplitLines(m_code), true);
        RunInitStatements();
        InitStatements().clear();
    } catch (const cException &e) {
        InitStatements().clear();
        if (m_loadError)
            *m_loadError = e.GetMessage();
    }
}

// As the window: a run waits while an element holds a text it refused.
void cRunModel::RefuseRefusedTexts() const
{
    if (!m_builder || m_builder->Refusals().empty())
        return;
    std::string named;
    // An element A with the keys x and y and an element B with z give "A (x, y), B (z)".
    for (const auto &[name, keys] : m_builder->Refusals()) {
        std::string keyNames;
        for (const std::string &key : keys)
            keyNames += (keyNames.empty() ? "" : ", ") + key;
        named += (named.empty() ? "" : ", ") + name + " (" + keyNames + ")";
    }
    throw cException(eErrorCode::Validation,
                     "The run cannot start while these elements hold refused texts: " + named);
}

void cRunModel::Run()
{
    // The check comes before the exchange, so a refused run keeps its pending lines; once taken,
    // they are gone even if the run throws.
    RefuseRefusedTexts();
    std::vector<std::string> lines = std::exchange(m_pendingLines, {});
    tRunOptions options;
    options.returnToEditing = false;
    options.replicationSeed = m_replicationSeed;
    if (!m_workerMode)
        options.farm = Farm();
    RunModel(*this, lines, m_code, options);
}

void cRunModel::ResetModel()
{
    cNetwork::ResetModel();
    m_pendingLines.clear();
    for (const auto &[name, element] : GetElements())
        element->Reset();
}

double cRunModel::Get(const std::string &name)
{
    // Given answers serve a worker too, and even an empty set counts as given: a name it lacks
    // throws instead of reading as 0.
    if (!m_getAnswers && m_workerMode)
        throw cException(eErrorCode::Expression, "the model asks the controller for values (GET)");
    if (!m_getAnswers)
        return 0.0;
    const auto answer = m_getAnswers->find(name);
    if (answer == m_getAnswers->end())
        throw cException(eErrorCode::Expression,
                         "GET(\"" + name + "\") has no value: give it with --set or --vary.");
    return answer->second;
}

void cRunModel::Message(const std::string &)
{
    if (m_workerMode && !m_getAnswers)
        throw cException(eErrorCode::Statement,
                         "the model sends messages to the controller (POST)");
}
