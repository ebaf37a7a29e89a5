/*
 * Checks the manager of delayed calls: registration, the passes that run due entries, cancelling,
 * clearing and the delayed destruction of objects. Tests register a callback with a target and
 * user data, set the static TestClock and call Update with a mask of pass bits. The callbacks
 * write "call:", "other:" and "cleanup:" words to the shared journal, whose order is then
 * compared. Entries are kept by due time and, at equal times, by registration. An entry's clean-up
 * runs once when the entry leaves for good, whether it ran, was cancelled, was cleared or lost its
 * target.
 */
#include "Runtime/GameCode/Tests/GameCodeTestSupport.h"

#include <memory>
#include <set>

#include "Runtime/BaseClasses/GameObjectUtility.h"

typedef std::vector<std::string> Words;
typedef DelayedCallManager DCM;

namespace
{
// User data of the test calls: a word for the journal and optional actions. Entries a test
// leaves registered are cleared when the fixture tears the manager down, after the test's
// locals are gone, so the calls and clean-ups ignore data that no longer lives.
struct CallData;
// The set sits inside a function so that it is constructed before the first CallData enters
// itself.
std::set<const void*>& LiveCallData()
{
    static std::set<const void*> live;
    return live;
}

struct CallData
{
    explicit CallData(const char* w) : word(w) { LiveCallData().insert(this); }
    ~CallData() { LiveCallData().erase(this); }
    // The manager and the live set both know a CallData by its address. A default copy would have
    // an address that never entered the set, and callbacks would ignore it.
    CallData(const CallData&) = delete;
    CallData& operator=(const CallData&) = delete;

    // Compares the address and never reads through it, so a dangling pointer may be passed. Null
    // is never in the set and gives false.
    static bool IsLive(const void* data) { return LiveCallData().count(data) != 0; }

    std::string word;
    std::function<void(Object*)> action;
    // A count and not a flag, so that tests can tell one clean-up from two.
    int cleanups = 0;
};

// Writes its word before it runs the action, so whatever the action causes, such as the clean-up
// of a cancelled entry, stands behind it in the journal. Registrations with null user data return
// at the first check and leave no word.
void RecordCall(Object* object, void* userData)
{
    if (!CallData::IsLive(userData))
        return;
    CallData* data = static_cast<CallData*>(userData);
    TestJournal().push_back("call:" + data->word);
    if (data->action)
        data->action(object);
}

// Differs from RecordCall in its address and its prefix, which lets tests show that a cancel
// matches the function as well as the target.
void OtherCall(Object*, void* userData)
{
    if (!CallData::IsLive(userData))
        return;
    TestJournal().push_back("other:" + static_cast<CallData*>(userData)->word);
}

void CountCleanup(void* userData)
{
    if (!CallData::IsLive(userData))
        return;
    CallData* data = static_cast<CallData*>(userData);
    ++data->cleanups;
    TestJournal().push_back("cleanup:" + data->word);
}

// The two arguments have different types: the first is the entry's CallData, the second the
// std::string handed to the cancel or the question. There is no live check, so each entry compared
// must still have its CallData.
bool MatchWord(void* callUserData, void* cancelUserData)
{
    return static_cast<CallData*>(callUserData)->word == *static_cast<std::string*>(cancelUserData);
}
}

class CallDelayedTest : public GameCodeTest
{
protected:
    TestNamedAsset& MakeTarget()
    {
        return *CreateObjectFromCode<TestNamedAsset>();
    }

    // Passes the address of data on to the manager, which makes no copy of it. A repeat rate of 0
    // makes a call that runs once. CountCleanup is always attached, so an entry that leaves while
    // its data lives is journalled and counted.
    void Register(CallData& data, Object& target, float delay, int mode, float repeatRate = 0.0f)
    {
        m_DelayedCalls->CallDelayed(&RecordCall, PPtr<Object>(&target), delay, &data, repeatRate, &CountCleanup, mode);
    }

    // Returns a copy of the whole journal of one pass. Tests that care about calls only write
    // (Run(2), Journal("call:")): the comma runs the pass first and then filters what it left
    // behind.
    Words Run(int passBits)
    {
        TestJournal().clear();
        m_DelayedCalls->Update(passBits);
        return TestJournal();
    }
};

// --- registration ------------------------------------------------------------------------------

struct BaseTimeCase
{
    const char* name;
    int mode;
    double expectedTime;  // with fixed 10, dynamic 20, active 30 and delay 1.5
};

class CallDelayedBaseTime : public CallDelayedTest, public ::testing::WithParamInterface<BaseTimeCase> {};

TEST_P(CallDelayedBaseTime, DueTimeIsTheDelayOnTheModesClock)
{
    // Three different readings, so the due time alone tells which clock was used.
    TestClock::fixedTime = 10.0;
    TestClock::dynamicTime = 20.0;
    TestClock::activeTime = 30.0;
    TestNamedAsset& target = MakeTarget();
    DCM::Container::iterator it = m_DelayedCalls->CallDelayed(&RecordCall, PPtr<Object>(&target), 1.5f, nullptr, 0.0f,
                                                              nullptr, GetParam().mode);
    // 1.5f has an exact binary form, so the sum is exact, for example 10 + 1.5 = 11.5.
    EXPECT_DOUBLE_EQ(GetParam().expectedTime, it->time);
}

