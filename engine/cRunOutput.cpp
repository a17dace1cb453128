#include "engine/cRunOutput.h"

cRunOutput::cRunOutput(cNetwork *network) : m_network(network) {}

cRunOutput::~cRunOutput() = default;

void cRunOutput::AddRow(std::string row)
{
    m_pendingRows.push_back(std::move(row));
}

bool cRunOutput::Flush()
{
    return false;
}

bool cRunOutput::WriteFresh(std::string_view)
{
    return false;
}

void cRunOutput::RemoveFile() {}

void cRunOutput::AppendText(const std::string &name, std::string_view text)
{
    m_texts[name].append(text);
}

const std::string *cRunOutput::FindText(std::string_view name) const
{
    auto it = m_texts.find(name);
    return it == m_texts.end() ? nullptr : &it->second;
}
