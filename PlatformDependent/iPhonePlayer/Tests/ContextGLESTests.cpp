/*
 * Drives ContextGLES through the shell's context services: first with real shell contexts over a
 * headless backend, then with a table of stubs whose present call records what it is handed. The
 * shell's services and the frame statistics outlive a single test, so the first test ends with a
 * teardown and the second takes its table out and clears the statistics.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "PlatformDependent/iPhonePlayer/ContextGLES.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
TEST(ContextGLES, TakesTheShellsContextsAndPresentsThroughTheShell)
{
    std::unique_ptr<GLContextBackend> backend(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
    ASSERT_NE(nullptr, backend);
    EXPECT_FALSE(ContextGLES::Create(3));  // the shell has no contexts yet
    EXPECT_EQ(nullptr, gl::GetCurrentContext());
    ASSERT_TRUE(DerudSetupGLContexts(backend.get()));
    EXPECT_EQ(3, DerudGetSelectedGLESVersion());
    ASSERT_TRUE(ContextGLES::Create(3));
    EXPECT_NE(nullptr, ContextGLES::GetDataContext());
    EXPECT_EQ(DerudGetMainScreenContextGLES(), gl::GetCurrentContext());
    EXPECT_EQ(ContextGLES::GetDataContext(), DerudGetDataContextGLES());
    // Starts as true, so the false below proves that the call wrote it.
    bool reset = true;
    EXPECT_TRUE(ContextGLES::IsValid());
    EXPECT_TRUE(ContextGLES::HandleInvalidState(&reset));
    EXPECT_FALSE(reset);
    ContextGLES::Release();
    EXPECT_EQ(nullptr, gl::GetCurrentContext());
    EXPECT_TRUE(ContextGLES::Acquire());
    EXPECT_EQ(DerudGetMainScreenContextGLES(), gl::GetCurrentContext());
    ContextGLES::Present();
    EXPECT_EQ(1, DerudGetPresentCount());
    ContextGLES::Destroy();
    DerudTeardownGLContexts();
    EXPECT_EQ(0, DerudGetSelectedGLESVersion());
}

// The service table holds plain function pointers, which cannot capture a test's locals, so the
// copied record and the call count live at namespace scope.
PresentFrameStats g_Presented;
int g_PresentCalls = 0;
void* NoContext() { return nullptr; }
void NoRendering() {}
void MakeCurrent(void*) {}
int Version() { return 3; }
void RecordPresent(const void* record)
{
    ++g_PresentCalls;
    std::memcpy(&g_Presented, record, sizeof(g_Presented));
}

// The shell's present receives the frame's timing: the seven tick accumulators as the first 14
// words, the fixed-step count after the client statistics.
TEST(ContextGLES, PresentHandsTheFrameTimingToTheShell)
{
    const DerudShellContextServices shell = {&NoContext, &NoRendering, &NoContext, &MakeCurrent,
                                             &NoContext, &Version,     &RecordPresent};
    DerudSetShellContextServices(&shell);
    FrameStats& timing = GetFrameStats();
    // The two halves differ so that the word order shows: 0x0000000100000002 has to arrive as 2
    // and then 1, low half first. renderTime does the same for the last two words, 8 and 9.
    timing.fixedBehaviourManagerTime = 0x0000000100000002ull;
    timing.fixedPhysicsTime = 3;
    timing.dynamicBehaviourManagerTime = 4;
    timing.delayedCallsTime = 5;
    timing.skinMeshUpdateTime = 6;
    timing.animationUpdateTime = 7;
    timing.renderTime = 0x0000000900000008ull;
    timing.fixedUpdateCount = 3;
    g_PresentCalls = 0;
    ContextGLES::Present();
    // The table is a local of this test, so it is taken out before the first ASSERT, which could
    // leave the function early.
    DerudSetShellContextServices(nullptr);
    ClearFrameStats();
    ASSERT_EQ(1, g_PresentCalls);
    const int32_t expected[14] = {2, 1, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 9};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(expected[i], g_Presented.frameTiming[i]) << "word " << i;
    EXPECT_EQ(3, g_Presented.fixedUpdateCount);
}
}
