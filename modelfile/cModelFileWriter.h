#pragma once
// Builds the text of a model file from the live model, group by group in the fixed order:
// types, nodes, fusion queues, links, node expressions, link expressions, code, positions
// and the serial counter. Within each group elements go by name.
#include "modelfile/cModelFile.h"

#include <QString>

class cLink;
class cNetworkElement;
class cTQLink;
class cTQNetworkElement;

class cModelFileWriter
{
public:
    // Without reportIncomplete, incomplete links are left out without a box.
    explicit cModelFileWriter(const cModelFileContext &context, bool reportIncomplete = true);

    // The whole file; the first incomplete link shows one information box.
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

    const cModelFileContext &m_context;
    QString m_nodeText;
    QString m_fusionText;
    QString m_linkText;
    bool m_incompleteReported = false;
};