// Fixed and dynamic together take the smaller clock: min(10, 20) + 1.5 = 11.5. The last three
// modes hold neither of those two bits and fall to the active clock: 30 + 1.5 = 31.5.
INSTANTIATE_TEST_SUITE_P(Modes, CallDelayedBaseTime,
    ::testing::Values(BaseTimeCase{"Fixed", DCM::kRunFixedFrameRate, 11.5},
                      BaseTimeCase{"Dynamic", DCM::kRunDynamicFrameRate, 21.5},
                      BaseTimeCase{"FixedAndDynamicTakesTheEarlier", DCM::kRunFixedFrameRate | DCM::kRunDynamicFrameRate, 11.5},
                      BaseTimeCase{"StartupFrameUsesActive", DCM::kRunStartupFrame, 31.5},
                      BaseTimeCase{"EndOfFrameUsesActive", DCM::kEndOfFrame, 31.5},
                      BaseTimeCase{"AfterLoadUsesActive", DCM::kAfterLoadingCompleted, 31.5}),
    [](const ::testing::TestParamInfo<BaseTimeCase>& info) { return std::string(info.param.name); });

TEST_F(CallDelayedTest, RegistrationRecordsFrameRepeatAndTimeStamp)
{
    TestClock::frameCount = 7;
    TestNamedAsset& target = MakeTarget();
    DCM::Container::iterator held = m_DelayedCalls->CallDelayed(&RecordCall, PPtr<Object>(&target), 0.0f, nullptr, 0.5f,
                                                                nullptr, DCM::kRunDynamicFrameRate | DCM::kWaitForNextFrame);
    // Registered in frame 7 with the wait bit, so frame 8 is the first in which it may run.
    EXPECT_EQ(8, held->frame);
    EXPECT_TRUE(held->repeat);
    EXPECT_FLOAT_EQ(0.5f, held->repeatRate);
    EXPECT_EQ(0, held->timeStamp);
    DCM::Container::iterator free = m_DelayedCalls->CallDelayed(&RecordCall, PPtr<Object>(&target), 0.0f, nullptr, 0.0f,
                                                                nullptr, DCM::kRunDynamicFrameRate);
    // -1 marks an entry that is not held to a frame.
    EXPECT_EQ(-1, free->frame);
    EXPECT_FALSE(free->repeat);
}

// The node a multiset of T allocates, as the standard library defines it: the element type
// the container rebinds its allocator to, seen by an allocator that records its size and the
// fixed-block pool memory_pool hands out for that size.
size_t g_ProbedNodeSize = 0;
// A function pointer, because the node size is a template argument that is known only inside the
// probe; the test has it as a run-time value and could not name the pool with it.
MemoryPool& (*g_ProbedNodePool)() = nullptr;

// The container rebinds this allocator from the record to its own node type, so allocate is
// instantiated with T as the node. The findings go to globals because the container works on
// rebound copies that the test cannot reach.
template<class T>
struct NodeSizeProbe
{
    typedef T value_type;
    NodeSizeProbe() noexcept = default;
    template<class U>
    NodeSizeProbe(const NodeSizeProbe<U>&) noexcept {}
    T* allocate(size_t count)
    {
        // Nodes are requested one at a time, so array requests are ignored. The last single
        // request wins, and after an insert that is the node's.
        if (count == 1)
        {
            g_ProbedNodeSize = sizeof(T);
            g_ProbedNodePool = &memory_pool_impl<sizeof(T)>::GetPool;
        }
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* p, size_t count) noexcept { std::allocator<T>().deallocate(p, count); }
    // The probe has no state, so memory from one copy may be freed through another, and any two
    // compare equal.
    template<class U>
    bool operator==(const NodeSizeProbe<U>&) const noexcept { return true; }
    template<class U>
    bool operator!=(const NodeSizeProbe<U>&) const noexcept { return false; }
};

// The insert is what makes the container ask for a node. The probe set is gone on return, but the
// size and the pool function stay in the globals, so this has to run before g_ProbedNodePool is
// used.
size_t MultisetNodeSize()
{
    std::multiset<DCM::Callback, std::less<DCM::Callback>, NodeSizeProbe<DCM::Callback>> probe;
    probe.insert(DCM::Callback{});
    return g_ProbedNodeSize;
}

TEST_F(CallDelayedTest, EntriesComeFromTheFixedBlockPoolOfTheirNodeSize)
{
    // The record itself: due time, frame, repeat rate and flag, user data, call, clean-up,
    // target, mode and time stamp on this 64-bit build.
    EXPECT_EQ(64u, sizeof(DCM::Callback));
    // Whatever node the library wraps the record in, the manager's entries come from the pool
    // of exactly that size: one block per entry, no rounding to another pool.
    const size_t nodeSize = MultisetNodeSize();
    ASSERT_GE(nodeSize, sizeof(DCM::Callback));
    // The link header is at most a colour word and three links.
    EXPECT_LE(nodeSize, sizeof(DCM::Callback) + 4 * sizeof(void*));
    // With 8-byte pointers the limit just checked is 64 + 32 = 96 bytes. The registration below
    // makes the manager take a block, without which the pool might still be empty.
    TestNamedAsset& target = MakeTarget();
    CallData data{"a"};
    Register(data, target, 1.0f, DCM::kRunDynamicFrameRate);
    ASSERT_NE(nullptr, g_ProbedNodePool);
    MemoryPool& pool = g_ProbedNodePool();
    EXPECT_EQ(nodeSize, pool.GetBlockSize());
    EXPECT_EQ(32768u, pool.GetBubbleSize());
    EXPECT_GE(pool.GetBubbleCount(), 1u);
}

