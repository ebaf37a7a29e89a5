#include "Runtime/GameCode/CallDelayed.h"

#include <algorithm>
#include <cfloat>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Containers/dynamic_array.h"

IMPLEMENT_CLASS(DelayedCallManager)
DEFINE_MANAGER_ACCESSORS(DelayedCallManager, ManagerContext::kDelayedCallManager)

namespace
{
const DelayedCallClock* gDelayedCallClock = nullptr;

double ReadClock(double (*clock)())
{
    return clock != nullptr ? clock() : 0.0;
}

double FixedTime() { return gDelayedCallClock != nullptr ? ReadClock(gDelayedCallClock->getFixedTime) : 0.0; }
double DynamicTime() { return gDelayedCallClock != nullptr ? ReadClock(gDelayedCallClock->getDynamicTime) : 0.0; }
double ActiveTime() { return gDelayedCallClock != nullptr ? ReadClock(gDelayedCallClock->getActiveTime) : 0.0; }
int FrameCount()
{
    return gDelayedCallClock != nullptr && gDelayedCallClock->getFrameCount != nullptr ? gDelayedCallClock->getFrameCount() : 0;
}

// A clean-up still owed after entries left the set.
struct PendingCleanup
{
    DelayedCallManager::CleanupUserData* cleanup;
    void* userData;
};
}

void SetDelayedCallClock(const DelayedCallClock* clock)
{
    gDelayedCallClock = clock;
}

const DelayedCallClock* GetDelayedCallClock()
{
    return gDelayedCallClock;
}

DelayedCallManager::DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_NextIterator(m_CallObjects.end())
    , m_TimeStamp(0)
{
}

// Destruction always follows MainThreadCleanup (the first deletion step), which emptied the set
// on the main thread; the destructor may run on the deletion thread and so touches nothing else.
DelayedCallManager::~DelayedCallManager() = default;

DelayedCallManager::Container::iterator DelayedCallManager::CallDelayed(DelayedCall* call, PPtr<Object> object, float delay,
                                                                        void* userData, float repeatRate,
                                                                        CleanupUserData* cleanup, int mode)
{
    // Base time: the fixed clock for fixed-step calls, the dynamic clock for frame calls (the
    // earlier of the two when both may run the call), the active clock otherwise.
    double baseTime = DBL_MAX;
    if (mode & kRunFixedFrameRate)
        baseTime = FixedTime();
    if (mode & kRunDynamicFrameRate)
    {
        double dynamicTime = DynamicTime();
        if (dynamicTime < baseTime)
            baseTime = dynamicTime;
    }
    if ((mode & (kRunFixedFrameRate | kRunDynamicFrameRate)) == 0)
        baseTime = ActiveTime();

    Callback callback;
    callback.time = (double)delay + baseTime;
    callback.frame = (mode & kWaitForNextFrame) ? FrameCount() + 1 : -1;
    callback.repeatRate = repeatRate;
    callback.repeat = repeatRate != 0.0f;
    callback.userData = userData;
    callback.call = call;
    callback.cleanup = cleanup;
    callback.object = object;
    callback.mode = mode;
    callback.timeStamp = m_TimeStamp;
    return InsertEntry(callback);
}

namespace
{
// Lists left empty are swept out once there are at least this many and more than lists in use.
const size_t kMostEmptyListsKept = 64;

bool DueBefore(double time, DelayedCallManager::Container::iterator entry)
{
    return time < entry->time;
}

bool DueAfter(DelayedCallManager::Container::iterator entry, double time)
{
    return entry->time < time;
}
}

DelayedCallManager::Container::iterator DelayedCallManager::InsertEntry(const Callback& callback)
{
    // A multiset inserts an equal key after the equal ones already there; the object's list takes
    // it after its own entries of that time, so both keep the same order.
    Container::iterator it = m_CallObjects.insert(callback);
    std::pair<ObjectIndex::iterator, bool> slot = m_ByObject.try_emplace(callback.object.GetInstanceID());
    ObjectEntries& entries = slot.first->second;
    if (!slot.second && entries.empty())
        --m_EmptyLists;
    entries.insert(std::upper_bound(entries.begin(), entries.end(), callback.time, &DueBefore), it);
    return it;
}

