/*
 * Builds the model from plain engine elements and mirrors what the editor would accept, without
 * drawing anything. AddType records each accepted type name, which SetTypeSaveProps later
 * requires. Connect ties a link to the real queue behind a fusion queue and notes in m_fusionEnds
 * where the end was drawn, for PlaceLinkEnds to check the indexes against the right node. Refused
 * texts are gathered in m_refusals for the caller to read afterwards.
 */
#include "modelfile/cEngineModelBuilder.h"

#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeActNormal.h"
#include "engine/cNodeAuxAssembler.h"
#include "engine/cNodeAuxDisAssembler.h"
#include "engine/cNodeAuxDynafork.h"
#include "engine/cNodeAuxFork.h"
#include "engine/cNodeConsolidator.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"

#include <utility>

namespace {

// Stands in the network under its own name but knows its queue by name only; Connect looks the
// queue up when a link is drawn here.
class cFusionQueueNode : public cNode
{
public:
    cFusionQueueNode(const std::string &name, std::string queueName)
        : m_queueName(std::move(queueName))
    {
        // Rename can turn a name down, and the node then gets a default name just as it does for
        // an empty one.
        if (name.empty() || !Rename(name))
            AssignDefaultName("FQueue");
    }
    std::string GetKeyword() const override { return "FUSIONQUEUE"; }
    const std::string &QueueName() const { return m_queueName; }

private:
    std::string m_queueName;
};

// With a null type the node keeps whatever type its constructor left it with.
template <typename T> std::shared_ptr<cNode> typed(cResType *type)
{
    auto node = std::make_shared<T>();
    if (type)
        node->SetResType(type);
    return node;
}

// Blanks, tabs and line ends: what separates the names of a type's saved properties.
constexpr const char *kBlanks = " \t\n\v\f\r";

// The names the resources dialog takes for a type.
bool acceptableTypeName(const std::string &name)
{
    // Blanks and semicolons would break the name apart when a model file line is split into words.
    return !name.empty() && name.find_first_of(std::string(kBlanks) + ';') == std::string::npos &&
           name.find("<CODE>") == std::string::npos;
}

} // namespace

cEngineModelBuilder::cEngineModelBuilder(cNetwork &network,
                                         std::function<void(const std::string &)> setCode)
    : m_network(network)
    , m_setCode(std::move(setCode))
{ }

cNetwork &cEngineModelBuilder::Network()
{
    return m_network;
}

void cEngineModelBuilder::AddType(const std::string &name, const std::string &kind)
{
    const std::string &key = name;
    // The first record of a name wins; a later one is ignored even if its kind differs.
    if (kind.empty() || !acceptableTypeName(name) || m_typeKinds.count(key))
        return;
    // Recorded before the network is asked, so a type the network already has still counts as
    // declared and can receive saved properties. A kind without an engine class here, such as
    // CHARTYPE, leaves only this record.
    m_typeKinds[key] = kind;
    if (m_network.FindResType(key))
        return;
    if (kind == "GENTYPE")
        m_network.AddResType(std::make_unique<cResTypeGen>(key));
    else if (kind == "COMPTYPE")
        m_network.AddResType(std::make_unique<cResTypeCompound>(key));
}

