/*
 * Answers which name an instance's activity had at the start and what the instance holds of a
 * resource type. Both answers come from live data, the activity and the Resources pool, unless a
 * copy was stored in tKept, which is allocated on first need. RecordHeld reads the pool, so it
 * must run before the resources are handed on.
 */
#include "engine/cActInstance.h"

#include "engine/cNodeAct.h"
#include "engine/cResType.h"

#include <utility>

struct cActInstance::tKept
{
    struct tHeldRecord
    {
        const cResType *type;
        double count;
        double resNum;
        bool hasResNum;
    };
    std::string activityName;
    bool keptName = false;
    std::vector<tHeldRecord> handedOver;
};

// m_firstHeld reads the member Resources, not the moved-from parameter; this relies on Resources
// being declared before it.
cActInstance::cActInstance(int number, cNodeAct *activity, double startTime, tResPool &&resources)
    : StartTime(startTime)
    , Number(number)
    , Activity(activity)
    , Resources(std::move(resources))
    , m_firstHeld(Resources.empty() ? nullptr : Resources.begin()->second.get())
{ }

// Defined here because the unique_ptr needs the complete tKept to delete it.
cActInstance::~cActInstance() = default;

cActInstance::tKept &cActInstance::Kept()
{
    if (!m_kept)
        m_kept = std::make_unique<tKept>();
    return *m_kept;
}

const std::string &cActInstance::ActivityName() const
{
    static const std::string none;
    if (m_kept && m_kept->keptName)
        return m_kept->activityName;
    return Activity ? Activity->Name() : none;
}

void cActInstance::KeepActivityName(const std::string &name)
{
    tKept &kept = Kept();
    // Only the first rename counts: after A to B to C the name kept is still A.
    if (!kept.keptName)
        kept.activityName = name;
    kept.keptName = true;
}

namespace {
void Describe(const cRes &r, double &count, double &resNum, bool &hasResNum)
{
    count = r.GetAmount();
    hasResNum = r.IsCharacterized();
    // The cast is valid only for a characterized resource, hence the test first.
    resNum = hasResNum ? static_cast<const cResChar &>(r).ResNum : 0.0;
}
} // namespace

bool cActInstance::FindHeld(const cResType *type, double &count, double &resNum,
                            bool &hasResNum) const
{
    auto it = Resources.find(type);
    if (it != Resources.end()) {
        Describe(*it->second, count, resNum, hasResNum);
        return true;
    }
    if (!m_kept)
        return false;
    for (const tKept::tHeldRecord &record : m_kept->handedOver) {
        if (record.type == type) {
            count = record.count;
            resNum = record.resNum;
            hasResNum = record.hasResNum;
            return true;
        }
    }
    return false;
}

void cActInstance::RecordHeld(bool keepRecord)
{
    if (m_kept)
        m_kept->handedOver.clear();
    if (!keepRecord)
        return;
    // upper_bound jumps past the remaining resources of the same type, so three of one type leave
    // one record, the first.
    for (auto it = Resources.begin(); it != Resources.end();
         it = Resources.upper_bound(it->first)) {
        tKept::tHeldRecord record{it->first, 0.0, 0.0, false};
        Describe(*it->second, record.count, record.resNum, record.hasResNum);
        Kept().handedOver.push_back(record);
    }
}