// --- which pass runs what ------------------------------------------------------------------------

struct PassCase
{
    const char* name;
    int mode;
    int pass;
    bool runs;
};

class CallDelayedPasses : public CallDelayedTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(CallDelayedPasses, ACallRunsOnlyInPassesSharingAModeBit)
{
    const PassCase& c = GetParam();
    TestNamedAsset& target = MakeTarget();
    CallData data{"x"};
    Register(data, target, 0.0f, c.mode);
    // The delay is 0 and the clock stands at 1, so the entry is due in every case and the mode
    // bits alone decide.
    TestClock::SetAll(1.0);
    Words ran = Run(c.pass);
    const Words expected = c.runs ? Words{"call:x", "cleanup:x"} : Words{};
    EXPECT_EQ(expected, ran);
    // A call that ran once is gone, clean-up included; one whose pass did not match stays
    // registered and is not cleaned up.
    EXPECT_EQ(c.runs ? 0u : 1u, m_DelayedCalls->GetCallCount());
}

// A call runs when mode & pass is not zero: 3 & 1 = 1 runs, 3 & 4 = 0 does not. 0x43 is 64 + 2 +
// 1, so it meets pass 2 but not pass 32.
INSTANTIATE_TEST_SUITE_P(Passes, CallDelayedPasses,
    ::testing::Values(PassCase{"InvokeInFixedStep", 3, 1, true},
                      PassCase{"InvokeAfterUpdate", 3, 2, true},
                      PassCase{"InvokeNotAtStartOfFrame", 3, 4, false},
                      PassCase{"StartCallAtStartOfFrame", 7, 4, true},
                      PassCase{"FixedOnlyNotInDynamicPass", 1, 2, false},
                      PassCase{"EndOfFrameOnlyAtEndOfFrame", 32, 32, true},
                      PassCase{"EndOfFrameNotAfterUpdate", 32, 2, false},
                      PassCase{"AfterSceneLoad", 16, 16, true},
                      PassCase{"DestroyDelayedInDynamicPass", 0x43, 2, true},
                      PassCase{"DestroyDelayedNotAtEndOfFrame", 0x43, 32, false}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST_F(CallDelayedTest, PassStopsAtTheFirstEntryNotYetDue)
{
    TestNamedAsset& target = MakeTarget();
    CallData early{"early"}, late{"late"};
    // The later call is registered first, so that running in registration order would fail.
    Register(late, target, 5.0f, DCM::kRunDynamicFrameRate);
    Register(early, target, 1.0f, DCM::kRunDynamicFrameRate);
    TestClock::SetAll(2.0);
    EXPECT_EQ((Words{"call:early", "cleanup:early"}), Run(2));
    TestClock::SetAll(4.999);
    EXPECT_EQ(Words{}, Run(2));
    // The due time is inclusive: 4.999 left the entry waiting, a clock of exactly 5.0 runs it.
    TestClock::SetAll(5.0);
    EXPECT_EQ((Words{"call:late", "cleanup:late"}), Run(2));
}

TEST_F(CallDelayedTest, CallsWithTheSameDueTimeRunInRegistrationOrder)
{
    TestNamedAsset& target = MakeTarget();
    CallData a{"a"}, b{"b"}, c{"c"}, d{"d"};
    Register(a, target, 1.0f, DCM::kRunDynamicFrameRate);
    Register(b, target, 1.0f, DCM::kRunDynamicFrameRate);
    // Registered third but due at 0.5, so it runs first; c comes after it in registration yet
    // still lines up behind a and b.
    Register(d, target, 0.5f, DCM::kRunDynamicFrameRate);
    Register(c, target, 1.0f, DCM::kRunDynamicFrameRate);
    TestClock::SetAll(1.0);
    Run(2);
    EXPECT_EQ((Words{"d", "a", "b", "c"}), Journal("call:"));
}

TEST_F(CallDelayedTest, CallRegisteredDuringAPassWaitsForTheNextPassOfTheSameFrame)
{
    TestNamedAsset& target = MakeTarget();
    CallData inner{"inner"};
    CallData outer{"outer"};
    // Runs while the clock reads 1.0, so inner is due at 1.0, at once. Its due time cannot hold it
    // back, so the pass itself has to leave out entries that are newer than its start.
    outer.action = [&](Object*) { Register(inner, target, 0.0f, DCM::kRunDynamicFrameRate); };
    Register(outer, target, 0.0f, DCM::kRunDynamicFrameRate);
    TestClock::SetAll(1.0);
    EXPECT_EQ((Words{"outer"}), (Run(2), Journal("call:")));
    // The pass after the late update, same frame and time.
    EXPECT_EQ((Words{"inner"}), (Run(2), Journal("call:")));
}

TEST_F(CallDelayedTest, WaitForNextFrameNeverRunsInTheFrameOfRegistration)
{
    TestClock::frameCount = 5;
    TestNamedAsset& target = MakeTarget();
    CallData data{"x"};
    // Held to frame 6. With the clock at 10 the call is long due, yet both passes of frame 5 pass
    // over it; only the frame count lets it go.
    Register(data, target, 0.0f, DCM::kRunDynamicFrameRate | DCM::kWaitForNextFrame);
    TestClock::SetAll(10.0);
    EXPECT_EQ(Words{}, Run(2));
    EXPECT_EQ(Words{}, Run(2));
    TestClock::frameCount = 6;
    EXPECT_EQ((Words{"x"}), (Run(2), Journal("call:")));
}

TEST_F(CallDelayedTest, RepeatingCallRunsOncePerPassAndKeepsItsCadence)
{
    TestNamedAsset& target = MakeTarget();
    CallData data{"tick"};
    Register(data, target, 1.0f, DCM::kRunDynamicFrameRate, 0.5f);
    // Far too late: still only one run, and the next due time is the previous one plus the rate.
    TestClock::SetAll(10.0);
    EXPECT_EQ((Words{"call:tick"}), Run(2));
    ASSERT_EQ(1u, m_DelayedCalls->GetCallCount());
    // 1.0 + 0.5 and not 10.0 + 0.5: the cadence follows the planned times, not the time at which
    // the call really ran.
    EXPECT_DOUBLE_EQ(1.5, m_DelayedCalls->GetCalls().begin()->time);
    // The clock still reads 10, so the copy at 1.5 is due and this pass works off one more period.
    // A late call catches up by one step per pass here.
    EXPECT_EQ((Words{"call:tick"}), Run(2));
    EXPECT_DOUBLE_EQ(2.0, m_DelayedCalls->GetCalls().begin()->time);
    EXPECT_EQ(0, data.cleanups);  // a repeating call keeps its user data
}

// One run per pass holds for a repeating call only as long as no other entry stands between it and
// its new copy. Here one does, so callbacks must not count on a single run.
TEST_F(CallDelayedTest, RepeatingCopyLandingBehindTheNextEntryRunsAgainInTheSamePass)
{
    TestNamedAsset& target = MakeTarget();
    CallData tick{"tick"}, other{"other"};
    Register(tick, target, 1.0f, DCM::kRunDynamicFrameRate, 1.0f);   // 1, then 2
    Register(other, target, 1.5f, DCM::kRunDynamicFrameRate);        // 1.5
    TestClock::SetAll(2.5);
    Run(2);
    // tick at 1 re-inserted at 2, behind "other" at 1.5 and due: met again; its next copy (3)
    // is not due.
    EXPECT_EQ((Words{"tick", "other", "tick"}), Journal("call:"));
}

TEST_F(CallDelayedTest, RepeatingCallHeldToTheNextFrameAfterEachRun)
{
    TestClock::frameCount = 1;
    TestNamedAsset& target = MakeTarget();
    CallData data{"tick"};
    // The rate is so small that time never holds the call back here; only the frame spaces its
    // runs.
    Register(data, target, 0.0f, DCM::kRunDynamicFrameRate | DCM::kWaitForNextFrame, 0.001f);
    TestClock::SetAll(5.0);
    TestClock::frameCount = 2;
    EXPECT_EQ(1u, (Run(2), Journal("call:")).size());
    EXPECT_EQ(0u, (Run(2), Journal("call:")).size());  // same frame
    // The copy made in frame 2 was held to frame 3, so the wait bit works after every run and not
    // just after the registration.
    TestClock::frameCount = 3;
    EXPECT_EQ(1u, (Run(2), Journal("call:")).size());
}

TEST_F(CallDelayedTest, CallOfADestroyedObjectRunsOnlyItsCleanup)
{
    TestNamedAsset& target = MakeTarget();
    CallData data{"x"};
    Register(data, target, 0.0f, DCM::kRunDynamicFrameRate);
    // The entry outlives its target: Run clears the journal first, so "cleanup:x" can only come
    // from the pass. User data must still be given back, although there is nothing left to call.
    DestroySingleObject(&target);
    TestClock::SetAll(1.0);
    EXPECT_EQ((Words{"cleanup:x"}), Run(2));
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());
}

TEST_F(CallDelayedTest, CallThatDestroysTheNextEntrysObjectDropsThatEntry)
{
    TestNamedAsset& first = MakeTarget();
    TestNamedAsset& second = MakeTarget();
    CallData a{"a"}, b{"b"};
    // Both entries are due at the same time, so second dies just before the pass reaches b. A
    // target has to be looked up right before its call; checking all of them at the start of the
    // pass would be too early.
    a.action = [&](Object*) { DestroySingleObject(&second); };
    Register(a, first, 0.0f, DCM::kRunDynamicFrameRate);
    Register(b, second, 0.0f, DCM::kRunDynamicFrameRate);
    TestClock::SetAll(1.0);
    EXPECT_EQ((Words{"call:a", "cleanup:a", "cleanup:b"}), Run(2));
}

TEST_F(CallDelayedTest, CancellingTheEntryTheUpdateVisitsNextDoesNotDisturbThePass)
{
    TestNamedAsset& target = MakeTarget();
    TestNamedAsset& other = MakeTarget();
    CallData a{"a"}, b{"b"}, c{"c"};
    // b comes right after a, so this erases the entry the pass would visit next, and a remembered
    // position there would be dead. The clean-up of b runs inside the call of a and therefore
    // stands before "cleanup:a".
    a.action = [&](Object*) { m_DelayedCalls->CancelCallDelayed(PPtr<Object>(&other), &RecordCall); };
    Register(a, target, 0.0f, DCM::kRunDynamicFrameRate);
    Register(b, other, 0.0f, DCM::kRunDynamicFrameRate);
    Register(c, target, 0.0f, DCM::kRunDynamicFrameRate);
    TestClock::SetAll(1.0);
    EXPECT_EQ((Words{"call:a", "cleanup:b", "cleanup:a", "call:c", "cleanup:c"}), Run(2));
}

TEST_F(CallDelayedTest, CallMayClearTheWholeManager)
{
    TestNamedAsset& target = MakeTarget();
    CallData a{"a"}, b{"b"};
    // Empties the container under the running pass. The clean-up of b happens within the call and
    // that of a follows it, once each; the running entry is not cleaned up ahead of b, as due
    // order alone would have it.
    a.action = [&](Object*) { m_DelayedCalls->ClearAll(); };
    Register(a, target, 0.0f, DCM::kRunDynamicFrameRate);
    Register(b, target, 0.0f, DCM::kRunDynamicFrameRate);
    TestClock::SetAll(1.0);
    EXPECT_EQ((Words{"call:a", "cleanup:b", "cleanup:a"}), Run(2));
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());
}