void DelayedCallManager::UnindexEntry(Container::iterator it)
{
    ObjectIndex::iterator slot = m_ByObject.find(it->object.GetInstanceID());
    if (slot == m_ByObject.end())
        return;
    ObjectEntries& entries = slot->second;
    ObjectEntries::iterator at = std::lower_bound(entries.begin(), entries.end(), it->time, &DueAfter);
    at = std::find(at, entries.end(), it);
    if (at == entries.end())
        return;
    entries.erase(at);
    if (!entries.empty())
        return;
    ++m_EmptyLists;
    if (m_EmptyLists < kMostEmptyListsKept || m_EmptyLists * 2 <= m_ByObject.size())
        return;
    for (ObjectIndex::iterator list = m_ByObject.begin(); list != m_ByObject.end();)
    {
        if (list->second.empty())
            list = m_ByObject.erase(list);
        else
            ++list;
    }
    m_EmptyLists = 0;
}

const DelayedCallManager::ObjectEntries* DelayedCallManager::EntriesOf(int instanceID) const
{
    ObjectIndex::const_iterator slot = m_ByObject.find(instanceID);
    return slot != m_ByObject.end() ? &slot->second : nullptr;
}

void DelayedCallManager::EraseEntry(Container::iterator it)
{
    if (m_NextIterator == it)
        ++m_NextIterator;
    UnindexEntry(it);
    m_CallObjects.erase(it);
}

void DelayedCallManager::TakeAllEntries(Container& into)
{
    into.swap(m_CallObjects);
    m_NextIterator = m_CallObjects.end();
    m_ByObject.clear();
    m_EmptyLists = 0;
}

// The pass:
//  - entries are looked at from the front, and the pass stops at the first one that is not due
//    (the set is ordered by due time);
//  - an entry is skipped when none of its mode bits is in passBits, when it was registered during
//    this very Update (its time stamp is the current one), or when its earliest frame lies ahead;
//  - its object is looked up in the id map only (no loading): gone means drop it and run its
//    clean-up;
//  - a repeating call is re-inserted at due time + rate (held to the next frame when mode bit 3
//    is set) before it runs, and keeps its user data (no clean-up);
//  - a one-shot call leaves the set before it runs, then its clean-up runs.
// The walk continues at m_NextIterator, which every erase keeps valid, so calls and clean-ups
// may cancel or add entries freely. A repeating call's copy is met again in this pass only when
// it landed behind the entry that followed it and is due.
void DelayedCallManager::Update(int passBits)
{
    const double now = ActiveTime();
    const int frame = FrameCount();
    ++m_TimeStamp;

    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end())
    {
        const Callback& entry = *it;
        if (entry.time > now)
            break;

        m_NextIterator = it;
        ++m_NextIterator;

        if ((entry.mode & passBits) == 0 || entry.timeStamp == m_TimeStamp || entry.frame > frame)
        {
            it = m_NextIterator;
            continue;
        }

        Object* object = Object::IDToPointer(entry.object.GetInstanceID());
        DelayedCall* call = entry.call;
        CleanupUserData* cleanup = entry.cleanup;
        void* userData = entry.userData;

        if (object == nullptr)
        {
            EraseEntry(it);
            if (cleanup != nullptr)
                cleanup(userData);
        }
        else if (entry.repeat)
        {
            Callback copy = entry;
            copy.time += copy.repeatRate;
            if (copy.mode & kWaitForNextFrame)
                copy.frame = frame + 1;
            InsertEntry(copy);
            EraseEntry(it);
            call(object, userData);
        }
        else
        {
            EraseEntry(it);
            call(object, userData);
            if (cleanup != nullptr)
                cleanup(userData);
        }

        it = m_NextIterator;
    }
    m_NextIterator = m_CallObjects.end();
}

