#pragma once
// Applies the lines of a model file to the live model in the file's order. Each line runs
// through the tests of the format in their order (several may apply to one line). A line that
// lacks words its layout needs, names an element that is missing or of another kind, names a
// type that no earlier line defined, or gives a connection point that does not exist is
// skipped whole; the rest of the file still loads.
#include "modelfile/cModelFile.h"

#include <QStringList>

class QTextStream;
class cNetworkElement;
class cTQNetworkElement;
class cTQNode;

class cModelFileReader
{
public:
    explicit cModelFileReader(const cModelFileContext &context);

    // Applies one line; a code block reads its further lines from the stream.
    void ReadLine(const QString &line, QTextStream &stream);
    // The end of the file: every property field shows the model's values.
    void Finish();

private:
    void Definitions(const QStringList &words, const QString &line);
    void CreateNode(const QStringList &words);
    void CreateFusionQueue(const QStringList &words);
    void CreateLink(const QStringList &words);
    void Enter(const std::shared_ptr<cNetworkElement> &element, cTQNetworkElement &item,
               const QString &name);
    void ReadCode(QTextStream &stream);
    void SaveProps(const QStringList &words);
    void ActivityExpression(const QStringList &words);
    void ConsolidationCondition(const QStringList &words);
    void InitialContent(const QStringList &words);
    void LinkExpression(const QStringList &words);
    void Position(const QStringList &words);
    void PlaceNode(const QStringList &words);
    void PlaceLinkEnds(const QStringList &words);
    void Counter(const QStringList &words);
    cTQNode *NodeItem(const QString &name) const;
    template <typename T> T *Find(const QString &name) const;

    const cModelFileContext &m_context;
};