// --- cancelling ---------------------------------------------------------------------------------

TEST_F(CallDelayedTest, CancelByObjectAndFunctionRemovesOnlyMatchingEntries)
{
    TestNamedAsset& target = MakeTarget();
    TestNamedAsset& other = MakeTarget();
    CallData a{"a"}, b{"b"}, c{"c"}, d{"d"};
    Register(a, target, 1.0f, DCM::kRunDynamicFrameRate);
    // A repeating entry. Its runs would never clean up the user data, but the cancel ends it for
    // good and does.
    Register(b, target, 2.0f, DCM::kRunDynamicFrameRate, 1.0f);
    Register(c, other, 1.0f, DCM::kRunDynamicFrameRate);
    // Same target but another function, so the cancel below must leave it; together with c on the
    // other object it makes the two entries that remain.
    m_DelayedCalls->CallDelayed(&OtherCall, PPtr<Object>(&target), 1.0f, &d, 0.0f, &CountCleanup, DCM::kRunDynamicFrameRate);

    EXPECT_TRUE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&target), &RecordCall));
    TestJournal().clear();
    m_DelayedCalls->CancelCallDelayed(PPtr<Object>(&target), &RecordCall);
    EXPECT_EQ((Words{"cleanup:a", "cleanup:b"}), TestJournal());
    EXPECT_FALSE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&target), &RecordCall));
    EXPECT_TRUE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&target), &OtherCall));
    EXPECT_TRUE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&other), &RecordCall));
    EXPECT_EQ(2u, m_DelayedCalls->GetCallCount());
}

