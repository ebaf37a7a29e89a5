/*
 * Checks which nodes a traversal reaches, in what order and at what weight, the topology hash it
 * leaves, and how script nodes differ from native ones in passing on calls and holding their
 * object. NamedPlayable nodes write each call to a shared log, so a test compares one list of
 * strings with the expected order. RunPass sets a traverser up as a prepare or a process pass and
 * starts it at the root. Script nodes talk to a fake host, which has to be installed before such a
 * node is made and stay until its handle is released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableScriptHost.h"
#include "Runtime/Director/Core/RecursivePlayableTraverser.h"

namespace
{
// Records the nodes the passes reach.
class NamedPlayable : public Playable
{
public:
    // The log is borrowed and must outlive the node.
    NamedPlayable(std::string nodeName, std::vector<std::string>* log) : name(std::move(nodeName)), m_Log(log) {}

    void PrepareFrame(const FrameData&, Playable*) override { m_Log->push_back("prepare " + name); }
    void Process(int, const FrameData&, DirectorPlayer*, void*) override { m_Log->push_back("process " + name); }
    void SetTime(double time) override
    {
        // Logged before the base call, which passes the time on to the inputs; the other way round
        // the log would list the leaves first.
        m_Log->push_back("time " + name);
        Playable::SetTime(time);
    }

    std::string name;

private:
    std::vector<std::string>* m_Log;
};

// Three nodes in a line, b feeding a and a feeding root. The log is declared first because the
// nodes keep its address, so it is also destroyed last.
struct Chain
{
    std::vector<std::string> log;
    NamedPlayable root{"root", &log};
    NamedPlayable a{"a", &log};
    NamedPlayable b{"b", &log};

    Chain()
    {
        Playable::Connect(&a, &root, 0, -1);
        Playable::Connect(&b, &a, 0, -1);
        // Starting from 1 at the root, a is reached at 0.5 and b at 0.5 * 0.5 = 0.25.
        root.SetInputWeight(0, 0.5f);
        a.SetInputWeight(0, 0.5f);
    }
};

// Pass a traverser to read its hash or thread flag after the run; otherwise a local one is used
// and dropped. The player is null, so nodes visited here must not use it.
void RunPass(Playable& root, bool prepare, RecursivePlayableTraverser* traverser = nullptr)
{
    RecursivePlayableTraverser local;
    RecursivePlayableTraverser& t = traverser != nullptr ? *traverser : local;
    t.visitor = prepare ? &RecursivePlayableTraverser::PrepareFrameVisitor : &RecursivePlayableTraverser::ProcessVisitor;
    // Only the prepare pass may enter a playing input at zero weight; the process pass stops
    // there.
    t.includePlayingAtZeroWeight = prepare;
    FrameData frame;
    t.Traverse(frame, &root, nullptr, nullptr, 0, nullptr, 1.0f);
}

TEST(PlayableTraversalTests, ProcessRunsParentsFirstOnPositiveAccumulatedWeightOnly)
{
    Chain chain;
    RunPass(chain.root, false);
    EXPECT_EQ((std::vector<std::string>{"process root", "process a", "process b"}), chain.log);

    chain.log.clear();
    // Cutting a off also cuts off b, although b's own slot weight is still 0.5.
    chain.root.SetInputWeight(0, 0.0f);
    RunPass(chain.root, false);
    EXPECT_EQ((std::vector<std::string>{"process root"}), chain.log);

    chain.log.clear();
    RunPass(chain.root, true);
    EXPECT_EQ((std::vector<std::string>{"prepare root"}), chain.log)
        << "a playing child at weight 0 is entered, but PrepareFrame needs positive accumulated weight";
}

// The visitors do not see the weight, so the product shows where it reaches 0: two tiny positive
// slot weights multiply below the float range and the grandchild is not processed.
TEST(PlayableTraversalTests, WeightsMultiplyAlongThePath)
{
    // In the second case a is reached at 1e-30, still positive, but b would get 1e-30 * 1e-30 =
    // 1e-60. The smallest positive float is about 1.4e-45, so that product becomes 0.
    struct Case
    {
        float slotWeight;
        std::vector<std::string> processed;
    } cases[] = {{0.5f, {"process root", "process a", "process b"}}, {1e-30f, {"process root", "process a"}}};
    for (const Case& c : cases)
    {
        // A new chain per case, so each starts with an empty log.
        Chain chain;
        chain.root.SetInputWeight(0, c.slotWeight);
        chain.a.SetInputWeight(0, c.slotWeight);
        RunPass(chain.root, false);
        EXPECT_EQ(c.processed, chain.log) << c.slotWeight;
    }
}

TEST(PlayableTraversalTests, PausedChildrenAtZeroWeightAreNotEnteredByThePreparePass)
{
    Chain chain;
    chain.root.SetInputWeight(0, 0.0f);
    // Being paused is what keeps a out: a playing input would be entered at weight 0, and the slot
    // holding b would then be hashed as well.
    chain.a.SetPlayState(kPlayStatePaused);
    RecursivePlayableTraverser traverser;
    RunPass(chain.root, true, &traverser);
    EXPECT_EQ((std::vector<std::string>{"prepare root"}), chain.log);
    // Hash positions count from 1, so the root's slot 0 is hashed at position 1.
    EXPECT_EQ(RecursivePlayableTraverser::SlotHash(&chain.a, 1), traverser.topologyHash)
        << "the skipped child's slot is still hashed, its own inputs are not reached";
}

TEST(PlayableTraversalTests, TopologyHashFollowsSlotOrderAndIgnoresEmptySlots)
{
    std::vector<std::string> log;
    NamedPlayable root{"root", &log};
    NamedPlayable x{"x", &log};
    NamedPlayable y{"y", &log};
    RecursivePlayableTraverser traverser;

    // Null inputs still make slots, giving the root two ports that contribute nothing to the hash.
    root.SetInputConnection(nullptr, -1);
    root.SetInputConnection(nullptr, -1);
    RunPass(root, true, &traverser);
    EXPECT_EQ(0u, traverser.topologyHash);

    root.SetInputConnection(&x, 0);
    root.SetInputConnection(&y, 1);
    RunPass(root, true, &traverser);
    const uint64_t forward = traverser.topologyHash;
    // Setting an occupied slot replaces its node. Until the next line y sits in both slots;
    // afterwards the same two nodes are there in swapped order.
    root.SetInputConnection(&y, 0);
    root.SetInputConnection(&x, 1);
    RunPass(root, true, &traverser);
    EXPECT_NE(forward, traverser.topologyHash);

    // The product wraps modulo 2^64. The position then says how many bits it is rotated left,
    // which is what makes the order of the slots count.
    const uint64_t product = (uint64_t)(uintptr_t)&x * RecursivePlayableTraverser::kTopologyHashFactor;
    EXPECT_EQ(product, RecursivePlayableTraverser::SlotHash(&x, 64));
    EXPECT_EQ((product << 1) | (product >> 63), RecursivePlayableTraverser::SlotHash(&x, 1));
    // The rotation does not start over after a full turn: position 64 gives the product back, but
    // 65 gives 0.
    EXPECT_EQ(0u, RecursivePlayableTraverser::SlotHash(&x, 65));
}

// Script objects are opaque handles the engine never dereferences; any distinct address will do.
ScriptingObject* FakeInstance()
{
    static char storage;
    return reinterpret_cast<ScriptingObject*>(&storage);
}

// A scripting side whose one class overrides only "ProcessFrame".
class ProcessOnlyHost : public PlayableScriptHost
{
public:
    // The same index for any class; HasOverride ignores it and answers by method alone.
    int16_t CacheScriptingMethodsForClass(ScriptingClass*) override { return 1; }
    bool HasOverride(int16_t, PlayableScriptMethod method) override { return method == kPlayableMethodProcessFrame; }
    ScriptingClass* GetClassOf(ScriptingObject*) override { return nullptr; }
    ScriptingObject* CreateInstance(ScriptingClass*) override { return nullptr; }
    // Strong and weak handles come from one counter, so handles minus freed is the number still
    // live. The first is 1, because 0 stands for no handle.
    ScriptingGCHandle TakeStrongHandle(ScriptingObject*) override { return ++handles; }
    ScriptingGCHandle TakeWeakHandle(ScriptingObject*) override { return ++handles; }
    ScriptingObject* GetHandleTarget(ScriptingGCHandle) override { return FakeInstance(); }
    void FreeHandle(ScriptingGCHandle) override { ++freed; }
    void ScheduleForInsertion(Playable*) override { ++inserted; }
    // The nodes in these tests are locals, so none may be queued for deletion.
    void ScheduleForDestruction(Playable*) override {}
    void InvokeFrameMethod(ScriptingObject*, int16_t, PlayableScriptMethod method, const ScriptFrameData& frame,
                           ScriptingObject*) override
    {
        calls.push_back(method);
        lastUpdateId = frame.updateId;
    }
    // Recorded although HasOverride denies this method, so that a call made regardless would show
    // up in the log of calls.
    void InvokeSetTime(ScriptingObject*, int16_t, float) override { calls.push_back(kPlayableMethodOnSetTime); }
    void InvokeSetPlayState(ScriptingObject*, int16_t, PlayState) override
    {
        calls.push_back(kPlayableMethodOnSetPlayState);
    }

    ScriptingGCHandle handles = 0;
    int freed = 0;
    int inserted = 0;
    int32_t lastUpdateId = -1;
    std::vector<PlayableScriptMethod> calls;
};

// The host is global. Declare this after the host and before any script node: the nodes are then
// destroyed first, the host is uninstalled next and its object goes last.
struct ScopedHost
{
    explicit ScopedHost(PlayableScriptHost* host) { SetPlayableScriptHost(host); }
    ~ScopedHost() { SetPlayableScriptHost(nullptr); }
};

TEST(PlayableTraversalTests, ScriptPlayableOverridingOnlyProcessFrameKeepsTimeAndStateFromItsInputs)
{
    ProcessOnlyHost host;
    ScopedHost scoped(&host);
    std::vector<std::string> log;
    Playable script(FakeInstance());
    NamedPlayable child{"child", &log};
    Playable::Connect(&child, &script, 0, -1);

    EXPECT_EQ(1, script.GetScriptMethodIndex());
    EXPECT_EQ(1, host.inserted);
    EXPECT_NE(0u, script.GetGCHandle());
    EXPECT_FALSE(script.IsMultithreadable());

    // The class has no override for time or play state, so the host is not called, and the inputs
    // are not told either; a native node would pass both on.
    script.SetTime(2.0);
    script.SetPlayState(kPlayStatePaused);
    EXPECT_EQ(kPlayStatePaused, script.GetPlayState()) << "the state itself is stored";
    EXPECT_EQ(kPlayStatePlaying, child.GetPlayState());
    EXPECT_TRUE(log.empty()) << "neither call reaches the input";
    EXPECT_TRUE(host.calls.empty());

    FrameData frame;
    frame.updateId = 7;
    script.Process(0, frame, nullptr, nullptr);
    // PrepareFrame has no override and must not reach the host, so the single recorded call is the
    // one from Process.
    script.PrepareFrame(frame, nullptr);
    ASSERT_EQ(1u, host.calls.size());
    EXPECT_EQ(kPlayableMethodProcessFrame, host.calls[0]);
    EXPECT_EQ(7, host.lastUpdateId);

    RecursivePlayableTraverser traverser;
    RunPass(script, true, &traverser);
    EXPECT_FALSE(traverser.multithreadable);

    // Releases the handle through the host, so it has to run while the host is still installed.
    script.DeallocateResources();
    EXPECT_EQ(0u, script.GetGCHandle());
    EXPECT_EQ(1, host.freed);
}

// The handle follows what can reach the node besides script code: a slot of another node or a
// player's hold keeps the object (strong), neither leaves it to the collector (weak). One handle
// is live at every step.
TEST(PlayableTraversalTests, AScriptNodeHoldsItsObjectStronglyWhileASlotNamesItOrAPlayerHoldsIt)
{
    ProcessOnlyHost host;
    ScopedHost scoped(&host);
    Playable script(FakeInstance());
    Playable parent;
    Playable other;
    // The steps run in order on the same nodes and each builds on the state left by the one
    // before, so they cannot be reordered or run alone.
    struct Step
    {
        const char* what;
        std::function<void()> action;
        bool strong;
    } steps[] = {
        {"made", [] {}, false},
        {"an input", [&] { Playable::Connect(&script, &parent, 0, -1); }, true},
        {"held by a player too", [&] { EXPECT_TRUE(script.AddPlayerHold()); }, true},
        {"disconnected, still held", [&] { Playable::Disconnect(&parent, 0); }, true},
        {"held twice", [&] { EXPECT_TRUE(script.AddPlayerHold()); }, true},
        {"one hold given back", [&] { script.RemovePlayerHold(); }, true},
        {"the last hold given back", [&] { script.RemovePlayerHold(); }, false},
        {"named by a slot again", [&] { parent.SetInputConnection(&script, 0); }, true},
        {"the slot takes another node", [&] { parent.SetInputConnection(&other, 0); }, false},
    };
    for (const Step& step : steps)
    {
        step.action();
        EXPECT_EQ(step.strong, script.HoldsInstanceStrongly()) << step.what;
        // A change of strength takes a new handle and frees the old one. After "made" one is taken
        // and none freed; after "an input" two are taken and one freed.
        EXPECT_EQ(host.handles - 1, host.freed) << step.what;
    }

    Playable engine;
    // The refused hold is not counted either, as the next check shows.
    EXPECT_FALSE(engine.AddPlayerHold()) << "a node without a script object belongs to whoever made it";
    EXPECT_FALSE(engine.IsHeldOrNamed());
    script.DeallocateResources();
}

TEST(PlayableTraversalTests, NativeNodesPassTimeAndStateToEveryInput)
{
    Chain chain;
    // One call on the root reaches b two levels down, because each native node hands the time to
    // its own inputs.
    chain.root.SetTime(1.5);
    EXPECT_EQ((std::vector<std::string>{"time root", "time a", "time b"}), chain.log);
    chain.root.SetPlayState(kPlayStatePaused);
    EXPECT_EQ(kPlayStatePaused, chain.b.GetPlayState());
}
}
