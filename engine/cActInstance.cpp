#include "engine/cActInstance.h"

#include "engine/cNodeAct.h"
#include "engine/cResType.h"

#include <utility>

cActInstance::cActInstance(int number, cNodeAct *activity, double startTime, tResPool &&resources)
    : StartTime(startTime)
    , Number(number)
    , Activity(activity)
    , Resources(std::move(resources))
{ }

const std::string &cActInstance::ActivityName() const
{
    static const std::string none;
    if (m_keptName)
        return m_activityName;
    return Activity ? Activity->Name() : none;
}

namespace {
void Describe(const cRes &r, double &count, double &resNum, bool &hasResNum)
{
    count = r.GetAmount();
    hasResNum = r.IsCharacterized();
    resNum = hasResNum ? static_cast<const cResChar &>(r).ResNum : 0.0;
}
} // namespace

bool cActInstance::FindHeld(
    const cResType *type, double &count, double &resNum, bool &hasResNum) const
{
    auto it = Resources.find(type);
    if (it != Resources.end()) {
        Describe(*it->second, count, resNum, hasResNum);
        return true;
    }
    for (const tHeldRecord &record : m_handedOver) {
        if (record.type == type) {
            count = record.count;
            resNum = record.resNum;
            hasResNum = record.hasResNum;
            return true;
        }
    }
    return false;
}

void cActInstance::HandOver(tResPool &into, bool keepRecord)
{
    m_handedOver.clear();
    for (auto it = Resources.begin(); keepRecord && it != Resources.end();
         it = Resources.upper_bound(it->first)) {
        tHeldRecord record {it->first, 0.0, 0.0, false};
        Describe(*it->second, record.count, record.resNum, record.hasResNum);
        m_handedOver.push_back(record);
    }
    into.swap(Resources);
}