TEST_F(CallDelayedTest, CancelWithAMatchFunctionRemovesOnlyTheEntriesItAccepts)
{
    TestNamedAsset& target = MakeTarget();
    CallData a{"a"}, b{"b"};
    Register(a, target, 1.0f, DCM::kRunDynamicFrameRate);
    Register(b, target, 1.0f, DCM::kRunDynamicFrameRate);
    // A local is enough, since the pointer is used only while the question or the cancel is
    // running.
    std::string wanted = "b";
    // The entries share target and function, so the user data is all that tells them apart.
    EXPECT_TRUE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&target), &RecordCall, &MatchWord, &wanted));
    m_DelayedCalls->CancelCallDelayed(PPtr<Object>(&target), &RecordCall, &MatchWord, &wanted);
    EXPECT_EQ(1, b.cleanups);
    EXPECT_EQ(0, a.cleanups);
    EXPECT_FALSE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&target), &RecordCall, &MatchWord, &wanted));
    TestClock::SetAll(1.0);
    EXPECT_EQ((Words{"a"}), (Run(2), Journal("call:")));
}

TEST_F(CallDelayedTest, CancelOfEitherOfTwoFunctions)
{
    TestNamedAsset& target = MakeTarget();
    CallData a{"a"}, b{"b"}, c{"c"};
    Register(a, target, 1.0f, DCM::kRunDynamicFrameRate);
    m_DelayedCalls->CallDelayed(&OtherCall, PPtr<Object>(&target), 1.0f, &b, 0.0f, &CountCleanup, DCM::kRunDynamicFrameRate);
    // A third function on the same target, to show that naming two functions does not sweep out
    // everything the object has.
    m_DelayedCalls->CallDelayed(&DelayedDestroyCallback, PPtr<Object>(&target), 1.0f, &c, 0.0f, &CountCleanup,
                                DCM::kRunDynamicFrameRate);
    m_DelayedCalls->CancelCallDelayed2(PPtr<Object>(&target), &RecordCall, &OtherCall);
    EXPECT_EQ(1, a.cleanups);
    EXPECT_EQ(1, b.cleanups);
    EXPECT_EQ(0, c.cleanups);
    EXPECT_EQ(1u, m_DelayedCalls->GetCallCount());
}

