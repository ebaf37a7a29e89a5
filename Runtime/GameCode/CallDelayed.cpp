#include "Runtime/GameCode/CallDelayed.h"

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
    // A multiset inserts an equal key after the equal ones already there.
    return m_CallObjects.insert(callback);
}

void DelayedCallManager::EraseEntry(Container::iterator it)
{
    if (m_NextIterator == it)
        ++m_NextIterator;
    m_CallObjects.erase(it);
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
            m_CallObjects.insert(copy);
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
    // Clean-ups run after the walk: a clean-up is foreign code and may itself cancel or add
    // entries, which must not happen under the walk's iterator.
    dynamic_array<PendingCleanup> cleanups(kMemTempAlloc);
    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end())
    {
        Container::iterator current = it++;
        if (current->object.GetInstanceID() != instanceID || !matches(*current))
            continue;
        if (current->cleanup != nullptr)
            cleanups.push_back(PendingCleanup{current->cleanup, current->userData});
        EraseEntry(current);
    }
    for (size_t i = 0; i < cleanups.size(); ++i)
        cleanups[i].cleanup(cleanups[i].userData);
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
    const int instanceID = object.GetInstanceID();
    for (Container::const_iterator it = m_CallObjects.begin(); it != m_CallObjects.end(); ++it)
    {
        if (it->object.GetInstanceID() == instanceID && it->call == call &&
            (shouldCancel == nullptr || shouldCancel(it->userData, cancelUserData)))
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
    entries.swap(m_CallObjects);
    m_NextIterator = m_CallObjects.end();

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
        late.swap(m_CallObjects);
        m_NextIterator = m_CallObjects.end();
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
