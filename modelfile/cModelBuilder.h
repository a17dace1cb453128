#pragma once
// What the model file reader asks of the model it fills: the elements it makes and the
// parts of them that are not the engine's (resource type records, the code text, refused
// texts, positions and connection points). The editor answers with its items; the batch
// forms answer with plain engine elements, so that they need neither widgets nor a scene.
// Texts are UTF-8.
#include <memory>
#include <string>

class cLink;
class cNetwork;
class cNetworkElement;
class cNode;
class cResType;

class cModelBuilder
{
public:
    virtual ~cModelBuilder() = default;

    virtual cNetwork &Network() = 0;
    // A resource type record of a kind (GENTYPE, CHARTYPE, COMPTYPE); a refused or taken name
    // is ignored.
    virtual void AddType(const std::string &name, const std::string &kind) = 0;
    virtual void SetTypeSaveProps(const std::string &name, const std::string &props) = 0;
    // A new node of a model file key (COMBI, NORMAL, CONSOLIDATOR without a type; QUEUE,
    // ASSEMBLER, DISASSEMBLER, FORK, DYNAFORK with one), not yet registered.
    virtual std::shared_ptr<cNode> MakeNode(const std::string &key, cResType *type) = 0;
    // A second picture of the queue named; an empty or refused name gives "FQueue%d".
    virtual std::shared_ptr<cNode> MakeFusionQueue(const std::string &name,
                                                   const std::string &queueName) = 0;
    // A link of that name (or the default one) of the type "Default", its ends missing.
    virtual std::shared_ptr<cLink> MakeLink(const std::string &name) = 0;
    // Connects a link end to the node where it is drawn: at a fusion queue the model end goes
    // to the queue it stands for. A pair of kinds the rules refuse changes nothing.
    virtual void Connect(cLink &link, cNode &node, bool start) = 0;
    // The element has just been registered.
    virtual void Entered(cNetworkElement &element) = 0;
    // The model's code, applied as closing the code dialog applies it.
    virtual void SetCode(const std::string &code) = 0;
    // A text the element refused stays marked: a run refuses to start while one does.
    virtual void Refused(cNetworkElement &element, const std::string &key, const std::string &text,
                         const std::string &reason) = 0;
    virtual void PlaceNode(cNode &node, double x, double y) = 0;
    // Both ends of the link onto the connection points of those indexes of the nodes where
    // they are drawn; false, with nothing placed, when either point does not exist.
    virtual bool PlaceLinkEnds(cLink &link, int start, int end) = 0;
    // Every line has been applied.
    virtual void Finish() = 0;
};
