/*
 * Builds the model out of the editor's own items while a model file is read. The Make methods only
 * create an element; Entered puts its item in the scene, PlaceNode and PlaceLinkEnds then give
 * positions, and Finish brings the tabs and the scene up to date. Types, code and refused texts go
 * to the dialog, the code editor and the items, converted by Text on the way. The builder holds
 * just a reference to the context, which must outlive it.
 */
#include "modelfile/cEditorModelBuilder.h"

#include "editor/cDialogRes.h"
#include "editor/cTQAssembler.h"
#include "editor/cTQCombi.h"
#include "editor/cTQConsolidator.h"
#include "editor/cTQDisassembler.h"
#include "editor/cTQDynafork.h"
#include "editor/cTQFork.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQLink.h"
#include "editor/cTQNormal.h"
#include "editor/cTQQueue.h"
#include "engine/cNetwork.h"
#include "modelfile/cModelFile.h"

#include <QGraphicsScene>
#include <QStringDecoder>
#include <QTextEdit>

namespace {
// Both coordinates of a newly entered item, until PlaceNode moves it.
constexpr double kNewPosition = 200.0;
} // namespace

cEditorModelBuilder::cEditorModelBuilder(const tModelFileContext &context)
    : m_context(context)
{ }

QString cEditorModelBuilder::Text(const std::string &utf8)
{
    // Stateless because each call converts a complete text: a sequence cut off at its end is
    // decoded as an error at once, not held back for a next call.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                      QStringConverter::Flag::Stateless);
    return decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

cNetwork &cEditorModelBuilder::Network()
{
    return m_context.network;
}

void cEditorModelBuilder::AddType(const std::string &name, const std::string &kind)
{
    m_context.resDialog.addType(Text(name), Text(kind));
}

void cEditorModelBuilder::SetTypeSaveProps(const std::string &name, const std::string &props)
{
    m_context.resDialog.setTypeSaveProps(Text(name), Text(props));
}

// The type is passed on only for the kinds that take one. Any key not compared here gives a
// dynafork, so a new kind needs its own test above the last line.
std::shared_ptr<cNode> cEditorModelBuilder::MakeNode(const std::string &key, cResType *type)
{
    if (key == "COMBI")
        return std::make_shared<cTQCombi>();
    if (key == "NORMAL")
        return std::make_shared<cTQNormal>();
    if (key == "CONSOLIDATOR")
        return std::make_shared<cTQConsolidator>();
    if (key == "QUEUE")
        return std::make_shared<cTQQueue>(type);
    if (key == "ASSEMBLER")
        return std::make_shared<cTQAssembler>(type);
    if (key == "DISASSEMBLER")
        return std::make_shared<cTQDisassembler>(type);
    if (key == "FORK")
        return std::make_shared<cTQFork>(type);
    return std::make_shared<cTQDynafork>(type);
}

std::shared_ptr<cNode> cEditorModelBuilder::MakeFusionQueue(const std::string &name,
                                                            const std::string &queueName)
{
    return std::make_shared<cTQFusionQueue>(name, queueName);
}

std::shared_ptr<cLink> cEditorModelBuilder::MakeLink(const std::string &name)
{
    return std::make_shared<cTQLink>(name);
}

// The link must be an editor link, since the cast of the reference throws otherwise. A fusion
// queue is handed over as the node it is, without looking up its queue here.
void cEditorModelBuilder::Connect(cLink &link, cNode &node, bool start)
{
    auto &item = dynamic_cast<cTQLink &>(link);
    auto *nodeItem = dynamic_cast<cTQNode *>(&node);
    if (start)
        item.connectStart(nodeItem);
    else
        item.connectEnd(nodeItem);
}

void cEditorModelBuilder::Entered(cNetworkElement &element)
{
    // An element without an item has nothing to show and is passed over.
    cTQNetworkElement *item = cTQNetworkElement::fromElement(&element);
    if (!item)
        return;
    m_context.scene.addItem(item);
    item->setPos(kNewPosition, kNewPosition);
}

void cEditorModelBuilder::SetCode(const std::string &code)
{
    // The callback receives no text, so the editor has to hold the new code before it is called. A
    // context without a callback just gets the text.
    m_context.codeEditor.setPlainText(Text(code));
    if (m_context.applyCode)
        m_context.applyCode();
}

void cEditorModelBuilder::Refused(cNetworkElement &element, const std::string &key,
                                  const std::string &text, const std::string &reason)
{
    if (cTQNetworkElement *item = cTQNetworkElement::fromElement(&element))
        item->markRefused(key, Text(text), Text(reason));
}

void cEditorModelBuilder::PlaceNode(cNode &node, double x, double y)
{
    if (auto *item = dynamic_cast<cTQNode *>(&node)) {
        // The node moves first, so that its link ends are placed for the new position and not the
        // old one.
        item->setPos(x, y);
        item->placeLinkEnds();
    }
}

bool cEditorModelBuilder::PlaceLinkEnds(cLink &link, int start, int end)
{
    auto *item = dynamic_cast<cTQLink *>(&link);
    cTQNode *from = item ? item->startNode() : nullptr;
    cTQNode *to = item ? item->endNode() : nullptr;
    // Everything is checked before the first end is moved, so that false leaves the link as it
    // was. An end without a node counts as a point that does not exist.
    if (!from || !to || !from->connectionPointByIndex(start) || !to->connectionPointByIndex(end))
        return false;
    item->placeStartAt(start);
    item->placeEndAt(end);
    item->update();
    return true;
}

void cEditorModelBuilder::Finish()
{
    // Left until all lines are applied, so that the tabs are written from the finished elements
    // and not from half-read ones.
    for (const auto &[key, element] : m_context.network.GetElements())
        if (cTQNetworkElement *item = cTQNetworkElement::fromElement(element.get()))
            item->writeTabs();
    m_context.scene.update();
}
