/*
 * Keeps the model's registry of elements and resource types and answers the lookups by name. An
 * element is spread over four tables that must change together: m_elements owns it, m_views holds
 * its typed pointers, m_viewIndex points into m_views, and m_combis lists the Combis. A change to
 * these tables or to the resource types also advances the name generation, so that bindings cached
 * by expressions are resolved again.
 */
#include "engine/cNetwork.h"

#include "engine/cLink.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeQueue.h"
#include "engine/cReleasers.h"
#include "engine/cResType.h"
#include "engine/cTraceText.h"

namespace {

tElementView MakeView(cNetworkElement *element)
{
    tElementView view;
    view.element = element;
    view.node = dynamic_cast<cNode *>(element);
    view.activity = dynamic_cast<cNodeAct *>(element);
    view.queue = dynamic_cast<cNodeQueue *>(element);
    view.link = dynamic_cast<cLink *>(element);
    view.releaser = dynamic_cast<cReleasers *>(element);
    return view;
}
} // namespace

cNetwork::cNetwork()
    : m_runOutput(this)
{
    s_instance = this;
    AdvanceNameGeneration();
    ResetTrace();
}

cNetwork::~cNetwork()
{
    // Elements go before the types their resources and holders refer to.
    ClearElements();
    m_calendar.Clear();
    ClearResTypes();
    // Instance() still gives this model while the elements and types above are destroyed. If a
    // later model has published itself meanwhile, its pointer is left alone.
    if (s_instance == this)
        s_instance = nullptr;
    AdvanceNameGeneration();
}

void cNetwork::Notify() { }

double cNetwork::Get(const std::string &)
{
    return 0.0;
}

void cNetwork::Message(const std::string &) { }

void cNetwork::ProcessEvents() { }

// --- Registry

bool cNetwork::AddElement(std::shared_ptr<cNetworkElement> element)
{
    const std::string &name = element->Name();
    // Validity matters to the index too: Insert silently leaves out names over 15 bytes, and
    // FindView would then miss a registered element.
    if (!cNetworkElement::IsValidName(name) || m_elements.count(name))
        return false;
    auto view = m_views.emplace(name, MakeView(element.get())).first;
    // The index keeps this address; map nodes do not move when other entries come or go, so it
    // holds until the view is erased.
    m_viewIndex.Insert(name, &view->second);
    if (auto *combi = dynamic_cast<cNodeActCombi *>(element.get()))
        m_combis.emplace(name, combi);
    m_elements.emplace(name, std::move(element));
    AdvanceNameGeneration();
    return true;
}

bool cNetwork::RemoveElement(std::string_view name)
{
    auto it = m_elements.find(name);
    if (it == m_elements.end())
        return false;
    // This copy keeps the element alive past the erase below, so its name stays readable and its
    // destructor cannot run before the tables are updated.
    std::shared_ptr<cNetworkElement> element = it->second;
    if (auto *link = dynamic_cast<cLink *>(element.get())) {
        link->SetSuccessor(nullptr);
        link->SetPredecessor(nullptr);
    } else if (auto *node = dynamic_cast<cNode *>(element.get())) {
        // Detaching changes the node's link maps, so the links are copied out first. Only ends at
        // this node are cleared: when a Combi goes, its link keeps the queue at the other end.
        std::vector<cLink *> links;
        for (auto &[linkName, link] : node->GetInLinks())
            links.push_back(link);
        for (auto &[linkName, link] : node->GetOutLinks())
            links.push_back(link);
        for (cLink *link : links) {
            if (link->GetSuccessor() == node)
                link->SetSuccessor(nullptr);
            if (link->GetPredecessor() == node)
                link->SetPredecessor(nullptr);
        }
    }
    if (auto *activity = dynamic_cast<cNodeAct *>(element.get()))
        m_calendar.RemoveActivity(activity); // whoever else still holds it, its ends are off
    m_combis.erase(element->Name());
    m_viewIndex.Erase(element->Name());
    m_views.erase(element->Name());
    m_elements.erase(it);
    AdvanceNameGeneration();
    return true;
}

void cNetwork::ClearElements()
{
    m_calendar.Clear();
    m_attemptList.clear();
    m_attemptOrderStale = true;
    m_combis.clear();
    m_views.clear();
    m_viewIndex.Clear();
    // Links first: their ends are detached while both ends still exist.
    for (auto it = m_elements.begin(); it != m_elements.end();)
        it = dynamic_cast<cLink *>(it->second.get()) ? m_elements.erase(it) : std::next(it);
    // Element destructors may look at the registry (editor queues keep their fusion queues
    // consistent): they find it empty rather than half torn down.
    tElementRegistry doomed;
    doomed.swap(m_elements);
    // Advanced before the elements die, so bindings to them are already out of date when their
    // destructors run.
    AdvanceNameGeneration();
    doomed.clear();
}

