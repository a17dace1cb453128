#pragma once
// Builds the text of a model file from the live model, group by group in the fixed order:
// types, nodes, fusion queues, links, node expressions, link expressions, code, positions
// and the serial counter. Within each group elements go by name.
#include "modelfile/cModelFile.h"

#include <QString>

#include <set>

class cLink;
class cNetworkElement;
class cTQLink;
class cTQNetworkElement;

// What a write covers: the whole model for a file, or some elements for the clipboard, which
// then gets only the types they hold, no model code and no serial counter.
struct cModelFileScope
{
    const std::set<const cNetworkElement *> *elements = nullptr; // null: every element
    bool reportIncomplete = true; // the first incomplete link shows an information box
};

class cModelFileWriter
{
public:
    explicit cModelFileWriter(const tModelFileContext &context, cModelFileScope scope = {});

    // The whole file (or the scope's records).
    QString Text();

private:
    QString Types() const;
    void ElementLines();
    void ElementLine(cNetworkElement &element);
    void LinkLine(cTQLink &link);
    QString NodeExpressions() const;
    QString LinkBlocks() const;
    QString LinkBlock(cTQLink &link) const;
    QString Code() const;
    QString Positions() const;
    bool InScope(const cNetworkElement &element) const;
    // The elements of the scope, by name.
    std::vector<cNetworkElement *> Elements() const;

    const tModelFileContext &m_context;
    cModelFileScope m_scope;
    QString m_nodeText;
    QString m_fusionText;
    QString m_linkText;
    bool m_incompleteReported = false;
};
