/*
 * Turns the live model into model file text. Text first runs ElementLines, one pass that sorts the
 * defining records of nodes, fusion queues and links into three member strings, then joins these
 * with groups that const methods build from passes of their own. The order of the groups matters
 * to the reader, which skips a line naming a type or element it has not met yet. The member
 * strings are only appended to, so one writer serves one call of Text. The scope acts twice:
 * Elements filters the elements, and some groups are left out when a set is given.
 */
#include "modelfile/cModelFileWriter.h"

#include "editor/cDialogRes.h"
#include "editor/cTQDialogParts.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQLink.h"
#include "editor/cTQNode.h"
#include "editor/tLinkCP.h"
#include "editor/tNodeCP.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeActNormal.h"
#include "engine/cNodeAuxAssembler.h"
#include "engine/cNodeAuxDisAssembler.h"
#include "engine/cNodeConsolidator.h"
#include "engine/cNodeQueue.h"
#include "modelfile/cModelFileWords.h"
#include "modelfile/cPlannerRecords.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextEdit>

namespace {
// The shared layout of the words, on the window's texts.
struct W
{
    static QString Record(const QString &key, const QStringList &words)
    {
        cModelFileWords::tWords plain;
        for (const QString &word : words)
            plain.push_back(word.toStdString());
        return QString::fromStdString(cModelFileWords::Record(key.toStdString(), plain));
    }
    static QString Number(double value)
    {
        return QString::fromStdString(cModelFileWords::Number(value));
    }
};

QString name(const cNetworkElement &element)
{
    return QString::fromStdString(element.GetName());
}

// A link of any other kind counts as incomplete and gets no record at all.
bool isWritten(const cLink &link)
{
    const int kind = link.GetKind();
    return kind == cLink::KindDraw || kind == cLink::KindRelease || kind == cLink::KindFlow;
}

// Null for an element that is no link as well as for an incomplete link. Expression blocks and
// positions go through this test, so they never name a link that LinkLine left out.
cTQLink *writtenLink(cNetworkElement *element)
{
    auto *link = dynamic_cast<cTQLink *>(element);
    return link && isWritten(*link) ? link : nullptr;
}

// A null node gives false, so a link with a missing end can be tested without a check.
template <typename T> bool is(const cNode *node)
{
    return dynamic_cast<const T *>(node) != nullptr;
}

// The link's own type is written where the model cannot take it from an end node.
bool writesType(const cLink &link)
{
    // A link from a holder to a node that is neither a holder, an assembler nor a disassembler
    // goes without its type. With an assembler as its successor the same link has it written.
    const cNode *from = link.GetPredecessor();
    const cNode *to = link.GetSuccessor();
    return (!is<cHomogHolder>(from) && !is<cHomogHolder>(to)) || is<cNodeAuxAssembler>(to) ||
           is<cNodeAuxDisAssembler>(to) || is<cNodeAuxDisAssembler>(from);
}

// A condition spanning several lines is kept as one line: a line break would end the record.
QString oneLine(QString text)
{
    // Each character is replaced by itself, so a "\r\n" pair becomes two blanks. The static
    // expression is built once, and text is the function's own copy, so the caller's string stays
    // as it was.
    static const QRegularExpression breaks(QStringLiteral("[\r\n]"));
    return text.replace(breaks, QStringLiteral(" "));
}

// A fusion queue goes before the node: the link was drawn to the fusion queue, so that name is
// written even when a node is known too. With neither, the name is empty.
QString endName(bool atFusionQueue, const cTQFusionQueue *fusionQueue, const cNode *node)
{
    if (atFusionQueue && fusionQueue)
        return name(*fusionQueue);
    return node ? name(*node) : QString();
}

// A missing marker and one attached to no point both give "0".
QString pointIndex(const tLinkCP *marker)
{
    const tNodeCP *point = marker ? marker->attachedPoint() : nullptr;
    return QString::number(point ? point->index() : 0);
}

// The "0" keeps the place of an absent name. An empty word would be dropped by
// cModelFileWords::Split, and the words after it would move up by one.
QString fusionName(bool atFusionQueue, const cTQFusionQueue *fusionQueue)
{
    return atFusionQueue && fusionQueue ? name(*fusionQueue) : QStringLiteral("0");
}
} // namespace

