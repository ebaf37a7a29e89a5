/*
 * Checks how a callback list stores, calls and drops its listeners, and that the members of
 * GlobalCallbacks lie in memory in a fixed order. The listeners write short tags through Note, and
 * a test compares the resulting Journal with the expected call order. The journal outlives a
 * single test, so the tests that use it empty it before the first raise and again at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"

using namespace playertest;

namespace
{
template<int N>
void Listener()
{
    Note("L" + std::to_string(N));
}

// Registers another listener while the list is being raised.
CallbackArrayBase<void()>* g_RaisedList = nullptr;
// A listener takes no arguments, so it finds the list through g_RaisedList, which must point at
// the list before the raise starts.
void RegisteringListener()
{
    Note("registering");
    g_RaisedList->Register(&Listener<9>);
}
}

TEST(CallbackArrayBase, SixtyFifthRegistrationIsRefusedWithAnError)
{
    LogCapture log;
    CallbackArrayBase<void(int)> list;
    static_assert(decltype(list)::kMaxCallbacks == 64);
    // The unary plus turns the lambda into a plain function pointer. The same pointer then fills
    // all 64 places, because a duplicate takes a place of its own.
    auto fn = +[](int) {};
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(list.Register(fn)) << i;
    EXPECT_FALSE(list.Register(fn));
    EXPECT_EQ(64, list.GetNumRegistered());
    EXPECT_EQ(1, log.Count("Callback registration failed. Increase kMaxCallback."));
}

TEST(CallbackArrayBase, ListenerRegisteredDuringARaiseIsCalledInThatRaise)
{
    Journal().clear();
    CallbackArrayBase<void()> list;
    g_RaisedList = &list;
    list.Register(&Listener<1>);
    list.Register(&RegisteringListener);
    list.Register(&Listener<2>);
    // Three listeners are registered when the raise starts. The second appends Listener<9> as the
    // fourth, and the raise still reaches it, so L9 comes last.
    list.Invoke();
    EXPECT_EQ((std::vector<std::string>{"L1", "registering", "L2", "L9"}), Journal());
    // The list is a local variable, so the global pointer must not outlive this test.
    g_RaisedList = nullptr;
    Journal().clear();
}

TEST(CallbackArrayBase, UnregisteringTheMiddleKeepsTheOrderAndDuplicatesAreCalledTwice)
{
    Journal().clear();
    CallbackArrayBase<void()> list;
    list.Register(&Listener<1>);
    list.Register(&Listener<2>);
    list.Register(&Listener<3>);
    list.Register(&Listener<1>);
    list.Unregister(&Listener<2>);
    // Listener<7> was never registered, so this call must leave the list as it is.
    list.Unregister(&Listener<7>);
    list.Invoke();
    EXPECT_EQ((std::vector<std::string>{"L1", "L3", "L1"}), Journal());
    list.Unregister(&Listener<1>);
    Journal().clear();
    list.Invoke();
    EXPECT_EQ((std::vector<std::string>{"L3", "L1"}), Journal()) << "only the first registration goes";
    Journal().clear();
}

TEST(GlobalCallbacks, ListsKeepTheirFixedOrder)
{
    GlobalCallbacks& c = GlobalCallbacks::Get();
    // Every list is one member; their addresses follow the fixed list numbers.
    const void* lists[] = {&c.beforeSceneLoad, &c.didReloadScripts, &c.didUnloadScene, &c.didDestroyWorld,
                           &c.preloadThreadStep, &c.sceneLoadedBeforeAwake, &c.sceneLoadedAfterAwake,
                           &c.markGarbageDependencies, &c.cleanupAfterLoad, &c.levelLoaded,
                           &c.initializedPreloadedPlugins, &c.beforeInitializeEngineGraphics,
                           &c.initializedEngineGraphics, &c.beforeCleanupAllObjects, &c.reserved14, &c.reserved15,
                           &c.reserved16, &c.reserved17, &c.playerPauseChanged, &c.playerQuit, &c.reserved20,
                           &c.reserved21, &c.exitPlayMode, &c.cameraRender, &c.cameraStandaloneRender,
                           &c.sceneAfterCullingOutputReady, &c.rendererCullingOutputReady[0],
                           &c.rendererCullingOutputReady[10], &c.logCallbacks, &c.activeSceneChanged,
                           &c.graphicsDeviceEvent};
    // Neighbours are compared strictly, so two swapped members fail at their index. The culling
    // array is represented by its elements 0 and 10, the first and last of its 11.
    for (size_t i = 1; i < sizeof(lists) / sizeof(lists[0]); ++i)
        EXPECT_LT(lists[i - 1], lists[i]) << i;
    EXPECT_EQ(11, GlobalCallbacks::kRendererTypeCount);
}
