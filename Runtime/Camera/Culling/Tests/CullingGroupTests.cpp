/*
 * Runs whole culls through the manager and checks what they leave in each group: the current
 * states, the reported states and the event batches sent. A typical test fills a sphere array,
 * hands it to a group, names a target camera, culls and reads the results at once. The group works
 * on the test's own array, so moving a sphere between culls needs no further call. The fixture
 * supplies the manager and two sets of planes, a wide one for distance tests and a box for
 * visibility tests. The last part compares a job-driven cull with a plain serial calculation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Camera/Culling/Tests/CullingTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
using cullingtest::BoxFrustum;
using cullingtest::JobQueueScope;

// The tests need two different ids and no camera object, since a cull is given only the number.
// Neither is 0, which one test uses as an id of its own.
constexpr int kCameraA = 1001;
constexpr int kCameraB = 1002;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A group that records its event batches instead of calling script code; a test may act
// inside a batch (as a script callback would).
class RecordingGroup : public CullingGroup
{
public:
    // The flag is written from the destructor, so it must outlive the group. Null means that
    // nobody watches for the deletion.
    explicit RecordingGroup(bool* deleted = nullptr) : m_Deleted(deleted) {}
    ~RecordingGroup() override
    {
        if (m_Deleted != nullptr)
            *m_Deleted = true;
    }

    // One entry for each SendEvents call, empty batches included, so the outer size counts calls
    // and not events.
    std::vector<std::vector<CullingGroupEvent>> batches;
    std::function<void(RecordingGroup&, size_t batch)> onBatch;

protected:
    void SendEvents(const CullingGroupEvent* events, size_t count) override
    {
        // The events are copied and stored before the hook runs, so the hook can be told its
        // batch's index: 0 for the first batch since the last clear, 1 for the second. The hook
        // comes last because it may ask for this group's destruction.
        batches.emplace_back(events, events + count);
        if (onBatch)
            onBatch(*this, batches.size() - 1);
    }

private:
    bool* m_Deleted;
};

// Each group watches the one sphere, for camera A.
void WatchOneSphere(std::initializer_list<RecordingGroup*> groups, Vector4f* sphere)
{
    for (RecordingGroup* group : groups)
    {
        group->SetBoundingSphereMemory(sphere, 1);
        group->SetTargetCamera(kCameraA);
    }
}

// A frustum far larger than any distance the band tests use.
void WideFrustum(CullingParameters& params)
{
    // The normals point inwards, so a point is inside while normal · point + distance is not
    // negative. A sphere centred at x = 500 gives -500 + 1000 = 500 against the second plane. With
    // these planes the distance bands alone decide visibility in the tests.
    const Plane planes[6] = {Plane(1, 0, 0, 1000), Plane(-1, 0, 0, 1000), Plane(0, 1, 0, 1000),
                             Plane(0, -1, 0, 1000), Plane(0, 0, 1, 1000), Plane(0, 0, -1, 1000)};
    SetCullingPlanes(params, planes, 6);
}

class CullingGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be read before InitializeClass, which would hide whether a manager was already
        // there. TearDown then removes the manager only if this fixture caused it to be made, and
        // leaves a shared one in place.
        m_MadeManager = CullingGroupManager::s_CullingGroupManager == nullptr;
        CullingGroupManager::InitializeClass();
        WideFrustum(m_Wide);
        BoxFrustum(m_Box);
    }
    void TearDown() override
    {
        if (m_MadeManager)
            CullingGroupManager::CleanupClass();
    }

    void Cull(int camera, const CullingParameters& params)
    {
        // The default fence names no earlier job, as the spheres are written on this thread before
        // the call. The tests rely on the events having been sent by the time this returns.
        CullingGroupManager::s_CullingGroupManager->CullAndSendEvents(params, camera, JobFence());
    }

    CullingParameters m_Wide;
    CullingParameters m_Box;
    bool m_MadeManager = false;
};

// The logged line starts with the message and names no source file.
::testing::AssertionResult LoggedWithoutPlace(const ScopedLogCapture::Entry& entry, const std::string& message)
{
    // Only the start is compared, so the log may append text after the message. A line shorter
    // than the message also compares unequal and fails here.
    if (entry.text.compare(0, message.size(), message) != 0)
        return ::testing::AssertionFailure() << "logged: " << entry.text;
    if (entry.text.find(".cpp") != std::string::npos || entry.text.find(".h:") != std::string::npos)
        return ::testing::AssertionFailure() << "names a source file: " << entry.text;
    return ::testing::AssertionSuccess();
}

int Band(const CullingGroup& group, int index)
{
    // Takes the band from the current state, which a cull by any camera may rewrite. For a state
    // of 0x81 the result is 1.
    return group.GetStates()[index] & kCullingGroupBandMask;
}

bool Visible(const CullingGroup& group, int index)
{
    // Reads the current state, unlike the group's own IsVisible, which answers from the reported
    // state. The two differ after another camera has culled, and several tests depend on that.
    return (group.GetStates()[index] & kCullingGroupVisibleBit) != 0;
}
}

TEST_F(CullingGroupTest, ANewGroupIsEnabledAndLeavesTheManagerWhenDeleted)
{
    CullingGroupManager& manager = *CullingGroupManager::s_CullingGroupManager;
    // Counts are compared with this starting value, because a manager that existed before the test
    // may already hold groups.
    const size_t before = manager.GetCullingGroupCount();
    CullingGroup* a = new CullingGroup();
    CullingGroup* b = new CullingGroup();
    EXPECT_TRUE(a->GetEnabled());
    EXPECT_EQ(before + 2, manager.GetCullingGroupCount());
    // Disabling takes the group out of the manager, and the last group fills the hole. The index
    // stored in b has to follow that move, which the lookup of b through its own index checks.
    a->SetEnabled(false);
    EXPECT_FALSE(a->GetEnabled());
    EXPECT_EQ(-1, a->GetManagerIndex());
    // b took a's place.
    EXPECT_EQ(b, manager.GetCullingGroup((size_t)b->GetManagerIndex()));
    a->SetEnabled(true);
    EXPECT_EQ(before + 2, manager.GetCullingGroupCount());
    delete a;
    delete b;
    EXPECT_EQ(before, manager.GetCullingGroupCount());
}

TEST_F(CullingGroupTest, BandsOfTenAndTwentyAndTheInvisibleBeyondTheLastFiniteDistance)
{
    struct Case
    {
        float distances[2];
        Vector4f sphere;
        int band;
        bool visible;
    };
    // The band is the number of distances whose square is less than the squared centre distance
    // minus the squared radius. At 15 that is 225, above 100 but not 400, so band 1; at 25 it is
    // 625, above both, so band 2. A band equal to the number of distances means beyond the last
    // one, and so invisible.
    const Case cases[] = {
        {{10, 20}, Vector4f(15, 0, 0, 0), 1, true},
        {{10, 20}, Vector4f(10, 0, 0, 0), 0, true},    // exactly at a distance: not beyond it
        {{10, 20}, Vector4f(0, 0, 25, 0), 2, false},   // beyond 20, which is finite
        {{10, kInfinity}, Vector4f(500, 0, 0, 0), 1, true},  // nothing is too far for +infinity
        {{10, kInfinity}, Vector4f(5, 0, 0, 0), 0, true},
    };
    for (const Case& c : cases)
    {
        // A new group for each case starts from zeroed states, so no result can be left over from
        // the case before.
        RecordingGroup group;
        Vector4f spheres[1] = {c.sphere};
        group.SetBoundingSphereMemory(spheres, 1);
        group.SetBoundingDistances(c.distances, 2);
        group.SetTargetCamera(kCameraA);
        Cull(kCameraA, m_Wide);
        EXPECT_EQ(c.band, Band(group, 0)) << c.sphere.x << "," << c.sphere.z << " last " << c.distances[1];
        EXPECT_EQ(c.visible, Visible(group, 0)) << c.sphere.x << "," << c.sphere.z << " last " << c.distances[1];
    }
}

TEST_F(CullingGroupTest, TheRadiusCountsAgainstTheDistance)
{
    // |c|^2 - r^2: a sphere at 26 with radius 24 measures 676 - 576 = 100, not beyond 10.
    RecordingGroup group;
    // The second sphere measures 676 - 529 = 147, above 100 but below 400, so one unit less radius
    // moves it to band 1. Subtracting the radius before squaring would give 2 and 3 instead and
    // put both in band 0.
    Vector4f spheres[2] = {Vector4f(0, 26, 0, 24), Vector4f(0, 26, 0, 23)};
    group.SetBoundingSphereMemory(spheres, 2);
    const float distances[2] = {10, 20};
    group.SetBoundingDistances(distances, 2);
    // No target camera has been set: banding happens for any camera's cull, and only visibility
    // and events depend on the target.
    Cull(kCameraA, m_Wide);
    EXPECT_EQ(0, Band(group, 0));
    EXPECT_EQ(1, Band(group, 1));
}

TEST_F(CullingGroupTest, AtMost127DistancesAndAscendingOnly)
{
    RecordingGroup group;
    const float kept[2] = {1, 2};
    group.SetBoundingDistances(kept, 2);
    // The values 0 to 127 ascend, so the count, one above the limit, is the only reason for the
    // first call to be refused.
    std::vector<float> many(128);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = (float)i;
    {
        ScopedLogCapture log;
        group.SetBoundingDistances(many.data(), 128);
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_TRUE(LoggedWithoutPlace(log.Entries()[0], "CullingGroup only supports a maximum of 127 bounding distances."));
        EXPECT_EQ(LogType_Error, log.Entries()[0].type);
    }
    EXPECT_EQ(2u, group.GetBoundingDistanceCount());
    // A refused call leaves the earlier distances in place. Distance 1 is 2, stored as its square
    // 4. There is one vector for each distance, and the square is read from the w lane here and
    // from the x lane further down.
    EXPECT_EQ(4.0f, group.GetBoundingDistancesSqr()[1].w);
    {
        ScopedLogCapture log;
        const float unsorted[3] = {1, 3, 2};
        group.SetBoundingDistances(unsorted, 3);
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_TRUE(LoggedWithoutPlace(log.Entries()[0], "CullingGroup bounding distances must be sorted in ascending order."));
    }
    EXPECT_EQ(2u, group.GetBoundingDistanceCount());
    {
        ScopedLogCapture log;
        // The limit itself is accepted, and so are equal neighbours. With {5, 5} a sphere passes
        // both distances together, so its band goes from 0 straight to 2.
        group.SetBoundingDistances(many.data(), 127);
        const float equal[2] = {5, 5};
        RecordingGroup other;
        other.SetBoundingDistances(equal, 2);
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(2u, other.GetBoundingDistanceCount());
    }
    EXPECT_EQ(127u, group.GetBoundingDistanceCount());
    EXPECT_EQ(126.0f * 126.0f, group.GetBoundingDistancesSqr()[126].x);
    // A null array clears the distances whatever count comes with it, and the group falls back to
    // updating visibility alone.
    group.SetBoundingDistances(nullptr, 5);
    EXPECT_EQ(0u, group.GetBoundingDistanceCount());
    EXPECT_EQ(CullingGroup::kUpdateVisibility, group.GetUpdateType());
}

TEST_F(CullingGroupTest, ChangesArriveAsAVisibleBatchThenTheRest)
{
    RecordingGroup group;
    // 0 visible band 0, 1 visible band 1, 2 outside the box, 3 visible band 0.
    Vector4f spheres[4] = {Vector4f(1, 0, 0, 0.5f), Vector4f(0, 6, 0, 0.5f), Vector4f(50, 0, 0, 1),
                           Vector4f(0, 0, -2, 0.5f)};
    // With a distance of 5 the limit is 25. Sphere 1 measures 36 - 0.25 = 35.75 and sphere 2
    // measures 2499, so both are in band 1; spheres 0 and 3 measure 0.75 and 3.75 and stay in band
    // 0. The infinite last distance keeps any sphere from being hidden for being too far.
    group.SetBoundingSphereMemory(spheres, 4);
    const float distances[2] = {5, kInfinity};
    group.SetBoundingDistances(distances, 2);
    group.SetTargetCamera(kCameraA);
    Cull(kCameraA, m_Box);
    // Both batches are sent even when one has nothing in it, so a listener can count on two calls
    // for each cull by the target camera.
    ASSERT_EQ(2u, group.batches.size());
    const std::vector<CullingGroupEvent>& visible = group.batches[0];
    ASSERT_EQ(3u, visible.size());
    EXPECT_EQ(0, visible[0].m_Index);
    EXPECT_EQ(0x80, visible[0].m_ThisState);
    EXPECT_EQ(0, visible[0].m_PrevState);
    EXPECT_EQ(1, visible[1].m_Index);
    EXPECT_EQ(0x81, visible[1].m_ThisState);
    EXPECT_EQ(3, visible[2].m_Index);
    ASSERT_EQ(1u, group.batches[1].size());
    EXPECT_EQ(2, group.batches[1][0].m_Index);
    EXPECT_EQ(0x01, group.batches[1][0].m_ThisState);  // band 1, invisible: a change from 0

    // Nothing moved: two empty batches.
    group.batches.clear();
    Cull(kCameraA, m_Box);
    ASSERT_EQ(2u, group.batches.size());
    EXPECT_TRUE(group.batches[0].empty());
    EXPECT_TRUE(group.batches[1].empty());

    // Sphere 0 stays visible but moves to band 1: one event, in the visible batch. Sphere 3
    // leaves the box: the second batch.
    group.batches.clear();
    spheres[0] = Vector4f(7, 0, 0, 0.5f);
    spheres[3] = Vector4f(0, 0, -40, 0.5f);
    // Sphere 0 now measures 49 - 0.25 = 48.75, which makes it band 1. The new state alone picks
    // the batch: a visible sphere goes in the first whether its band or its visibility changed,
    // and an invisible one goes in the second.
    Cull(kCameraA, m_Box);
    ASSERT_EQ(2u, group.batches.size());
    ASSERT_EQ(1u, group.batches[0].size());
    EXPECT_EQ(0, group.batches[0][0].m_Index);
    EXPECT_EQ(0x80, group.batches[0][0].m_PrevState);
    EXPECT_EQ(0x81, group.batches[0][0].m_ThisState);
    ASSERT_EQ(1u, group.batches[1].size());
    EXPECT_EQ(3, group.batches[1][0].m_Index);
    EXPECT_EQ(0x80, group.batches[1][0].m_PrevState);
    EXPECT_EQ(0x01, group.batches[1][0].m_ThisState);
    EXPECT_TRUE(group.IsVisible(0));
    EXPECT_FALSE(group.IsVisible(3));
}

TEST_F(CullingGroupTest, OnlyTheTargetCameraSetsVisibilityAndSendsEvents)
{
    RecordingGroup group;
    Vector4f spheres[2] = {Vector4f(1, 1, 1, 1), Vector4f(3, 0, 0, 1)};
    group.SetBoundingSphereMemory(spheres, 2);
    group.SetTargetCamera(kCameraB);
    Cull(kCameraB, m_Box);
    ASSERT_EQ(2u, group.batches.size());
    EXPECT_EQ(2u, group.batches[0].size());

    // Another camera clears the current visible bits and sends nothing.
    group.batches.clear();
    Cull(kCameraA, m_Box);
    EXPECT_TRUE(group.batches.empty());
    EXPECT_FALSE(Visible(group, 0));
    EXPECT_FALSE(Visible(group, 1));
    EXPECT_TRUE(group.IsVisible(0));  // the reported state is the target's

    // The target camera sets them again; only real changes relative to what was reported go out.
    spheres[1] = Vector4f(300, 0, 0, 1);
    // Sphere 0 was reported visible, cleared by the other camera and is visible again. Compared
    // with the reported state nothing changed, so it gets no event, while sphere 1 goes from
    // reported visible to invisible. Comparing with the current state would have announced sphere
    // 0 twice.
    Cull(kCameraB, m_Box);
    ASSERT_EQ(2u, group.batches.size());
    EXPECT_TRUE(group.batches[0].empty());
    ASSERT_EQ(1u, group.batches[1].size());
    EXPECT_EQ(1, group.batches[1][0].m_Index);

    // A group without a target camera never gets visibility and never sends.
    RecordingGroup untargeted;
    untargeted.SetBoundingSphereMemory(spheres, 2);
    Cull(kCameraA, m_Box);
    // Id 0 is tried as well, so that a group with no target is not taken to be watching a camera
    // with that id.
    Cull(0, m_Box);
    EXPECT_TRUE(untargeted.batches.empty());
    EXPECT_FALSE(Visible(untargeted, 0));

    // Another camera still bands a group with distances (and clears visibility).
    const float distances[1] = {2};
    // The limit is 4: sphere 0 at (1, 1, 1) with radius 1 measures 3 - 1 = 2 and stays in band 0,
    // while sphere 1 at 300 is in band 1.
    group.SetBoundingDistances(distances, 1);
    Cull(kCameraA, m_Box);
    EXPECT_EQ(0, Band(group, 0));
    EXPECT_EQ(1, Band(group, 1));
    EXPECT_FALSE(Visible(group, 0));
}

TEST_F(CullingGroupTest, ADisabledGroupIsLeftAlone)
{
    RecordingGroup group;
    Vector4f spheres[1] = {Vector4f(0, 0, 0, 1)};
    group.SetBoundingSphereMemory(spheres, 1);
    group.SetTargetCamera(kCameraA);
    // Disabled only after the spheres and the camera are set, so that nothing else can explain the
    // missing events. The states keep their initial zeros.
    group.SetEnabled(false);
    Cull(kCameraA, m_Box);
    EXPECT_TRUE(group.batches.empty());
    EXPECT_FALSE(Visible(group, 0));
}

TEST_F(CullingGroupTest, QueryIndicesScansFromTheFirstIndexNoFurtherThanCapacityAndCount)
{
    RecordingGroup group;
    std::vector<Vector4f> spheres(16, Vector4f(0, 0, 0, 1));
    spheres[11] = Vector4f(100, 0, 0, 1);  // invisible
    group.SetBoundingSphereMemory(spheres.data(), 16);
    const float distances[1] = {kInfinity};
    group.SetBoundingDistances(distances, 1);
    group.SetTargetCamera(kCameraA);
    Cull(kCameraA, m_Box);

    struct Case
    {
        // The capacity limits how many spheres are scanned, not just how many are written. From
        // index 10 with capacity 4 the scan covers 10 to 13 and returns 3 because 11 is invisible;
        // it does not go on to 14 to fill the last place. Without a result array the scan runs to
        // the count and only counts.
        uint32_t count;
        bool visible;
        int options;
        int first;
        int capacity;  // -1: no result array
        std::vector<int> expected;
        int expectedCount;
    };
    const int ignoreBoth = CullingGroup::kIgnoreVisibility | CullingGroup::kIgnoreDistance;
    const Case cases[] = {
        {16, true, CullingGroup::kIgnoreDistance, 10, 4, {10, 12, 13}, 3},  // spheres 10 to 13 only
        {16, false, CullingGroup::kIgnoreDistance, 10, 4, {11}, 1},
        {16, true, CullingGroup::kIgnoreDistance, 0, -1, {}, 15},
        {16, true, 0, 0, -1, {}, 15},                                     // +infinity: all in band 0
        {16, false, 0, 0, -1, {}, 1},
        {16, false, CullingGroup::kIgnoreVisibility, 0, -1, {}, 16},     // band 0 ignoring visibility
        {16, false, CullingGroup::kIgnoreVisibility, 0, 3, {0, 1, 2}, 3},
        {12, false, ignoreBoth, 10, 4, {10, 11}, 2},                      // the count bounds the capacity
        {12, false, ignoreBoth, 12, 4, {}, 0},                            // at the end
        {12, false, ignoreBoth, 40, 4, {}, 0},
        {12, false, ignoreBoth, 3, 0, {}, 0},
    };
    for (const Case& c : cases)
    {
        // Shrinking to 12 drops the later states, and the return to 16 brings them back as zeros,
        // no longer visible. The cases with a count of 12 therefore come last and ignore both
        // visibility and distance; a case that needs real states must go before them.
        group.SetBoundingSphereCount(c.count);
        // The buffer has spare elements past the capacity, filled with -7, which cannot be an
        // index. A write beyond the limit shows up as a changed value instead of damaging memory.
        std::vector<int> result(c.capacity > 0 ? (size_t)c.capacity + 4 : 4, -7);
        const int found = group.QueryIndices(c.visible, 0, c.options, c.capacity >= 0 ? result.data() : nullptr,
                                             c.first, c.capacity);
        EXPECT_EQ(c.expectedCount, found) << "first " << c.first << " capacity " << c.capacity << " count " << c.count;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.expected[i], result[i]) << "first " << c.first << " element " << i;
        if (c.capacity >= 0)
        {
            EXPECT_EQ(-7, result[(size_t)c.capacity]) << "nothing written past the capacity";
        }
        group.SetBoundingSphereCount(16);
    }
}

TEST_F(CullingGroupTest, SphereCountsAndEraseSwapBack)
{
    RecordingGroup group;
    Vector4f spheres[4] = {Vector4f(0, 0, 0, 1), Vector4f(50, 0, 0, 1), Vector4f(2, 0, 0, 2), Vector4f(3, 0, 0, 3)};
    group.SetBoundingSphereMemory(spheres, 4);
    group.SetTargetCamera(kCameraA);
    Cull(kCameraA, m_Box);
    {
        ScopedLogCapture log;
        // The count may not exceed the size given with the sphere memory, here 4. The request is
        // refused with a warning and the old count stays; it is not cut down to 4.
        group.SetBoundingSphereCount(5);
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_TRUE(LoggedWithoutPlace(log.Entries()[0], "Bounding sphere count must be less or equal to the bounding sphere array."));
        EXPECT_EQ(LogType_Warning, log.Entries()[0].type);
    }
    EXPECT_EQ(4u, group.GetBoundingSphereCount());

    // The last sphere, its state and its reported state move into the erased place.
    group.EraseSwapBack(1);
    // The radii differ so that they can identify the spheres: radius 3 at index 1 shows that the
    // last sphere was moved within the caller's array. The erased sphere was invisible, so a
    // visible state there shows that the states moved too.
    EXPECT_EQ(3u, group.GetBoundingSphereCount());
    EXPECT_EQ(3.0f, spheres[1].w);
    EXPECT_TRUE(Visible(group, 1));
    EXPECT_TRUE(group.IsVisible(1));
    // Erasing the last only shrinks.
    group.EraseSwapBack(2);
    EXPECT_EQ(2u, group.GetBoundingSphereCount());
    EXPECT_EQ(2.0f, spheres[2].w);
    {
        ScopedLogCapture log;
        // Only indices 0 and 1 are left, so 2 is out of range even though the array still has
        // memory there.
        group.EraseSwapBack(2);
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_TRUE(LoggedWithoutPlace(log.Entries()[0], "CullingGroup index is out of bounds"));
    }
    EXPECT_EQ(2u, group.GetBoundingSphereCount());

    // A smaller count keeps the first states; growing again adds invisible band-0 entries.
    group.SetBoundingSphereCount(1);
    // Growing is limited by the array's size of 4, not by the current count of 1, so the count can
    // come back without setting the memory again.
    group.SetBoundingSphereCount(4);
    EXPECT_TRUE(Visible(group, 0));
    EXPECT_EQ(0, group.GetStates()[3]);
    EXPECT_EQ(0, group.GetReportedStates()[3]);
}

TEST_F(CullingGroupTest, DisposingAGroupInItsOwnCallbackWaitsForTheEndOfItsDispatch)
{
    bool deleted = false;
    // Allocated under the culling label because DestroyCullingGroup, not the test, ends its life.
    // It is created before the other group and so is dispatched first.
    RecordingGroup* group = DERUD_NEW(RecordingGroup, kMemCulling)(&deleted);
    RecordingGroup after;
    Vector4f spheres[2] = {Vector4f(0, 0, 0, 1), Vector4f(90, 0, 0, 1)};
    group->SetBoundingSphereMemory(spheres, 2);
    group->SetTargetCamera(kCameraA);
    after.SetBoundingSphereMemory(spheres, 2);
    after.SetTargetCamera(kCameraA);
    bool aliveInCallback = false;
    // Runs inside the group's own SendEvents. Deleting at once would free the batches and this
    // very function object while they are in use, so the destruction has to wait until the
    // dispatch has unwound.
    group->onBatch = [&](RecordingGroup& self, size_t) {
        DestroyCullingGroup(&self);
        // Still whole here: the deletion waits.
        aliveInCallback = !deleted && self.GetBoundingSphereCount() == 2;
    };
    Cull(kCameraA, m_Box);
    EXPECT_TRUE(aliveInCallback);
    EXPECT_TRUE(deleted);
    // The group after it, swapped into its place, still heard this camera.
    EXPECT_EQ(2u, after.batches.size());
}

TEST_F(CullingGroupTest, DisposingAnotherGroupOrOneselfLaterLeavesEveryOtherGroupServed)
{
    bool firstDeleted = false;
    RecordingGroup* first = DERUD_NEW(RecordingGroup, kMemCulling)(&firstDeleted);
    RecordingGroup second;
    RecordingGroup third;
    Vector4f sphere = Vector4f(0, 0, 0, 1);
    WatchOneSphere({first, &second, &third}, &sphere);
    // The second batch of the first group disposes it.
    first->onBatch = [](RecordingGroup& self, size_t batch) {
        if (batch == 1)
            DestroyCullingGroup(&self);
    };
    Cull(kCameraA, m_Box);
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(2u, second.batches.size());
    EXPECT_EQ(2u, third.batches.size());
    // Outside a dispatch the deletion is immediate.
    bool deleted = false;
    DestroyCullingGroup(DERUD_NEW(RecordingGroup, kMemCulling)(&deleted));
    EXPECT_TRUE(deleted);
}

// A group removed from before the one dispatching (disposed or disabled) lets the last group
// take its slot, one the walk has passed: that group still hears this cull, and once.
TEST_F(CullingGroupTest, RemovingAnEarlierGroupLeavesTheGroupMovedIntoItsSlotServed)
{
    for (bool dispose : {true, false})
    {
        bool firstDeleted = false;
        RecordingGroup* first = DERUD_NEW(RecordingGroup, kMemCulling)(&firstDeleted);
        RecordingGroup second;
        RecordingGroup third;
        Vector4f sphere = Vector4f(0, 0, 0, 1);
        WatchOneSphere({first, &second, &third}, &sphere);
        // With first, second and third in slots 0, 1 and 2, removing first during the dispatch of
        // slot 1 moves third into slot 0. A walk that simply went on to slot 2 would find nothing
        // there and miss third.
        second.onBatch = [&](RecordingGroup&, size_t batch) {
            // Acts on the first batch only. On the second batch the group may already be gone, and
            // destroying it again would use a dead pointer.
            if (batch != 0)
                return;
            if (dispose)
                DestroyCullingGroup(first);
            else
                first->SetEnabled(false);
        };
        Cull(kCameraA, m_Box);
        EXPECT_EQ(dispose, firstDeleted);
        EXPECT_EQ(2u, second.batches.size()) << (dispose ? "disposed" : "disabled");
        EXPECT_EQ(2u, third.batches.size()) << (dispose ? "disposed" : "disabled");
        if (!dispose)
        {
            EXPECT_EQ(2u, first->batches.size()) << "served before it was disabled";
            // Disabling only takes the group out of the manager, so the test still owns it and
            // frees it under the label it was allocated with.
            DERUD_DELETE(first, kMemCulling);
        }
    }
}

class CullingGroupWorkerTest : public CullingGroupTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(CullingGroupWorkerTest, OneResultWhateverTheWorkerCount)
{
    // 600 spheres over three groups of uneven sizes: jobs cut across group boundaries.
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> position(-20.0f, 20.0f);
    std::uniform_real_distribution<float> radius(0.0f, 3.0f);
    const uint32_t sizes[3] = {170, 300, 130};
    std::vector<Vector4f> spheres[3];
    RecordingGroup groups[3];
    const float distances[3] = {4, 9, 15};
    for (int g = 0; g < 3; ++g)
    {
        spheres[g].resize(sizes[g]);
        for (Vector4f& s : spheres[g])
            s = Vector4f(position(engine), position(engine), position(engine), radius(engine));
        groups[g].SetBoundingSphereMemory(spheres[g].data(), sizes[g]);
        groups[g].SetTargetCamera(kCameraA);
        // The middle group gets no distances, so groups with and without banding are culled
        // together and jobs meet both kinds.
        if (g != 1)
            groups[g].SetBoundingDistances(distances, 3);
        // A reference point away from the origin makes the bands wrong if distances are still
        // measured from zero.
        groups[g].SetDistanceReferencePoint(Vector3f(1, 2, 3));
    }
    JobQueueScope queue(GetParam());
    Cull(kCameraA, m_Box);
    for (int g = 0; g < 3; ++g)
    {
        for (uint32_t i = 0; i < sizes[g]; ++i)
        {
            const Vector4f& s = spheres[g][i];
            bool inside = true;
            for (int p = 0; p < m_Box.cullingPlaneCount; ++p)
            {
                const Plane& plane = m_Box.cullingPlanes[p];
                // A sphere is outside only when its centre lies more than one radius behind a
                // plane; one that just touches the plane counts as inside.
                if (plane.normal.x * s.x + plane.normal.y * s.y + plane.normal.z * s.z + plane.distance < -s.w)
                    inside = false;
            }
            int band = 0;
            if (g != 1)
            {
                const float dx = s.x - 1, dy = s.y - 2, dz = s.z - 3;
                // This is negative when the reference point lies inside the sphere, which gives
                // band 0. The limits are 16, 81 and 225, so a metric of 100 gives band 2.
                const float metric = dx * dx + dy * dy + dz * dz - s.w * s.w;
                for (float d : distances)
                    band += d * d < metric ? 1 : 0;
            }
            // Band 3 is beyond the last distance, 15, and hides the sphere even inside the planes.
            // The group without distances has no such limit and depends on the planes alone.
            const bool visible = inside && (g == 1 || band < 3);
            const uint8_t expected = (uint8_t)(band | (visible ? kCullingGroupVisibleBit : 0));
            ASSERT_EQ(expected, groups[g].GetStates()[i]) << "group " << g << " sphere " << i;
        }
    }
}

// Zero, one and several workers are each checked against the same serial calculation, so how the
// work is divided must not affect a state.
INSTANTIATE_TEST_SUITE_P(Workers, CullingGroupWorkerTest, ::testing::Values(0, 1, 7));

// Code that walks a raw event array depends on the eight-byte stride and these offsets, so adding
// or reordering fields must fail here first.
TEST(CullingGroupEventLayout, EightBytesIndexThenTwoStates)
{
    EXPECT_EQ(8u, sizeof(CullingGroupEvent));
    EXPECT_EQ(0u, offsetof(CullingGroupEvent, m_Index));
    EXPECT_EQ(4u, offsetof(CullingGroupEvent, m_PrevState));
    EXPECT_EQ(5u, offsetof(CullingGroupEvent, m_ThisState));
}