// Only a reference to the context is kept, so the context must outlive the writer; a temporary
// must not be passed to a writer that is stored.
cModelFileWriter::cModelFileWriter(const tModelFileContext &context, cModelFileScope scope)
    : m_context(context)
    , m_scope(scope)
{ }

// A null set admits every element, while an empty set admits none.
bool cModelFileWriter::InScope(const cNetworkElement &element) const
{
    return !m_scope.elements || m_scope.elements->count(&element) != 0;
}

// The pointers are borrowed from the network and hold only until an element is removed, which is
// why Text takes out PredNode before the first call.
std::vector<cNetworkElement *> cModelFileWriter::Elements() const
{
    std::vector<cNetworkElement *> elements;
    for (const auto &[key, element] : m_context.network.GetElements())
        if (InScope(*element))
            elements.push_back(element.get());
    return elements;
}

QString cModelFileWriter::Text()
{
    // PredNode names a link's predecessor in link expressions; it is never an element.
    if (m_context.network.HasElement("PredNode"))
        m_context.network.RemoveElement("PredNode");
    // Must come before the joining below, which reads the three member strings filled here.
    ElementLines();
    return Types() + m_nodeText + '\n' + m_fusionText + '\n' + m_linkText + '\n' +
           NodeExpressions() + LinkBlocks() + (m_scope.elements ? QString() : Code()) +
           Positions() +
           (m_scope.elements ? QString()
                             : QString::fromStdString(cPlannerRecords::Write(m_context.network)));
}

// For a scope, the types its holders use are collected first and all other records are passed
// over. SAVEPROPS follows directly on the COMPTYPE it belongs to, because the type has to be
// defined by then; an empty list writes no record. Records of other kinds are skipped.
QString cModelFileWriter::Types() const
{
    std::set<QString> held;
    for (cNetworkElement *element : Elements())
        if (auto *holder = dynamic_cast<cHomogHolder *>(element))
            held.insert(dialogParts::typeName(*holder));
    QString text;
    for (const auto &[key, record] : m_context.resDialog.records()) {
        if (m_scope.elements && !held.count(record->name))
            continue;
        if (record->kind == "GENTYPE") {
            text += W::Record("GENTYPE", {record->name});
        } else if (record->kind == "COMPTYPE") {
            text += W::Record("COMPTYPE", {record->name});
            if (!record->saveProps.isEmpty())
                text += W::Record("SAVEPROPS", {record->name, record->saveProps});
        }
    }
    return text;
}

void cModelFileWriter::ElementLines()
{
    for (cNetworkElement *element : Elements())
        ElementLine(*element);
}

// The first matching test wins, so links and fusion queues are taken out before the general holder
// test could put them among the nodes. The last branch writes the keyword and the name alone, for
// elements that hold no type.
void cModelFileWriter::ElementLine(cNetworkElement &element)
{
    if (auto *link = dynamic_cast<cTQLink *>(&element)) {
        LinkLine(*link);
    } else if (auto *fusionQueue = dynamic_cast<cTQFusionQueue *>(&element)) {
        m_fusionText += W::Record(
            "FUSIONQUEUE", {name(element), QString::fromStdString(fusionQueue->fusedQueueName())});
    } else if (auto *holder = dynamic_cast<cHomogHolder *>(&element)) {
        m_nodeText += W::Record(QString::fromStdString(element.GetKeyword()),
                                {name(element), dialogParts::typeName(*holder)});
    } else {
        m_nodeText += W::Record(QString::fromStdString(element.GetKeyword()), {name(element)});
    }
}

void cModelFileWriter::LinkLine(cTQLink &link)
{
    if (!isWritten(link)) {
        if (!m_incompleteReported && m_scope.reportIncomplete)
            QMessageBox::information(
                m_context.messageParent, QCoreApplication::translate("cModelFile", "Information."),
                QCoreApplication::translate("cModelFile",
                                            "Incomplete links will not be written to file."));
        // Set even when reporting is off. With reporting on, ten incomplete links still show one
        // box, since the flag lasts as long as the writer.
        m_incompleteReported = true;
        return;
    }
    QStringList words{
        name(link),
        endName(link.startAtFusionQueue(), link.startFusionQueue(), link.GetPredecessor()),
        endName(link.endAtFusionQueue(), link.endFusionQueue(), link.GetSuccessor())};
    // The type is an optional fourth word, so a link record has three or four words after its key.
    if (writesType(link))
        words << dialogParts::typeName(link);
    m_linkText += W::Record(QString::fromStdString(link.GetKeyword()), words);
}