void cEngineModelBuilder::SetTypeSaveProps(const std::string &name, const std::string &props)
{
    if (!m_typeKinds.count(name))
        return;
    // The cast gives null both for a name the network lacks and for a type that is not compound,
    // so one test covers the two.
    auto *type = dynamic_cast<cResTypeCompound *>(m_network.FindResType(name));
    if (!type)
        return;
    std::vector<std::string> names;
    // Walks from word to word. For " a b" at is 1 and end 2, giving "a"; then at is 3 and end is
    // npos, so substr takes the rest, "b", and the loop ends.
    for (std::size_t at = props.find_first_not_of(kBlanks); at != std::string::npos;) {
        const std::size_t end = props.find_first_of(kBlanks, at);
        names.push_back(props.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? end : props.find_first_not_of(kBlanks, end);
    }
    type->SetSaveProps(std::move(names));
}

std::shared_ptr<cNode> cEngineModelBuilder::MakeNode(const std::string &key, cResType *type)
{
    if (key == "COMBI")
        return std::make_shared<cNodeActCombi>();
    if (key == "NORMAL")
        return std::make_shared<cNodeActNormal>();
    if (key == "CONSOLIDATOR")
        return std::make_shared<cNodeConsolidator>();
    if (key == "QUEUE")
        return typed<cNodeQueue>(type);
    if (key == "ASSEMBLER")
        return typed<cNodeAuxAssembler>(type);
    if (key == "DISASSEMBLER")
        return typed<cNodeAuxDisAssembler>(type);
    if (key == "FORK")
        return typed<cNodeAuxFork>(type);
    return typed<cNodeAuxDynafork>(type);
}

std::shared_ptr<cNode> cEngineModelBuilder::MakeFusionQueue(const std::string &name,
                                                            const std::string &queueName)
{
    return std::make_shared<cFusionQueueNode>(name, queueName);
}

std::shared_ptr<cLink> cEngineModelBuilder::MakeLink(const std::string &name)
{
    auto link = std::make_shared<cLink>(name);
    if (cResType *type = m_network.FindResType("Default"))
        link->SetResType(type);
    // Set explicitly because the link has neither end yet; Connect supplies them one at a time.
    link->SetKind(cLink::KindEndMissing);
    m_fusionEnds.erase(link.get()); // a link that was never entered may have had the address
    return link;
}

void cEngineModelBuilder::Connect(cLink &link, cNode &node, bool start)
{
    auto *fusionQueue = dynamic_cast<cFusionQueueNode *>(&node);
    cNode *modelNode = &node;
    // Looked up now and not when the fusion queue was made, so the queue must be in the network
    // before a link is drawn at its picture. The cast lets nothing but a real queue through.
    if (fusionQueue)
        modelNode = dynamic_cast<cNodeQueue *>(m_network.FindElement(fusionQueue->QueueName()));
    const int result = start ? link.SetPredecessor(modelNode) : link.SetSuccessor(modelNode);
    // Leaving before the note below keeps the drawn ends in step with the model when the pair is
    // refused.
    if (result == cLink::KindInvalidPair)
        return;
    // For an ordinary node the pointer is null, which also wipes the note of a fusion queue this
    // end was drawn at before.
    tDrawnEnds &ends = m_fusionEnds[&link];
    (start ? ends.start : ends.end) = fusionQueue;
}

void cEngineModelBuilder::SetCode(const std::string &code)
{
    if (m_setCode)
        m_setCode(code);
}

void cEngineModelBuilder::Refused(cNetworkElement &element, const std::string &key,
                                  const std::string &, const std::string &)
{
    // Kept under the name the element has at this moment; a key refused twice is held once.
    m_refusals[element.GetName()].insert(key);
}

int cEngineModelBuilder::ConnectionPoints(const std::string &keyword)
{
    if (keyword == "COMBI" || keyword == "NORMAL" || keyword == "CONSOLIDATOR")
        return 20;
    if (keyword == "QUEUE" || keyword == "FUSIONQUEUE")
        return 16;
    // Every keyword not named above gets this count, so a new kind with another number of points
    // needs a line of its own.
    return 8;
}

bool cEngineModelBuilder::PlaceLinkEnds(cLink &link, int start, int end)
{
    // Nothing is placed: the result only says whether both points exist. The fusion queue goes
    // before the model's node because the indexes refer to the picture the link is drawn at. With
    // its 16 points, indexes 0 to 15 pass and 16 fails.
    const auto found = m_fusionEnds.find(&link);
    const tDrawnEnds ends = found == m_fusionEnds.end() ? tDrawnEnds{} : found->second;
    const cNode *from = ends.start ? ends.start : link.GetPredecessor();
    const cNode *to = ends.end ? ends.end : link.GetSuccessor();
    const auto exists = [](const cNode *node, int index) {
        return node && index >= 0 && index < ConnectionPoints(node->GetKeyword());
    };
    return exists(from, start) && exists(to, end);
}
