// The draw and release of a link: how resources move along it.
#include "engine/cCurrentResource.h"
#include "engine/cFastPaths.h"
#include "engine/cLink.h"
#include "engine/cNodeActNormal.h"
#include "engine/cNodeQueue.h"
#include "engine/cNodeReceiver.h"
#include "engine/cReleasers.h"
#include "engine/cResType.h"
#include "engine/cTraceText.h"

namespace {
// Draw steps in a row that leave the queue no smaller before the draw is refused: a DRAWAMT
// of 0 with a DRAWUNTIL that never holds would otherwise never end.
constexpr int MaxStepsWithoutProgress = 1000000;

// Sorts ascending by the key expression evaluated for each resource, ties in the given order:
// each resource goes before the first already placed whose key (evaluated again) is greater.
template <class T>
std::vector<T *> SortByKey(const std::vector<T *> &resources, const cExpression &key,
                           const std::string &contextName)
{
    double constant = 0.0;
    if (IsPlainNumber(key.GetText(), constant))
        return resources; // every key equal: the given order stands
    std::vector<T *> sorted;
    sorted.reserve(resources.size());
    for (T *r : resources) {
        const double value = EvaluateFor(key, r, contextName);
        auto position = sorted.begin();
        while (position != sorted.end() && !(EvaluateFor(key, *position, contextName) > value))
            ++position;
        sorted.insert(position, r);
    }
    return sorted;
}
} // namespace

cDrawn cLink::Draw()
{
    cNodeQueue *queue = m_predecessorQueue;
    if (!queue || !queue->BoundResType())
        return {};
    if (!queue->BoundResType()->IsGeneric())
        return cDrawn(DrawCharacterized(*queue));
    // The type as it was before the ONFLOW statements ran.
    cResType *type = BoundResType();
    const double drawn = DrawGeneric(*queue);
    if (drawn == 0.0)
        return {};
    return cDrawn(std::make_unique<cResGen>(type, drawn));
}

void cLink::DrawInto(cReleasers &pool)
{
    cNodeQueue *queue = m_predecessorQueue;
    if (!queue || !queue->BoundResType())
        return;
    if (!queue->BoundResType()->IsGeneric()) {
        pool.AddResources(DrawCharacterized(*queue));
        return;
    }
    cResType *type = BoundResType();
    const double drawn = DrawGeneric(*queue);
    if (drawn != 0.0)
        pool.AddResource(std::make_unique<cResGen>(type, drawn));
}

double cLink::DrawGeneric(cNodeQueue &queue)
{
    double drawn = 0.0;
    if (!DrawsOneStep() || m_drawCount != 0)
        return DrawSteps(queue, drawn, 0);
    // DRAWUNTIL is the draw count, 0 now and 1 after the step, and no ONFLOW statement runs
    // after it: the draw is that one step. The step's hooks (a window waiting in them) may
    // change either, so that is asked again after it.
    if (queue.CurCount == 0.0)
        return drawn;
    const double before = queue.CurCount;
    drawn = drawn + queue.DrawAmount(m_drawAmt.Evaluate(Name()));
    if (PlainFormsHold() && m_oneStepDraw)
        return drawn;
    m_drawCount = 1;
    RunOnFlow();
    return DrawSteps(queue, drawn, queue.CurCount < before ? 0 : 1);
}

double cLink::DrawSteps(cNodeQueue &queue, double drawn, int stepsWithoutProgress)
{
    while (queue.CurCount != 0.0) {
        if (DrawUntilHolds())
            break;
        const double before = queue.CurCount;
        drawn = drawn + queue.DrawAmount(m_drawAmt.Evaluate(Name()));
        m_drawCount = m_drawCount + 1;
        RunOnFlow();
        stepsWithoutProgress = queue.CurCount < before ? 0 : stepsWithoutProgress + 1;
        if (stepsWithoutProgress == MaxStepsWithoutProgress) {
            m_drawCount = 0;
            Throw(eErrorCode::Expression, "The draw makes no progress.", "In link " + Name());
        }
    }
    m_drawCount = 0;
    return drawn;
}

tResList cLink::DrawCharacterized(cNodeQueue &queue)
{
    std::vector<cResChar *> content;
    content.reserve(queue.GetContent().size());
    for (const tResPtr &r : queue.GetContent())
        content.push_back(static_cast<cResChar *>(r.get()));
    tResList result;
    for (cResChar *r : SortByKey(content, m_drawOrder, Name())) {
        if (DrawUntilHolds())
            break;
        if (EvaluateFor(m_drawWhere, r, Name()) == 0.0)
            continue;
        tResPtr taken = queue.DrawResource(r);
        if (taken)
            result.push_back(std::move(taken));
        m_drawCount = m_drawCount + 1;
        RunOnFlow();
    }
    m_drawCount = 0;
    return result;
}

void cLink::Release()
{
    cReleasers *pool = m_predecessorPool;
    if (!pool || !m_receiver || !BoundResType())
        return;
    if (BoundResType()->IsGeneric())
        ReleaseGeneric(*pool, *m_receiver);
    else
        ReleaseCharacterized(*pool, *m_receiver);
}

void cLink::ReleaseGeneric(cReleasers &pool, cNodeReceiver &receiver)
{
    // The type as it was before the ONFLOW statements ran.
    cResType *type = BoundResType();
    const double amount = m_releaseAmt.Evaluate(Name());
    RunOnFlow();
    // The plain path: a new amount, handed through RemoveResource.
    if (!cFastPaths::On()) {
        auto released = std::make_unique<cResGen>(type, amount);
        pool.RemoveResource(released.get());
        receiver.Receive(std::move(released));
        return;
    }
    // Into a Normal that holds nothing, the pool's only entry goes over with its storage; a
    // Normal's Receive is final, so it is called directly.
    cNodeActNormal *normal = m_successorNormal;
    if (normal && normal->ReceiveWhole(pool, type, amount))
        return;
    tResPtr given = pool.GiveAmount(type, amount);
    if (normal)
        normal->Receive(std::move(given));
    else
        receiver.Receive(std::move(given));
}

void cLink::ReleaseCharacterized(cReleasers &pool, cNodeReceiver &receiver)
{
    std::vector<cResChar *> held;
    for (cRes *r : pool.GetResources(BoundResType()))
        if (r->IsCharacterized())
            held.push_back(static_cast<cResChar *>(r));
    for (cResChar *r : SortByKey(held, m_releaseOrder, Name())) {
        if (m_releaseUntil.Evaluate(Name()) != 0.0)
            break;
        if (EvaluateFor(m_releaseWhere, r, Name()) == 0.0)
            continue;
        if (!pool.RemoveResource(r))
            continue; // a hook already took it
        tResPtr owned(r);
        RunOnFlow();
        receiver.Receive(std::move(owned));
    }
}
