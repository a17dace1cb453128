#pragma once
// The batch forms' model builder: plain engine elements, without items, scene or dialogs. A
// fusion queue is a node of its own that only holds the name of its queue (links drawn at it
// go to that queue), so names and serials fall as in the window. The texts the elements
// refused are kept by element name, for the run to refuse as the window's does.
#include "modelfile/cModelBuilder.h"

#include <functional>
#include <map>
#include <set>
#include <string>

class cEngineModelBuilder : public cModelBuilder
{
public:
    using tRefusals = std::map<std::string, std::set<std::string>>;

    // setCode applies the model's code text (the window's code dialog does it there).
    cEngineModelBuilder(cNetwork &network, std::function<void(const std::string &)> setCode);

    cNetwork &Network() override;
    void AddType(const std::string &name, const std::string &kind) override;
    void SetTypeSaveProps(const std::string &name, const std::string &props) override;
    std::shared_ptr<cNode> MakeNode(const std::string &key, cResType *type) override;
    std::shared_ptr<cNode> MakeFusionQueue(const std::string &name,
                                           const std::string &queueName) override;
    std::shared_ptr<cLink> MakeLink(const std::string &name) override;
    void Connect(cLink &link, cNode &node, bool start) override;
    void Entered(cNetworkElement &) override { }
    void SetCode(const std::string &code) override;
    void Refused(cNetworkElement &element, const std::string &key, const std::string &text,
                 const std::string &reason) override;
    void PlaceNode(cNode &, double, double) override { }
    bool PlaceLinkEnds(cLink &link, int start, int end) override;
    void Finish() override { }

    // Element name to the keys of its refused texts.
    const tRefusals &Refusals() const { return m_refusals; }
    // The number of connection points of a node kind, by its model file keyword.
    static int ConnectionPoints(const std::string &keyword);

private:
    // Where a link's ends are drawn when that is a fusion queue (null otherwise).
    struct tDrawnEnds
    {
        cNode *start = nullptr;
        cNode *end = nullptr;
    };

    cNetwork &m_network;
    std::function<void(const std::string &)> m_setCode;
    std::map<std::string, std::string> m_typeKinds; // the type records: name to kind
    std::map<const cLink *, tDrawnEnds> m_fusionEnds;
    tRefusals m_refusals;
};