// The caller must pass a valid, free newName: a map refuses a taken key, and the extracted entry
// would be lost with its element. An unregistered oldName changes nothing.
void cNetwork::MoveElement(const std::string &oldName, const std::string &newName)
{
    auto entry = m_elements.extract(oldName);
    if (entry.empty())
        return;
    AdvanceNameGeneration();
    entry.key() = newName;
    m_elements.insert(std::move(entry));
    auto view = m_views.extract(oldName);
    if (!view.empty()) {
        // The view keeps its address through the extraction, but the index is keyed by name and
        // needs a new entry.
        m_viewIndex.Erase(oldName);
        view.key() = newName;
        auto moved = m_views.insert(std::move(view)).position;
        m_viewIndex.Insert(newName, &moved->second);
    }
    auto combi = m_combis.extract(oldName);
    if (!combi.empty()) {
        combi.key() = newName;
        m_combis.insert(std::move(combi));
    }
}

cNetworkElement *cNetwork::FindElement(std::string_view name) const
{
    auto it = m_elements.find(name);
    return it == m_elements.end() ? nullptr : it->second.get();
}

const tElementView *cNetwork::FindView(std::string_view name) const
{
    return m_viewIndex.Find(name);
}

cNode *cNetwork::FindNode(std::string_view name) const
{
    const tElementView *view = FindView(name);
    // Null for an unknown name and equally for an element of another kind.
    return view ? view->node : nullptr;
}

cNodeAct *cNetwork::FindActivity(std::string_view name) const
{
    const tElementView *view = FindView(name);
    return view ? view->activity : nullptr;
}

cNodeActCombi *cNetwork::FindCombi(std::string_view name) const
{
    auto it = m_combis.find(name);
    return it == m_combis.end() ? nullptr : it->second;
}

cNodeQueue *cNetwork::FindQueue(std::string_view name) const
{
    const tElementView *view = FindView(name);
    return view ? view->queue : nullptr;
}

cLink *cNetwork::FindLink(std::string_view name) const
{
    const tElementView *view = FindView(name);
    return view ? view->link : nullptr;
}

// --- Resource types

cResType *cNetwork::AddResType(std::unique_ptr<cResType> type)
{
    cResType *added = type.get();
    // When the name is taken, try_emplace leaves the argument unmoved: the old type stays, and the
    // new one is destroyed on return, with null as the result.
    auto [it, inserted] = m_resTypes.try_emplace(type->GetName(), std::move(type));
    AdvanceNameGeneration();
    return inserted ? added : nullptr;
}

cResType *cNetwork::FindResType(std::string_view name) const
{
    auto it = m_resTypes.find(name);
    return it == m_resTypes.end() ? nullptr : it->second.get();
}

bool cNetwork::RemoveResType(std::string_view name)
{
    auto it = m_resTypes.find(name);
    if (it == m_resTypes.end())
        return false;
    m_resTypes.erase(it);
    AdvanceNameGeneration();
    return true;
}

std::unique_ptr<cResType> cNetwork::TakeResType(std::string_view name)
{
    auto it = m_resTypes.find(name);
    if (it == m_resTypes.end())
        return nullptr;
    // Moved out first, so the erase drops an empty pointer and the type's destructor does not run.
    std::unique_ptr<cResType> type = std::move(it->second);
    m_resTypes.erase(it);
    AdvanceNameGeneration();
    return type;
}

bool cNetwork::RenameResType(std::string_view oldName, const std::string &newName)
{
    auto it = m_resTypes.find(oldName);
    // Renaming a type to its present name also gives false, since the count finds the type itself.
    if (it == m_resTypes.end() || m_resTypes.count(newName) != 0)
        return false;
    auto node = m_resTypes.extract(it);
    node.key() = newName;
    // The type's own name must match its key.
    node.mapped()->m_name = newName;
    m_resTypes.insert(std::move(node));
    AdvanceNameGeneration();
    return true;
}

void cNetwork::ClearResTypes()
{
    m_resTypes.clear();
    AdvanceNameGeneration();
}

// --- Event trace

std::vector<std::string> cNetwork::GetTrace() const
{
    return m_trace.Lines();
}

void cNetwork::ResetTrace()
{
    m_trace.Clear();
    // The header uses up one line of the limit, leaving 49999 for events.
    m_trace.AppendText(TraceHeader);
}
