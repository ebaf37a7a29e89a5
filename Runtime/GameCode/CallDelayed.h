#pragma once

#include <set>
#include <unordered_map>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/memory_pool.h"

// The clocks delayed calls are timed against: the time manager's fixed, dynamic and active
// current times (seconds) and its frame count. The time manager installs them when it is
// created and removes them when it goes; while none are installed every clock reads 0, so calls
// registered then are due at their delay and the frame condition compares against frame 0.
//
// Installed and removed on the main thread; read only by the delayed-call manager (main thread).
struct DelayedCallClock
{
    double (*getFixedTime)();
    double (*getDynamicTime)();
    double (*getActiveTime)();
    int (*getFrameCount)();
};

// Null removes them. Any member may be null (that clock reads 0).
void SetDelayedCallClock(const DelayedCallClock* clock);
const DelayedCallClock* GetDelayedCallClock();

// Runs a function on an object later: after a delay, repeatedly at a rate, in chosen passes of
// the frame, not before the next frame when asked. A call is bound to its object by instance id;
// when the object is gone at the due time the call is dropped and only its clean-up runs, so
// user data never leaks.
//
// The global instance lives in manager-context slot 8. Main thread only; the calls it makes may
// register, cancel and run further delayed calls, destroy objects, and clear the manager.
class DelayedCallManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(DelayedCallManager, GlobalGameManager)

public:
    // Bits of the mode: which passes of Update(passBits) may run a call, and extra conditions.
    enum DelayedCallMode
    {
        kRunFixedFrameRate = 1 << 0,    // Update(1); registration is timed on the fixed clock
        kRunDynamicFrameRate = 1 << 1,  // Update(2); timed on the dynamic clock (the earlier of two)
        kRunStartupFrame = 1 << 2,      // Update(4), once per frame after input
        kWaitForNextFrame = 1 << 3,     // never in the frame of registration (or of the last run)
        kAfterLoadingCompleted = 1 << 4,// Update(16), after a scene finished loading
        kEndOfFrame = 1 << 5,           // Update(32), when the frame is complete
        kRunOnClearAll = 1 << 6,        // also made by ClearAll when the object still exists
    };

    typedef void DelayedCall(Object* object, void* userData);
    typedef void CleanupUserData(void* userData);
    typedef bool ShouldCancelCall(void* callUserData, void* cancelUserData);

    struct Callback
    {
        double time;              // due time on the registration's clock (seconds)
        int frame;                // earliest frame that may run it; -1: no condition
        float repeatRate;         // added to the due time after each run of a repeating call
        bool repeat;              // repeatRate != 0
        void* userData;           // passed to the call and to the clean-up
        DelayedCall* call;
        CleanupUserData* cleanup; // may be null
        PPtr<Object> object;
        int mode;                 // DelayedCallMode bits
        int timeStamp;            // the manager's time stamp at registration

        // Due time only: entries with equal times keep the order they were inserted in.
        bool operator<(const Callback& other) const { return time < other.time; }
    };

    // Nodes come from the process-wide fixed-block pool of their size ("mempoolalloc", 32768-byte
    // bubbles, PoolAlloc). On this 64-bit build a node is the tree's 32-byte link header plus the
    // 64-byte Callback: 96-byte blocks.
    typedef std::multiset<Callback, std::less<Callback>, memory_pool<Callback>> Container;

    DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // Runs the due calls whose mode shares a bit with passBits (see the .cpp for the exact walk).
    virtual void Update(int passBits);

    // Registers a call (see CallDelayed) and returns the entry.
    Container::iterator CallDelayed(DelayedCall* call, PPtr<Object> object, float delay, void* userData,
                                    float repeatRate, CleanupUserData* cleanup, int mode);

    // Removes every entry of the object with this call (and, when a match function is given, for
    // which it returns true); each removed entry's clean-up runs after it left the set.
    void CancelCallDelayed(PPtr<Object> object, DelayedCall* call, ShouldCancelCall* shouldCancel = nullptr,
                           void* cancelUserData = nullptr);
    // The same for either of two calls.
    void CancelCallDelayed2(PPtr<Object> object, DelayedCall* call1, DelayedCall* call2);
    bool HasDelayedCall(PPtr<Object> object, DelayedCall* call, ShouldCancelCall* shouldCancel = nullptr,
                        void* cancelUserData = nullptr) const;

    // Makes the calls marked kRunOnClearAll whose objects exist, runs every clean-up, empties the
    // set. Calls registered while it runs get their clean-ups and are dropped as well.
    void ClearAll();

    // ClearAll, then the game manager's clean-up (empties the context slot).
    void MainThreadCleanup() override;

    size_t GetCallCount() const { return m_CallObjects.size(); }
    int GetTimeStamp() const { return m_TimeStamp; }
    const Container& GetCalls() const { return m_CallObjects; }

protected:
    ~DelayedCallManager() override;

private:
    // One object's entries in the set's order. Deactivating a behaviour cancels its calls, so a
    // cancel must cost what the object has pending, not what the whole set holds.
    typedef std::vector<Container::iterator> ObjectEntries;
    typedef std::unordered_map<int, ObjectEntries> ObjectIndex;

    // Inserts into the set (after the entries with the same due time) and into the object's list.
    Container::iterator InsertEntry(const Callback& callback);
    // Erases one entry, first moving the update's next iterator past it when it points at it.
    void EraseEntry(Container::iterator it);
    void UnindexEntry(Container::iterator it);
    // The object's entries, or null when it has none.
    const ObjectEntries* EntriesOf(int instanceID) const;
    // Empties the set and the index together (the nodes go with the set).
    void TakeAllEntries(Container& into);
    // Removes every entry of `object` that `matches` accepts, then runs their clean-ups.
    template<class Matcher>
    void CancelMatching(int instanceID, Matcher matches);

    Container m_CallObjects;
    Container::iterator m_NextIterator;
    int m_TimeStamp;
    // Lists left empty stay for the object's next call (a coroutine waits anew every frame) until
    // there are more of them than lists in use; then they are dropped in one sweep.
    ObjectIndex m_ByObject;
    size_t m_EmptyLists = 0;
};

// The manager in context slot 8: the reference for callers that know it is loaded, the pointer
// (null when it is not) for everyone else.
DECLARE_MANAGER_ACCESSORS(DelayedCallManager)

// Registers a call on the global manager. delay and repeatRate are seconds; mode is a set of
// DelayedCallManager::DelayedCallMode bits. Without a manager (before the global managers are
// loaded, after shut-down) the call can never run: it is dropped and its clean-up runs at once.
void CallDelayed(DelayedCallManager::DelayedCall* call, PPtr<Object> object, float delay = 0.0f,
                 void* userData = nullptr, float repeatRate = 0.0f,
                 DelayedCallManager::CleanupUserData* cleanup = nullptr,
                 int mode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate);

// Destroys the object (DestroyObjectHighLevel) in the first fixed-step or dynamic pass at which
// `delay` seconds have passed; clearing the manager before that destroys it then. Null registers
// an entry for instance id 0, which is dropped at its due time.
void DestroyObjectDelayed(Object* object, float delay = 0.0f);
void DelayedDestroyCallback(Object* object, void* userData);