template<class Matcher>
void DelayedCallManager::CancelMatching(int instanceID, Matcher matches)
{
    const ObjectEntries* entries = EntriesOf(instanceID);
    if (entries == nullptr || entries->empty())
        return;
    // The matches are taken first: erasing edits the object's list. Clean-ups run after every
    // erase: a clean-up is foreign code and may itself cancel or add entries. A cancel mostly
    // takes one or two entries, gathered without an allocation.
    const size_t kInlineMatches = 8;
    Container::iterator inlineMatched[kInlineMatches];
    dynamic_array<Container::iterator> moreMatched(kMemTempAlloc);
    size_t count = 0;
    for (size_t i = 0; i < entries->size(); ++i)
    {
        Container::iterator entry = (*entries)[i];
        if (!matches(*entry))
            continue;
        if (count < kInlineMatches)
            inlineMatched[count] = entry;
        else
            moreMatched.push_back(entry);
        ++count;
    }
    if (count == 0)
        return;
    PendingCleanup inlineCleanups[kInlineMatches];
    dynamic_array<PendingCleanup> moreCleanups(kMemTempAlloc);
    size_t cleanupCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        Container::iterator entry = i < kInlineMatches ? inlineMatched[i] : moreMatched[i - kInlineMatches];
        if (entry->cleanup != nullptr)
        {
            const PendingCleanup pending{entry->cleanup, entry->userData};
            if (cleanupCount < kInlineMatches)
                inlineCleanups[cleanupCount] = pending;
            else
                moreCleanups.push_back(pending);
            ++cleanupCount;
        }
        EraseEntry(entry);
    }
    for (size_t i = 0; i < cleanupCount; ++i)
    {
        const PendingCleanup& pending = i < kInlineMatches ? inlineCleanups[i] : moreCleanups[i - kInlineMatches];
        pending.cleanup(pending.userData);
    }
}

void DelayedCallManager::CancelCallDelayed(PPtr<Object> object, DelayedCall* call, ShouldCancelCall* shouldCancel,
                                           void* cancelUserData)
{
    CancelMatching(object.GetInstanceID(), [=](const Callback& entry) {
        return entry.call == call && (shouldCancel == nullptr || shouldCancel(entry.userData, cancelUserData));
    });
}

void DelayedCallManager::CancelCallDelayed2(PPtr<Object> object, DelayedCall* call1, DelayedCall* call2)
{
    CancelMatching(object.GetInstanceID(), [=](const Callback& entry) {
        return entry.call == call1 || entry.call == call2;
    });
}

bool DelayedCallManager::HasDelayedCall(PPtr<Object> object, DelayedCall* call, ShouldCancelCall* shouldCancel,
                                        void* cancelUserData) const
{
    const ObjectEntries* entries = EntriesOf(object.GetInstanceID());
    if (entries == nullptr)
        return false;
    for (size_t i = 0; i < entries->size(); ++i)
    {
        const Callback& entry = *(*entries)[i];
        if (entry.call == call && (shouldCancel == nullptr || shouldCancel(entry.userData, cancelUserData)))
            return true;
    }
    return false;
}

void DelayedCallManager::ClearAll()
{
    // The calls made here (destroying objects at shut-down) reach code that cancels and
    // registers delayed calls. Walking the live set while that happens would invalidate the
    // walk, so the entries are taken out first: cancels then find nothing (each entry's clean-up
    // runs exactly once, below), and entries registered meanwhile are dropped with their
    // clean-ups after the walk.
    Container entries;
    TakeAllEntries(entries);

    for (Container::iterator it = entries.begin(); it != entries.end(); ++it)
    {
        if ((it->mode & kRunOnClearAll) == 0)
            continue;
        // Looked up just before each call: an earlier call may have destroyed this object.
        if (Object* object = Object::IDToPointer(it->object.GetInstanceID()))
            it->call(object, it->userData);
    }
    for (Container::iterator it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->cleanup != nullptr)
            it->cleanup(it->userData);
    }
    entries.clear();

    while (!m_CallObjects.empty())
    {
        Container late;
        TakeAllEntries(late);
        for (Container::iterator it = late.begin(); it != late.end(); ++it)
        {
            if (it->cleanup != nullptr)
                it->cleanup(it->userData);
        }
    }
}

void DelayedCallManager::MainThreadCleanup()
{
    ClearAll();
    Super::MainThreadCleanup();
}

void CallDelayed(DelayedCallManager::DelayedCall* call, PPtr<Object> object, float delay, void* userData, float repeatRate,
                 DelayedCallManager::CleanupUserData* cleanup, int mode)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
    {
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    manager->CallDelayed(call, object, delay, userData, repeatRate, cleanup, mode);
}

void DelayedDestroyCallback(Object* object, void* /*userData*/)
{
    DestroyObjectHighLevel(object, false);
}

void DestroyObjectDelayed(Object* object, float delay)
{
    const int mode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate |
                     DelayedCallManager::kRunOnClearAll;
    CallDelayed(&DelayedDestroyCallback, PPtr<Object>(object), delay, nullptr, 0.0f, nullptr, mode);
}
