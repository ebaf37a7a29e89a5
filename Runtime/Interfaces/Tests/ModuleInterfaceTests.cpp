/*
 * Exercises the getter and setter pairs through which engine modules publish themselves, the
 * static box helpers of IRaycast, and the rule that turns a pause request into a pause state under
 * VR. The slots outlive a single test, so the code that fills one sets it back to null before its
 * module object goes out of scope. The first test counts on this, since it expects every slot it
 * asks to be empty at the start. The VR test runs one fake device through a table of steps, where
 * later rows depend on what earlier rows left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Interfaces/INetwork.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Interfaces/ITerrainPhysics.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Interfaces/UnavailableInterfaces.h"

namespace
{
// Each slot: null while its module is absent, the stored pointer once set, null again after.
template<class Interface>
void ExpectSlotRoundTrip(Interface* (*get)(), void (*set)(Interface*), const char* name)
{
    // The calls for all slots share the checks below, so the trace is what tells which slot
    // failed.
    SCOPED_TRACE(name);
    EXPECT_EQ(nullptr, get());
    // An empty subclass compiles only while Interface has no pure virtual function left; adding
    // one to a module interface breaks the build here.
    struct Module : Interface
    {
    } module;
    set(&module);
    // A failed EXPECT does not leave the function, so the slot is still cleared below and never
    // keeps a pointer to this stack object.
    EXPECT_EQ(&module, get());
    set(nullptr);
    EXPECT_EQ(nullptr, get());
}

TEST(ModuleInterfaceTest, SlotsAreNullWhenTheModuleIsAbsent)
{
    ExpectSlotRoundTrip(&GetIAnimation, &SetIAnimation, "IAnimation");
    ExpectSlotRoundTrip(&GetIAnimationStateNetworkProvider, &SetIAnimationStateNetworkProvider, "IAnimationStateNetworkProvider");
    ExpectSlotRoundTrip(&GetIAudio, &SetIAudio, "IAudio");
    ExpectSlotRoundTrip(&GetIEnlighten, &SetIEnlighten, "IEnlighten");
    ExpectSlotRoundTrip(&GetIIMGUI, &SetIIMGUI, "IIMGUI");
    ExpectSlotRoundTrip(&GetIParticleSystem, &SetIParticleSystem, "IParticleSystem");
    ExpectSlotRoundTrip(&GetIPhysics, &SetIPhysics, "IPhysics");
    ExpectSlotRoundTrip(&GetIPhysics2D, &SetIPhysics2D, "IPhysics2D");
    ExpectSlotRoundTrip(&GetRaycastInterface, &SetRaycastInterface, "IRaycast");
    ExpectSlotRoundTrip(&GetITerrainManager, &SetITerrainManager, "ITerrainManager");
    ExpectSlotRoundTrip(&GetITerrainPhysics, &SetITerrainPhysics, "ITerrainPhysics");
    ExpectSlotRoundTrip(&GetIUmbra, &SetIUmbra, "IUmbra");
    ExpectSlotRoundTrip(&TextRendering::GetITextRendering, &TextRendering::SetITextRendering, "ITextRendering");
    // The VR slot is only checked for null here; the pause test below fills and clears it.
    EXPECT_EQ(nullptr, GetIVRDevice());
    EXPECT_EQ(nullptr, GetIApplication());
    EXPECT_EQ(nullptr, GetIClusterRenderer());
    SetINetwork(nullptr); // stored, never read
}

TEST(RaycastInterfaceTest, BatchBoxEnclosesEveryEndPoint)
{
    BatchedRaycast one[] = {{0, Vector3f(0, 0, 0), Vector3f(1, -2, 3)}};
    MinMaxAABB box = IRaycast::ComputeBatchAABB(one, 1);
    EXPECT_EQ(Vector3f(0, -2, 0), box.GetMin());
    EXPECT_EQ(Vector3f(1, 0, 3), box.GetMax());

    // The second ray starts away from the origin, which shows that the third field is an end
    // point. Read as a direction, (2, 2, 2) would end at (-2, 7, 3) and the maximum would be (1,
    // 7, 3) instead of (2, 5, 3).
    BatchedRaycast two[] = {{0, Vector3f(0, 0, 0), Vector3f(1, -2, 3)}, {1, Vector3f(-4, 5, 1), Vector3f(2, 2, 2)}};
    box = IRaycast::ComputeBatchAABB(two, 2);
    EXPECT_EQ(Vector3f(-4, -2, 0), box.GetMin());
    EXPECT_EQ(Vector3f(2, 5, 3), box.GetMax());

    // No rays give an inverted box, minimum at plus infinity and maximum at minus infinity, so it
    // encloses nothing and growing it by a first point yields just that point.
    MinMaxAABB empty = IRaycast::ComputeBatchAABB(nullptr, 0);
    EXPECT_EQ(Vector3f::infinityVec, empty.GetMin());
    EXPECT_EQ(-Vector3f::infinityVec.x, empty.GetMax().x);
    EXPECT_TRUE(std::isinf(empty.GetMax().y) && empty.GetMax().y < 0);
}

TEST(RaycastInterfaceTest, IntersectAnyCountsTouchingBoxes)
{
    BatchedRaycast ray{0, Vector3f(0, 0, 0), Vector3f(2, 0, 0)};
    struct Case
    {
        float centreX;
        bool expected;
    };
    // The boxes reach 0.5 to each side of their centre and the ray covers x from 0 to 2. Centre
    // 2.5 begins exactly at 2 and centre -0.5 ends exactly at 0, so both touch and count; 3.0
    // begins at 2.5 and -0.6 ends at -0.1, so both miss.
    const Case cases[] = {{2.0f, true}, {2.5f, true}, {3.0f, false}, {-0.5f, true}, {-0.6f, false}};
    for (const Case& c : cases)
    {
        AABB box(Vector3f(c.centreX, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(c.expected, IRaycast::IntersectAny(ray, &box, 1)) << c.centreX;
    }
    EXPECT_FALSE(IRaycast::IntersectAny(ray, nullptr, 0));

    // Any of several, in order.
    AABB boxes[] = {AABB(Vector3f(10, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(1, 0.25f, 0), Vector3f(0.25f, 0.25f, 0.25f))};
    // The first box spans x 9 to 11, past the ray's end at 2; the second spans x 0.75 to 1.25 with
    // its lower face at y = 0, on the ray. The hit therefore comes from the second box alone, and
    // a count of 1 must not see it.
    EXPECT_TRUE(IRaycast::IntersectAny(ray, boxes, 2));
    EXPECT_FALSE(IRaycast::IntersectAny(ray, boxes, 1));
}

class FakeVRDevice : public IVRDevice
{
public:
    bool GetEnabled() const override { return m_Enabled; }
    bool GetHasLostFocus() const override { return m_LostFocus; }
    bool GetApplicationHasVRFocus() const override { return m_AppHasFocus; }
    void VRFocusLoop() override { ++m_FocusLoops; }

    bool m_Enabled = true;
    bool m_LostFocus = false;
    bool m_AppHasFocus = false;
    int m_FocusLoops = 0;
};

TEST(VRPauseStateTest, FollowsTheFocusRule)
{
    // With no device set, the request comes back unchanged.
    EXPECT_EQ(kPlayerPaused, GetVRPlayerPauseState(kPlayerPaused));
    EXPECT_EQ(kPlayerRunning, GetVRPlayerPauseState(kPlayerRunning));

    FakeVRDevice device;
    SetIVRDevice(&device);
    struct Step
    {
        bool enabled, lostFocus, appHasFocus;
        PlayerPause requested, expected;
        // The running total of VRFocusLoop calls, not the calls of this step. It grows only in
        // rows where the device is enabled, focus is lost and the application lacks VR focus.
        int focusLoops;
    };
    // The order of the rows matters: the fifth gives paused for a running request because the
    // fourth was remembered, while the last gives running because the seventh cleared the memory.
    const Step steps[] = {
        {false, true, false, kPlayerPausing, kPlayerPausing, 0}, // disabled device: the request
        {true, false, false, kPlayerPaused, kPlayerPaused, 0},   // focus not lost: the request
        {true, true, true, kPlayerPaused, kPlayerRunning, 0},    // focus back: 0, memory cleared
        {true, true, false, kPlayerPaused, kPlayerPaused, 1},    // lost: remembered
        {true, true, false, kPlayerRunning, kPlayerPaused, 2},   // a 0 request keeps the memory
        {true, true, false, kPlayerPausing, kPlayerPausing, 3},  // a new non-zero request replaces it
        {true, true, true, kPlayerPaused, kPlayerRunning, 3},
        {true, true, false, kPlayerRunning, kPlayerRunning, 4},  // memory was cleared
    };
    for (const Step& s : steps)
    {
        device.m_Enabled = s.enabled;
        device.m_LostFocus = s.lostFocus;
        device.m_AppHasFocus = s.appHasFocus;
        EXPECT_EQ(s.expected, GetVRPlayerPauseState(s.requested));
        EXPECT_EQ(s.focusLoops, device.m_FocusLoops);
    }
    // The device lives on this stack frame, so the slot must let go of it before the test returns.
    SetIVRDevice(nullptr);
}
}