// The target's entries are spread among many other objects' and registered out of due order:
// the cancel takes exactly the target's, its clean-ups in due order (equal times in registration
// order), and the others still run in theirs.
TEST_F(CallDelayedTest, CancelOfOneObjectAmongManyTakesOnlyItsEntriesInDueOrder)
{
    TestNamedAsset& target = MakeTarget();
    std::vector<TestNamedAsset*> others;
    std::vector<std::unique_ptr<CallData>> otherData;
    for (int i = 0; i < 40; ++i)
    {
        others.push_back(&MakeTarget());
        otherData.push_back(std::make_unique<CallData>(("o" + std::to_string(i)).c_str()));
        // i % 7 gives seven due times from 0.5 to 1.1. Entries 0, 7, 14 and so on share one, and
        // the target's calls at 1.0 fall among the others.
        Register(*otherData.back(), *others.back(), 0.5f + 0.1f * (float)(i % 7), DCM::kRunDynamicFrameRate);
    }
    CallData late{"t3"}, firstAtOne{"t1a"}, middle{"t2"}, secondAtOne{"t1b"}, repeating{"tr"};
    Register(late, target, 3.0f, DCM::kRunDynamicFrameRate);
    Register(firstAtOne, target, 1.0f, DCM::kRunDynamicFrameRate);
    Register(middle, target, 2.0f, DCM::kRunDynamicFrameRate);
    Register(secondAtOne, target, 1.0f, DCM::kRunDynamicFrameRate);
    // Run once before the cancel: its re-inserted copy is due at 1.5.
    Register(repeating, target, 0.0f, DCM::kRunFixedFrameRate, 1.5f);
    TestClock::SetAll(0.0);
    // At time 0 and in pass 1 only "tr" can run. Its copy lands at 1.5, which is why its clean-up
    // is expected between t1b at 1.0 and t2 at 2.0.
    EXPECT_EQ((Words{"call:tr"}), Run(1));

    TestJournal().clear();
    m_DelayedCalls->CancelCallDelayed(PPtr<Object>(&target), &RecordCall);
    EXPECT_EQ((Words{"cleanup:t1a", "cleanup:t1b", "cleanup:tr", "cleanup:t2", "cleanup:t3"}), TestJournal());
    EXPECT_FALSE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&target), &RecordCall));
    ASSERT_EQ(40u, m_DelayedCalls->GetCallCount());

    Words expected;
    // Rebuilds due order: step 0 gives o0, o7 to o35, all due at 0.5, step 1 gives o1, o8 to o36,
    // and so on. Within a step the order is that of registration.
    for (int step = 0; step < 7; ++step)
        for (int i = step; i < 40; i += 7)
            expected.push_back("o" + std::to_string(i));
    TestClock::SetAll(10.0);
    EXPECT_EQ(expected, (Run(2), Journal("call:")));
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());
}

// More entries of one object than a cancel gathers in place: all go, clean-ups in due order.
TEST_F(CallDelayedTest, CancelOfManyEntriesOfOneObjectRunsEveryCleanupInDueOrder)
{
    TestNamedAsset& target = MakeTarget();
    std::vector<std::unique_ptr<CallData>> data;
    for (int i = 0; i < 20; ++i)
    {
        // The first round makes e19, due at 19, and the last e0, due at 0. Registration runs
        // exactly against due order, so clean-ups in plain registration order would come out
        // reversed.
        data.push_back(std::make_unique<CallData>(("e" + std::to_string(19 - i)).c_str()));
        Register(*data.back(), target, (float)(19 - i), DCM::kRunDynamicFrameRate);
    }
    Words expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back("cleanup:e" + std::to_string(i));
    TestJournal().clear();
    m_DelayedCalls->CancelCallDelayed(PPtr<Object>(&target), &RecordCall);
    EXPECT_EQ(expected, TestJournal());
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());
}