QString cModelFileWriter::NodeExpressions() const
{
    QString text;
    for (cNetworkElement *element : Elements()) {
        // Elements without an editor counterpart have no expression records.
        if (!cTQNetworkElement::fromElement(element))
            continue;
        const QString n = name(*element);
        // Removes white space at both ends, line breaks included. An empty text still gives a
        // record, such as "DURATION Dig ;", which splits into just the key and the name.
        auto value = [](const std::string &t) { return QString::fromStdString(t).trimmed(); };
        // Tested before the normal activity, so that a combi gets its three records whatever else
        // it can be cast to.
        if (auto *combi = dynamic_cast<cNodeActCombi *>(element)) {
            text += W::Record("DURATION", {n, value(combi->GetDurationText())});
            text += W::Record("PRIORITY", {n, value(combi->GetPriorityText())});
            text += W::Record("SEMAPHORE", {n, value(combi->GetSemaphoreText())});
        } else if (auto *normal = dynamic_cast<cNodeActNormal *>(element)) {
            text += W::Record("DURATION", {n, value(normal->GetDurationText())});
        } else if (auto *queue = dynamic_cast<cNodeQueue *>(element)) {
            text += W::Record("MKINITIALCONTENT", {n, value(queue->GetInitialContentText())});
        } else if (auto *consolidator = dynamic_cast<cNodeConsolidator *>(element)) {
            text +=
                W::Record("CONSOLIDATEWHEN",
                          {n, oneLine(QString::fromStdString(consolidator->GetConditionText()))});
        }
    }
    return text;
}

QString cModelFileWriter::LinkBlocks() const
{
    QString text;
    for (cNetworkElement *element : Elements())
        if (cTQLink *link = writtenLink(element))
            text += LinkBlock(*link);
    return text;
}

QString cModelFileWriter::LinkBlock(cTQLink &link) const
{
    const QString n = name(link);
    // An empty line before the block, then its ten lines in fixed order, each with the text
    // in force: a text the link refused stays in its field and never reaches the file.
    QString block = QStringLiteral("\n");
    // Each key is both the word written and the name under which the link looks up its text. All
    // ten are written whatever the link's kind, with an empty value where there is no text.
    for (const char *key :
         {"ENOUGH", "DRAWUNTIL", "DRAWAMT", "DRAWORDER", "DRAWWHERE", "RELEASEAMT", "RELEASEUNTIL",
          "RELEASEORDER", "RELEASEWHERE", "STRENGTH"})
        block += W::Record(key, {n, QString::fromStdString(link.GetExpressionText(key))});
    return block;
}

// The same marker line opens and closes the block. Trimming keeps the line breaks added around the
// code from piling up over repeated saving and loading.
QString cModelFileWriter::Code() const
{
    return QStringLiteral("\n/<CODE>\n") + m_context.codeEditor.toPlainText().trimmed() +
           QStringLiteral("\n/<CODE>\n");
}

QString cModelFileWriter::Positions() const
{
    QString links;
    QString nodes;
    for (cNetworkElement *element : Elements()) {
        if (cTQLink *link = writtenLink(element)) {
            // Words after the name: start point, end point, start fusion queue, end fusion queue.
            // "POSLINK L 2 0 0 F;" is a link that starts on point 2 of a node and ends at fusion
            // queue F, with no point attached there.
            links += W::Record("POSLINK",
                               {name(*link), pointIndex(link->startMarker()),
                                pointIndex(link->endMarker()),
                                fusionName(link->startAtFusionQueue(), link->startFusionQueue()),
                                fusionName(link->endAtFusionQueue(), link->endFusionQueue())});
        } else if (auto *node = dynamic_cast<cTQNode *>(element)) {
            // Positions keep six significant digits, so 1234.567 is written as 1234.57. A position
            // read back can therefore differ slightly from the one on screen.
            nodes += W::Record("POSNODE", {name(*element), W::Number(node->pos().x()),
                                           W::Number(node->pos().y())});
        }
    }
    if (m_scope.elements)
        return links + nodes;
    // The counter is static in cNetworkElement and not held by the network, so the value is the
    // one in force at the time of writing.
    return links + nodes +
           W::Record("RANKCOUNT", {QString::number(cNetworkElement::GetSerialCounter())});
}
