#pragma once
// A node with incoming and outgoing links, kept by link name: every walk over a node's links
// follows the byte order of the link names. The maps do not own the links. Concrete kinds
// reach cNode along several paths, so it is always a virtual base.
#include "engine/cNetworkElement.h"

#include <map>
#include <string>
#include <vector>

class cLink;

using tLinkMap = std::map<std::string, cLink *, std::less<>>;

class cNode : public cNetworkElement
{
public:
    cNode() = default;
    // Detaches every link that still touches this node.
    ~cNode() override;

    virtual void AddInLink(cLink *link);
    virtual void AddOutLink(cLink *link);
    virtual void RemoveInLink(cLink *link);
    virtual void RemoveOutLink(cLink *link);

    const tLinkMap &GetInLinks() const { return m_inLinks; }
    const tLinkMap &GetOutLinks() const { return m_outLinks; }
    // The same links in the same order, for the walks of every event.
    const std::vector<cLink *> &GetInLinkList() const { return m_inList; }
    const std::vector<cLink *> &GetOutLinkList() const { return m_outList; }

    // A connected link took a new name: move its entries.
    void LinkRenamed(cLink *link, const std::string &oldName);

private:
    void LinksChanged();

    tLinkMap m_inLinks;
    tLinkMap m_outLinks;
    std::vector<cLink *> m_inList;
    std::vector<cLink *> m_outList;
};