// Objects whose every entry went (many of them, so that their emptied lists are swept out), a
// repeating call moved on by passes, and a manager cleared and used again: cancels and questions
// still find exactly what is pending.
TEST_F(CallDelayedTest, CancelFindsWhatIsPendingAfterSweepsRepeatsAndClear)
{
    std::vector<std::unique_ptr<CallData>> gone;
    // Every round uses a new object with a single entry, so each cancel leaves behind an object
    // that has nothing pending.
    for (int i = 0; i < 300; ++i)
    {
        TestNamedAsset& passing = MakeTarget();
        // Kept in the vector so that the data still lives when the cancel below runs its clean-up.
        gone.push_back(std::make_unique<CallData>("gone"));
        Register(*gone.back(), passing, 1.0f, DCM::kRunDynamicFrameRate);
        m_DelayedCalls->CancelCallDelayed(PPtr<Object>(&passing), &RecordCall);
        EXPECT_FALSE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&passing), &RecordCall));
    }
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());

    TestNamedAsset& target = MakeTarget();
    CallData tick{"tick"}, once{"once"};
    Register(tick, target, 1.0f, DCM::kRunDynamicFrameRate, 1.0f);
    Register(once, target, 5.0f, DCM::kRunDynamicFrameRate);
    // tick is due at 1, 2 and 3 and runs once in each pass. Every run replaces its entry by a
    // copy, which the later cancel has to find.
    for (int pass = 1; pass <= 3; ++pass)
    {
        TestClock::SetAll((double)pass);
        EXPECT_EQ((Words{"call:tick"}), Run(2));
    }
    EXPECT_TRUE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&target), &RecordCall));
    TestJournal().clear();
    m_DelayedCalls->CancelCallDelayed(PPtr<Object>(&target), &RecordCall);
    // After the third pass tick waits at 4 and once at 5, so the clean-up of tick comes first.
    EXPECT_EQ((Words{"cleanup:tick", "cleanup:once"}), TestJournal());
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());

    CallData before{"before"}, after{"after"};
    Register(before, target, 1.0f, DCM::kRunDynamicFrameRate);
    // The entry lacks the mark for running at a clear, so it is cleaned up without a call.
    m_DelayedCalls->ClearAll();
    EXPECT_EQ(1, before.cleanups);
    EXPECT_FALSE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&target), &RecordCall));
    Register(after, target, 1.0f, DCM::kRunDynamicFrameRate);
    EXPECT_TRUE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&target), &RecordCall));
    m_DelayedCalls->CancelCallDelayed(PPtr<Object>(&target), &RecordCall);
    EXPECT_EQ(1, after.cleanups);
    // Still 1: the cancel found the new entry only, and nothing kept from before the clear led it
    // to the old one.
    EXPECT_EQ(1, before.cleanups);
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());
}

TEST_F(CallDelayedTest, CleanupThatCancelsAnotherEntryIsSafe)
{
    TestNamedAsset& target = MakeTarget();
    TestNamedAsset& other = MakeTarget();
    CallData b{"b"};
    Register(b, other, 1.0f, DCM::kRunDynamicFrameRate);
    // Statics, because the clean-up is passed as a plain function pointer and a lambda that
    // captures does not convert to one.
    static DelayedCallManager* s_Manager;
    static TestNamedAsset* s_Other;
    s_Manager = m_DelayedCalls;
    s_Other = &other;
    auto cancellingCleanup = [](void*) {
        TestJournal().push_back("cancelling");
        s_Manager->CancelCallDelayed(PPtr<Object>(s_Other), &RecordCall);
    };
    m_DelayedCalls->CallDelayed(&RecordCall, PPtr<Object>(&target), 1.0f, nullptr, 0.0f, cancellingCleanup,
                                DCM::kRunDynamicFrameRate);
    TestJournal().clear();
    // The outer cancel is still at work when its clean-up starts a second one on the same manager.
    // Any position it held into the entries could be dead afterwards, so it must not lean on one
    // across a clean-up.
    m_DelayedCalls->CancelCallDelayed(PPtr<Object>(&target), &RecordCall);
    EXPECT_EQ((Words{"cancelling", "cleanup:b"}), TestJournal());
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());
}

// --- clearing -----------------------------------------------------------------------------------

TEST_F(CallDelayedTest, ClearAllMakesMarkedCallsOfLiveObjectsThenEveryCleanup)
{
    TestNamedAsset& live = MakeTarget();
    TestNamedAsset& gone = MakeTarget();
    CallData marked{"marked"}, markedGone{"markedGone"}, plain{"plain"};
    // Due at 100 while the clock stays where it is: a marked call is made at the clear whatever
    // its due time.
    Register(marked, live, 100.0f, DCM::kRunDynamicFrameRate | DCM::kRunOnClearAll);
    Register(markedGone, gone, 50.0f, DCM::kRunDynamicFrameRate | DCM::kRunOnClearAll);
    Register(plain, live, 10.0f, DCM::kRunDynamicFrameRate);
    // The target is gone before the clear, so markedGone gets its clean-up but no call, mark or
    // not.
    DestroySingleObject(&gone);
    TestJournal().clear();
    // Two rounds: first the marked calls, then all the clean-ups by due time, 10, 50 and 100. A
    // marked call is therefore not cleaned up right after it ran, and "cleanup:marked" comes last.
    m_DelayedCalls->ClearAll();
    EXPECT_EQ((Words{"call:marked", "cleanup:plain", "cleanup:markedGone", "cleanup:marked"}), TestJournal());
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());
}

