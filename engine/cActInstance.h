#pragma once
// One running instance of an activity. Owned by the activity; the event calendar points at it
// until its end. Owns the resources it holds until its end hands them to the activity's pool.
#include "engine/cFreeList.h"
#include "engine/cRes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cNodeAct;

// Ends come and go at every event: recycled, not freed. Small and aligned so that it never
// spans more than two cache lines, the two the calendar fetches ahead of its end.
class alignas(16) cActInstance : public tRecycled<cActInstance>
{
public:
    cActInstance(int number, cNodeAct *activity, double startTime, tResPool &&resources);
    ~cActInstance();
    cActInstance(const cActInstance &) = delete;
    cActInstance &operator=(const cActInstance &) = delete;

    // The name of the activity at the start (empty without an activity). Kept apart only when
    // the activity is renamed meanwhile: a start copies no name.
    const std::string &ActivityName() const;
    // The activity, called so far, is about to be renamed.
    void KeepActivityName(const std::string &name);

    // The first held resource of the type, for the Activity.Type forms of the language. After
    // the end has handed the resources on, answers from what the instance held then.
    bool FindHeld(const cResType *type, double &count, double &resNum, bool &hasResNum) const;
    // With keepRecord, remembers the first held resource of each type for FindHeld (only the
    // ONEND statements can still ask once the resources are gone).
    void RecordHeld(bool keepRecord);

    // The first resource held at the start, found without the pool's own storage (as far from
    // the caches at the end as the resource itself): only a hint for fetching ahead.
    const cRes *FirstHeldHint() const { return m_firstHeld; }

    double StartTime = 0.0;
    double EndTime = 0.0;
    double Duration = 0.0;
    int Number = 0;
    // Where the activity keeps it.
    std::uint32_t Slot = 0;
    cNodeAct *Activity = nullptr;
    tResPool Resources;

private:
    // What few instances need: a name kept through a rename, the record of a hand-over.
    struct tKept;
    tKept &Kept();

    const cRes *m_firstHeld = nullptr;
    std::unique_ptr<tKept> m_kept;
};
