/*
 * Keeps a node's links in two maps keyed by link name and mirrors each map into a vector for fast
 * walks. Each change to a map ends in LinksChanged, so the vectors match it in content and order.
 */
#include "engine/cNode.h"

#include "engine/cLink.h"

#include <vector>

cNode::~cNode()
{
    std::vector<cLink *> links;
    for (auto &[name, link] : m_inLinks)
        links.push_back(link);
    for (auto &[name, link] : m_outLinks)
        links.push_back(link);
    // Emptied before ForgetNode runs, so a call back into this node finds no entries.
    m_inLinks.clear();
    m_outLinks.clear();
    LinksChanged();
    for (cLink *link : links)
        link->ForgetNode(this);
}

void cNode::AddInLink(cLink *link)
{
    m_inLinks[link->Name()] = link;
    LinksChanged();
}

void cNode::AddOutLink(cLink *link)
{
    m_outLinks[link->Name()] = link;
    LinksChanged();
}

void cNode::RemoveInLink(cLink *link)
{
    auto it = m_inLinks.find(link->Name());
    // Another link added under the same name replaces the entry, which must then stay.
    if (it != m_inLinks.end() && it->second == link)
        m_inLinks.erase(it);
    LinksChanged();
}

void cNode::RemoveOutLink(cLink *link)
{
    auto it = m_outLinks.find(link->Name());
    if (it != m_outLinks.end() && it->second == link)
        m_outLinks.erase(it);
    LinksChanged();
}

void cNode::LinkRenamed(cLink *link, const std::string &oldName)
{
    for (tLinkMap *map : {&m_inLinks, &m_outLinks}) {
        // The link already bears its new name, so only oldName finds the entry.
        auto it = map->find(oldName);
        if (it != map->end() && it->second == link) {
            map->erase(it);
            (*map)[link->Name()] = link;
        }
    }
    LinksChanged();
}

void cNode::LinksChanged()
{
    m_inList.clear();
    for (auto &[name, link] : m_inLinks)
        m_inList.push_back(link);
    m_outList.clear();
    for (auto &[name, link] : m_outLinks)
        m_outList.push_back(link);
}
