#pragma once
// One running instance of an activity. Owned by the activity; the event calendar points at it
// until its end. Owns the resources it holds until its end hands them to the activity's pool.
#include "engine/cPoolAllocator.h"
#include "engine/cRes.h"

#include <cstdint>
#include <string>
#include <vector>

class cNodeAct;

// Ends come and go at every event: recycled, not freed.
class cActInstance : public tRecycled<cActInstance>
{
public:
    cActInstance(int number, cNodeAct *activity, double startTime, tResPool &&resources);

    // The name of the activity at the start (empty without an activity). Kept apart only when
    // the activity is renamed meanwhile: a start copies no name.
    const std::string &ActivityName() const;
    // The activity, called so far, is about to be renamed.
    void KeepActivityName(const std::string &name)
    {
        if (!m_keptName)
            m_activityName = name;
        m_keptName = true;
    }

    // The first held resource of the type, for the Activity.Type forms of the language. After
    // the end has handed the resources on, answers from what the instance held then.
    bool FindHeld(const cResType *type, double &count, double &resNum, bool &hasResNum) const;
    // Moves the resources out into an empty pool; with keepRecord, remembers the first of
    // each type for FindHeld (only the ONEND statements can still ask).
    void HandOver(tResPool &into, bool keepRecord);

    double StartTime = 0.0;
    double EndTime = 0.0;
    double Duration = 0.0;
    int Number = 0;
    cNodeAct *Activity = nullptr;
    // Where the activity keeps it.
    std::uint32_t Slot = 0;
    tResPool Resources;

private:
    std::string m_activityName;
    bool m_keptName = false;
    struct tHeldRecord
    {
        const cResType *type;
        double count;
        double resNum;
        bool hasResNum;
    };
    std::vector<tHeldRecord> m_handedOver;
};