TEST_F(CallDelayedTest, ClearAllSurvivesCallsThatCancelAndRegister)
{
    TestNamedAsset& target = MakeTarget();
    TestNamedAsset& other = MakeTarget();
    CallData first{"first"}, second{"second"}, late{"late"};
    first.action = [&](Object*) {
        // This does not keep second from its call: the running clear already has it in hand, and
        // it is still called and then cleaned up exactly once.
        m_DelayedCalls->CancelCallDelayed(PPtr<Object>(&other), &RecordCall);
        // Registered from inside the clear and marked as well. Calling such entries too could keep
        // a clear going without end if each call registered another.
        Register(late, target, 0.0f, DCM::kRunDynamicFrameRate | DCM::kRunOnClearAll);
    };
    Register(first, target, 1.0f, DCM::kRunDynamicFrameRate | DCM::kRunOnClearAll);
    Register(second, other, 2.0f, DCM::kRunDynamicFrameRate | DCM::kRunOnClearAll);
    m_DelayedCalls->ClearAll();
    // Each clean-up exactly once; the entry registered during the clear is dropped, not called.
    EXPECT_EQ(1, first.cleanups);
    EXPECT_EQ(1, second.cleanups);
    EXPECT_EQ(1, late.cleanups);
    EXPECT_EQ((Words{"first", "second"}), Journal("call:"));
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());
}

TEST_F(CallDelayedTest, DestroyingTheManagerEmptiesItsSlotAndClearsItsCalls)
{
    TestNamedAsset& target = MakeTarget();
    CallData data{"x"};
    Register(data, target, 1.0f, DCM::kRunDynamicFrameRate);
    DestroySingleObject(m_DelayedCalls);
    // The fixture's pointer would dangle otherwise; this test is the one that destroyed the
    // manager.
    m_DelayedCalls = nullptr;
    EXPECT_EQ(nullptr, GetDelayedCallManagerPtr());
    EXPECT_EQ(1, data.cleanups);
    // Without a manager a call cannot run: its clean-up runs at once.
    CallData after{"after"};
    // The free function needs no manager pointer from its caller, so it can still be used here,
    // where the member calls of the other tests cannot.
    CallDelayed(&RecordCall, PPtr<Object>(&target), 0.0f, &after, 0.0f, &CountCleanup, DCM::kRunDynamicFrameRate);
    EXPECT_EQ(1, after.cleanups);
}

// --- delayed destruction ------------------------------------------------------------------------

TEST_F(CallDelayedTest, DestroyObjectDelayedDestroysOnceTheDelayHasPassed)
{
    Derud::GameObject& go = MakeGameObject("doomed");
    // Taken while the object lives. Asking for the pointer by ID later tells whether it still
    // exists without touching a reference that may be dead.
    const int id = go.GetInstanceID();
    TestClock::SetAll(3.0);
    // Due at 3.0 + 2.0 = 5.0 on the clock, so both passes at 4.9 leave the object alone.
    DestroyObjectDelayed(&go, 2.0f);
    TestClock::SetAll(4.9);
    m_DelayedCalls->Update(1);
    m_DelayedCalls->Update(2);
    EXPECT_NE(nullptr, Object::IDToPointer(id));
    // Not in the end-of-frame pass, even when due.
    TestClock::SetAll(5.0);
    m_DelayedCalls->Update(32);
    EXPECT_NE(nullptr, Object::IDToPointer(id));
    // Same clock as the end-of-frame pass just before, so the pass bit is the only difference that
    // lets the destruction happen.
    m_DelayedCalls->Update(1);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
}

TEST_F(CallDelayedTest, DestroyObjectDelayedRunsAtClearWhenTheDelayHasNotPassed)
{
    Derud::GameObject& go = MakeGameObject("doomed");
    TestBehaviour& b = AddBehaviour(go, "b");
    const int goID = go.GetInstanceID();
    const int behaviourID = b.GetInstanceID();
    DestroyObjectDelayed(&go, 2.0f);
    // The clock has not moved, so the delay is far from over. The destruction happens all the
    // same, and the behaviour goes together with its object.
    m_DelayedCalls->ClearAll();
    EXPECT_EQ(nullptr, Object::IDToPointer(goID));
    EXPECT_EQ(nullptr, Object::IDToPointer(behaviourID));
}

TEST_F(CallDelayedTest, DestroyObjectDelayedOfAComponentAndOfNull)
{
    Derud::GameObject& go = MakeGameObject("keeper");
    TestBehaviour& b = AddBehaviour(go, "b");
    const int behaviourID = b.GetInstanceID();
    DestroyObjectDelayed(&b, 0.0f);
    // A null object makes an entry like any other, hence the count of 2. The pass finds no target
    // for it and has nothing to destroy.
    DestroyObjectDelayed(nullptr, 0.0f);
    EXPECT_EQ(2u, m_DelayedCalls->GetCallCount());
    TestClock::SetAll(0.5);
    m_DelayedCalls->Update(2);
    EXPECT_EQ(nullptr, Object::IDToPointer(behaviourID));
    // Destroying a component leaves the game object that carried it in place.
    EXPECT_NE(nullptr, Object::IDToPointer(go.GetInstanceID()));
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());  // the null entry was dropped
}

TEST_F(CallDelayedTest, DelayedDestroyOfAnObjectAlreadyDestroyedIsDroppedQuietly)
{
    Derud::GameObject& go = MakeGameObject("twice");
    DestroyObjectDelayed(&go, 1.0f);
    // The first destruction does not wait for the pending one, whose entry now names an object
    // that is gone. The pass has to drop it without a second destruction.
    DestroyObjectHighLevel(&go);
    TestClock::SetAll(2.0);
    m_DelayedCalls->Update(2);
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());
}
