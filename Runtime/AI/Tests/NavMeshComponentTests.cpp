/*
 * Tests the agent, obstacle and off-mesh link components against a real manager with a small grid
 * mesh loaded. The fixture installs the manager and an area table first, because components look
 * for them as soon as they are added to a game object. Tests then drive a component and compare
 * three views of the result: its own getters, the crowd or mesh inside the manager, and the
 * captured log. Message counts are exact, so the log is cleared before a step whose messages are
 * counted on their own.
 */
#include "NavMeshFixture.h"

#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/NavMeshAreas.h"
#include "Runtime/AI/NavMeshManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/BaseClasses/WorldPlaying.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace
{
using navtest::Grid;
using navtest::GridSpec;

class NavMeshComponentTest : public ::testing::Test
{
protected:
    // A 6 x 3 grid of unit cells, a wall at (3, 0) and (3, 1), loaded into the manager.
    void SetUp() override
    {
        SetIsWorldPlaying(true);
        GridSpec spec;
        spec.cellsPerTileX = 6;
        spec.cellsPerTileZ = 3;
        // Cells (3, 0) and (3, 1) are missing, so the left and right halves join only through (3,
        // 2). A route along the bottom row has to go round by the top row.
        spec.hole = [](int cx, int cz) { return cx == 3 && cz < 2; };
        grid.reset(new Grid(spec));
        // The horizontal reach of 0.3 is less than the 0.5 from the middle of a missing cell to
        // its nearest edge, so a point there finds no polygon.
        manager.SetQueryExtents(Vector3f(0.3f, 1.0f, 0.3f));
        // The mesh is handed to the manager, while the grid object stays alive because a later
        // test builds a second mesh from its spec.
        ASSERT_TRUE(manager.LoadNavMesh(grid->takeMesh(), 1024, nullptr));
        SetNavMeshManager(&manager);
        NavMeshAreas* areas = CreateObjectFromCode<NavMeshAreas>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kNavMeshAreas, areas);
        // Drops whatever was logged during setup, so tests count only messages from their own
        // steps.
        m_Log.Clear();
    }
    // Clears the global pointer before the fixture's members are destroyed, so it does not outlive
    // the manager it points to.
    void TearDown() override { SetNavMeshManager(nullptr); }

    // Position and scale are set before the component is added, because adding it already tries to
    // place the agent in the crowd at the transform's position.
    NavMeshAgent& MakeAgent(const Vector3f& at, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        Derud::GameObject& go = CreateGameObject("Agent", "Transform", nullptr);
        Transform* t = go.QueryComponent<Transform>();
        t->SetPosition(at);
        t->SetLocalScale(scale);
        return *static_cast<NavMeshAgent*>(AddComponent(go, "NavMeshAgent", nullptr));
    }

    // Members are destroyed in reverse order, so the manager goes first and the object model last.
    ScopedObjectModel m_ObjectModel;
    sertest::LogCapture m_Log;
    std::unique_ptr<Grid> grid;
    NavMeshManager manager;
};

TEST_F(NavMeshComponentTest, AnAgentAwayFromTheMeshStaysOutAndEveryCommandSaysSo)
{
    // The middle of the missing cell (3, 0), out of reach of the query extents.
    NavMeshAgent& agent = MakeAgent(Vector3f(3.5f, 0, 0.5f));
    EXPECT_FALSE(agent.InCrowdSystem());
    EXPECT_EQ(1, m_Log.Count("Failed to create agent because it is not close enough to the NavMesh"));
    // Registration with the manager and entry into the crowd are separate: the agent holds slot 0
    // of the manager's list although it has no place in the crowd.
    EXPECT_EQ(0, agent.GetManagerHandle()) << "registered all the same";

    NavMeshPath path;
    NavMeshHit hit;
    // Off the mesh, the commands that return something give a neutral answer: false, 0, or
    // infinity for the remaining distance. Each one names itself in the message.
    struct Case
    {
        const char* operation;
        std::function<void()> call;
    } cases[] = {
        {"SetDestination", [&] { EXPECT_FALSE(agent.SetDestination(Vector3f(0.5f, 0, 0.5f))); }},
        {"GetRemainingDistance", [&] { EXPECT_TRUE(std::isinf(agent.GetRemainingDistance())); }},
        {"CalculatePolygonPath", [&] { EXPECT_EQ(0, agent.CalculatePolygonPath(Vector3f(0.5f, 0, 0.5f), &path)); }},
        {"SetPath", [&] { EXPECT_FALSE(agent.SetPath(&path)); }},
        {"ResetPath", [&] { agent.ResetPath(); }},
        {"DistanceToEdge", [&] { EXPECT_FALSE(agent.DistanceToEdge(&hit)); }},
        {"Raycast", [&] { EXPECT_FALSE(agent.Raycast(Vector3f(0, 0, 0), &hit)); }},
        {"SamplePathPosition", [&] { EXPECT_FALSE(agent.SamplePathPosition(-1, 1, &hit)); }},
        {"Move", [&] { agent.Move(Vector3f(1, 0, 0)); }},
        {"Stop", [&] { agent.Stop(); }},
        {"Resume", [&] { agent.Resume(); }},
        {"CompleteOffMeshLink", [&] { agent.CompleteOffMeshLink(); }},
        {"SetAreaCost", [&] { agent.SetAreaCost(3, 2); }},
        {"GetAreaCost", [&] { EXPECT_EQ(0.0f, agent.GetAreaCost(3)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.operation);
        m_Log.Clear();
        c.call();
        // Exactly one message is expected, so a command that went through a second guarded command
        // would fail here by logging twice or under another name.
        EXPECT_EQ(1, m_Log.Count(std::string("\"") + c.operation +
                                 "\" can only be called on an active agent that has been placed on a NavMesh."));
    }
    m_Log.Clear();
    // These getters must answer without the crowd and without a message: the position comes from
    // the transform, the velocity is zero and the destination is infinite.
    EXPECT_TRUE(std::isinf(agent.GetDestination().x));
    EXPECT_EQ(Vector3f(3.5f, 0, 0.5f), agent.GetPosition());
    EXPECT_EQ(Vector3f(0, 0, 0), agent.GetVelocity());
    EXPECT_EQ(2, agent.GetPathStatus());
    EXPECT_EQ(0, agent.CopyPath(&path));
    EXPECT_EQ(kPathInvalid, path.status);
    EXPECT_EQ(0, m_Log.Count("can only be called")) << "the quiet ones";

    // Warped onto the mesh it enters the crowd.
    EXPECT_TRUE(agent.Warp(Vector3f(0.5f, 0, 0.5f)));
    EXPECT_TRUE(agent.InCrowdSystem());
}

TEST_F(NavMeshComponentTest, SettingsReachTheCrowdScaledAndClamped)
{
    // The three scale factors differ, and one is negative, so the expected values show which axis
    // is used and that the sign is dropped.
    NavMeshAgent& agent = MakeAgent(Vector3f(0.5f, 0, 0.5f), Vector3f(2, 3, -4));
    ASSERT_TRUE(agent.InCrowdSystem());
    const dtCrowdAgent* crowdAgent = manager.GetCrowd()->getAgent(agent.GetCrowdHandle());
    // The radius takes the larger absolute scale of x and z, here 4, so 0.5 becomes 2. The height
    // takes the y scale, so 2 becomes 6.
    EXPECT_FLOAT_EQ(0.5f * 4, crowdAgent->params.radius);
    EXPECT_FLOAT_EQ(2.0f * 3, crowdAgent->params.height);
    // The crowd counts priority the other way round: the component's default of 50 arrives as 49,
    // and its maximum of 99 arrives as 0.
    EXPECT_EQ(99 - 50, crowdAgent->params.avoidancePriority);
    EXPECT_EQ(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_AUTO_TRAVERSE_OFFMESH_LINK | DT_CROWD_AUTO_BRAKING | DT_CROWD_AUTO_REPATH,
              crowdAgent->params.updateFlags);
    // Area 2 costs 2 in the area table's defaults, so this value shows that the agent's filter was
    // filled from the table.
    EXPECT_EQ(2.0f, manager.GetCrowd()->getAgentFilter(agent.GetCrowdHandle())->getAreaCost(2)) << "the areas' costs";

    // Out-of-range values are clamped, not refused: priority 120 becomes 99, speed -1 becomes 0
    // and radius 0 becomes 1e-05. Each setter must also pass its result on to the crowd.
    agent.SetAvoidancePriority(120);
    agent.SetSpeed(-1);
    agent.SetRadius(0);
    agent.SetObstacleAvoidanceType(0);
    EXPECT_EQ(99, agent.GetAvoidancePriority());
    EXPECT_EQ(0.0f, agent.GetSpeed());
    EXPECT_EQ(1e-05f, agent.GetRadius());
    crowdAgent = manager.GetCrowd()->getAgent(agent.GetCrowdHandle());
    EXPECT_EQ(0, crowdAgent->params.avoidancePriority);
    EXPECT_EQ(0.0f, crowdAgent->params.maxSpeed);
    // The clamp applies to the unscaled radius, and the scale of 4 then gives 4e-05.
    EXPECT_FLOAT_EQ(4e-05f, crowdAgent->params.radius);
    EXPECT_FALSE(crowdAgent->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE);

    // Area costs: outside 0..31 (negative too) is refused.
    agent.SetAreaCost(5, 7.0f);
    EXPECT_EQ(7.0f, agent.GetAreaCost(5));
    // The values just outside each end. The setter and the getter log one message each, and the
    // getter answers 0.
    for (int area : {-1, 32})
    {
        m_Log.Clear();
        agent.SetAreaCost(area, 3.0f);
        EXPECT_EQ(0.0f, agent.GetAreaCost(area));
        EXPECT_EQ(2, m_Log.Count("Area index out of bounds"));
    }
}

TEST_F(NavMeshComponentTest, DestinationsPathsAndMoves)
{
    NavMeshAgent& agent = MakeAgent(Vector3f(0.5f, 0, 0.5f));
    ASSERT_TRUE(agent.InCrowdSystem());
    EXPECT_TRUE(agent.SetDestination(Vector3f(4.5f, 0, 0.5f)));
    // No crowd update runs in this test, so the request is still waiting, yet the requested
    // destination can already be read.
    EXPECT_TRUE(agent.PathPending());
    EXPECT_EQ(4.5f, agent.GetDestination().x);

    NavMeshPath path;
    // The straight line is blocked by the wall, so the path leads through the top row.
    ASSERT_GT(agent.CalculatePolygonPath(Vector3f(4.5f, 0, 0.5f), &path), 0);
    EXPECT_TRUE(agent.SetPath(&path));
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(0, agent.GetPathStatus());
    NavMeshPath copy;
    EXPECT_EQ(int(path.polygons.size()), agent.CopyPath(&copy));
    EXPECT_EQ(path.polygons, copy.polygons);

    // SamplePathPosition along the corners: shorter than the first corner raycasts only that far.
    NavMeshHit hit;
    // The area mask -1 has all bits set. The first corner, at the wall's end, is well over 0.5
    // away, so the check ends on open ground: false means nothing was hit, and the distance is the
    // full 0.5.
    EXPECT_FALSE(agent.SamplePathPosition(-1, 0.5f, &hit));
    EXPECT_FLOAT_EQ(0.5f, hit.distance);

    // An invalid path clears the agent's path.
    NavMeshPath invalid;
    EXPECT_FALSE(agent.SetPath(&invalid));
    EXPECT_FALSE(agent.HasPath());

    // Moves follow the surface and carry the transform along.
    agent.Move(Vector3f(1, 0, 0));
    EXPECT_FLOAT_EQ(1.5f, agent.GetPosition().x);
    EXPECT_FLOAT_EQ(1.5f, agent.GetGameObject().QueryComponent<Transform>()->GetPosition().x);
    // From 1.5 the move aims at 3.3, inside the missing cell that spans 3 to 4, so the agent ends
    // on the cell's edge at 3.
    agent.Move(Vector3f(1.8f, 0, 0));
    EXPECT_FLOAT_EQ(3.0f, agent.GetPosition().x) << "stopped at the wall: the way round lies outside the move's reach";

    // Disabled it leaves the crowd; the manager's list shrinks.
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.InCrowdSystem());
    // A handle of -1 marks a component that is not registered.
    EXPECT_EQ(-1, agent.GetManagerHandle());
    EXPECT_TRUE(manager.GetAgents().empty());
}

TEST_F(NavMeshComponentTest, WithoutAMeshAgentsWarn)
{
    // Done before the agent is made, so the attempt to enter the crowd finds no manager and
    // reports a different reason than for an agent too far from the mesh.
    SetNavMeshManager(nullptr);
    NavMeshAgent& agent = MakeAgent(Vector3f(0.5f, 0, 0.5f));
    EXPECT_FALSE(agent.InCrowdSystem());
    EXPECT_EQ(1, m_Log.Count("Failed to create agent because there is no valid NavMesh"));
}

TEST_F(NavMeshComponentTest, RegistrationsMoveTheLastIntoTheFreedSlot)
{
    NavMeshAgent& a = MakeAgent(Vector3f(0.5f, 0, 0.5f));
    NavMeshAgent& b = MakeAgent(Vector3f(1.5f, 0, 0.5f));
    NavMeshAgent& c = MakeAgent(Vector3f(2.5f, 0, 0.5f));
    EXPECT_EQ(2, c.GetManagerHandle());
    // The slots are a = 0, b = 1, c = 2. Removing a moves c, the last, into slot 0, and c's stored
    // handle has to follow; b keeps slot 1. The list's order is therefore not the order of
    // registration.
    a.SetEnabled(false);
    EXPECT_EQ(0, c.GetManagerHandle());
    EXPECT_EQ(1, b.GetManagerHandle());
    EXPECT_EQ((std::vector<NavMeshAgent*>{&c, &b}), manager.GetAgents());

    // An obstacle on an agent's object warns.
    m_Log.Clear();
    AddComponent(b.GetGameObject(), "NavMeshObstacle", nullptr);
    EXPECT_EQ(1, m_Log.Count("NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to errorneous behavior."));
    // The warning does not stop the obstacle from being registered.
    EXPECT_EQ(1u, manager.GetObstacles().size());
}

// Writes obstacle data in one of two layouts: version 1 has a radius and a height, version 2 a
// shape and a size. The three size components differ, so an axis that was swapped or scaled
// wrongly shows in the result.
struct StoredObstacle
{
    int version = 1;
    float radius = 1, height = 4;
    int shape = 1;
    Vector3f size = Vector3f(2, 4, 6);
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        if (version == 1)
        {
            transfer.Transfer(radius, "m_Radius");
            transfer.Transfer(height, "m_Height");
        }
        else
        {
            transfer.Transfer(shape, "m_Shape");
            transfer.Transfer(size, "m_Size");
        }
        // Stored as true in both layouts, yet expected to read back as false: data of these
        // versions does not switch the setting on.
        bool carveOnlyStationary = true;
        transfer.Transfer(carveOnlyStationary, "m_CarveOnlyStationary");
    }
};

TEST_F(NavMeshComponentTest, ObstacleShapesAndOlderData)
{
    Derud::GameObject& go = CreateGameObject("Obstacle", "Transform", "NavMeshObstacle", nullptr);
    NavMeshObstacle& obstacle = *go.QueryComponent<NavMeshObstacle>();
    EXPECT_EQ(NavMeshObstacle::kBox, obstacle.GetShape());
    obstacle.FitExtents();
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), obstacle.GetExtents()) << "no renderer: the box default";
    EXPECT_EQ(Vector3f(0, 0, 0), obstacle.GetCenter());
    // Changing the shape also replaces the extents with the new shape's default, here a radius of
    // 0.5 and a half height of 1.
    obstacle.SetShape(NavMeshObstacle::kCylinder);
    EXPECT_EQ(Vector3f(0.5f, 1.0f, 0.5f), obstacle.GetExtents());
    // Extents hold half sizes. A height of 0 is clamped to 1e-05, and half of that is 5e-06.
    obstacle.SetHeight(0);
    EXPECT_EQ(5e-06f, obstacle.GetExtents().y);
    obstacle.SetHeight(2);
    EXPECT_EQ(2.0f, obstacle.GetHeight());
    obstacle.SetExtents(Vector3f(1, 2, 3));
    EXPECT_EQ(Vector3f(1, 2, 3), obstacle.GetExtents());
    obstacle.SetRadius(-1);
    EXPECT_EQ(1e-05f, obstacle.GetRadius());
    // Clears the flags left by the setters above, so the next check sees only what the transform
    // change raises.
    obstacle.ClearChangeFlags();
    obstacle.OnTransformChanged(1 | 8);
    EXPECT_EQ(NavMeshObstacle::kChangedPosition | NavMeshObstacle::kChangedScale, obstacle.GetChangeFlags());
    m_Log.Clear();
    obstacle.SetShape(7);
    EXPECT_EQ(1, m_Log.Count("Unknown NavMeshObstacle shape"));

    struct Case
    {
        const char* name;
        StoredObstacle stored;
        int shape;
        Vector3f extents;
        float centerY;
    };
    StoredObstacle v1, box2, cylinder2;
    box2.version = cylinder2.version = 2;
    // In stored data shape 0 is the cylinder; the record's default of 1 is the box.
    cylinder2.shape = 0;
    // For a cylinder the stored height of 4 becomes a half height of 2, and the centre is raised
    // by the same 2. The version 2 cylinder keeps x and z, 2 and 6, and halves only y. The box
    // halves all three, (2, 4, 6) to (1, 2, 3), and keeps its centre at 0.
    const Case cases[] = {
        {"version 1: radius and height", v1, NavMeshObstacle::kCylinder, Vector3f(1, 2, 1), 2.0f},
        {"version 2 box: half the size", box2, NavMeshObstacle::kBox, Vector3f(1, 2, 3), 0.0f},
        {"version 2 cylinder", cylinder2, NavMeshObstacle::kCylinder, Vector3f(2, 2, 6), 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavMeshObstacle& read = *static_cast<NavMeshObstacle*>(Object::Produce(CLASS_NavMeshObstacle));
        // Gives the bare object its defaults, since neither layout stores every field.
        read.Reset();
        // The case is const and Transfer is not a const method, so a copy is stored.
        StoredObstacle stored = c.stored;
        const sertest::Stored bytes = sertest::Store(stored, "NavMeshObstacle");
        sertest::ReadSafe(bytes.tree, bytes.bytes, read, "NavMeshObstacle");
        EXPECT_EQ(c.shape, read.GetShape());
        EXPECT_EQ(c.extents, read.GetExtents());
        EXPECT_EQ(c.centerY, read.GetCenter().y);
        EXPECT_FALSE(read.GetCarveOnlyStationary());
    }
}

TEST_F(NavMeshComponentTest, OffMeshLinksJoinTheirTransforms)
{
    Derud::GameObject& a = CreateGameObject("A", "Transform", nullptr);
    Derud::GameObject& b = CreateGameObject("B", "Transform", nullptr);
    a.QueryComponent<Transform>()->SetPosition(Vector3f(0.5f, 0, 2.5f));
    b.QueryComponent<Transform>()->SetPosition(Vector3f(5.5f, 0, 2.5f));
    Derud::GameObject& go = CreateGameObject("Link", "Transform", "OffMeshLink", nullptr);
    OffMeshLink& link = *go.QueryComponent<OffMeshLink>();
    link.SetStartTransform(a.QueryComponent<Transform>());
    link.SetEndTransform(b.QueryComponent<Transform>());
    // Setting both ends does not request an update while auto update is off, so the connection is
    // made by the explicit call that follows.
    EXPECT_FALSE(link.NeedsUpdate()) << "auto update is off";
    link.UpdatePositions();
    ASSERT_NE(0u, link.GetConnection());
    EXPECT_EQ(Vector3f(0.5f, 0, 2.5f), link.GetCachedStart());
    EXPECT_FALSE(link.GetOccupied());
    unsigned int userId = 0;
    manager.GetInternalNavMesh()->getOffMeshConnectionUserId(link.GetConnection(), &userId);
    // The connection carries the component's instance ID, which leads from the mesh back to the
    // link.
    EXPECT_EQ(unsigned(link.GetInstanceID()), userId);
    // Deactivation reaches the mesh through the connection's polygon flags, which drop to 0.
    link.SetActivated(false);
    EXPECT_EQ(0u, manager.GetInternalNavMesh()->getPolyFlags(link.GetConnection()));

    // Area 1 ("Not Walkable") never makes a connection; the cache holds the transforms.
    b.QueryComponent<Transform>()->SetPosition(Vector3f(4.5f, 0, 2.5f));
    // Changing the area also reads the transforms again: the cached end follows the move to 4.5
    // although no connection results.
    link.SetArea(OffMeshLink::kNotWalkableArea);
    EXPECT_EQ(0u, link.GetConnection());
    EXPECT_EQ(Vector3f(4.5f, 0, 2.5f), link.GetCachedEnd());

    // The same start again leaves the update flag; a new one sets it to the auto-update flag.
    link.SetAutoUpdatePositions(true);
    link.SetStartTransform(a.QueryComponent<Transform>());
    EXPECT_FALSE(link.NeedsUpdate());
    // A different transform counts as a change, and the flag takes the auto-update setting, which
    // is now on.
    link.SetStartTransform(b.QueryComponent<Transform>());
    EXPECT_TRUE(link.NeedsUpdate());

    link.SetEnabled(false);
    EXPECT_TRUE(manager.GetOffMeshLinks().empty());
}
} // namespace

// Unloading a mesh takes the components out of its crowd and connections, so a mesh loaded after
// it starts clean: an agent enters its crowd again, and a link's old connection cannot name, and
// remove, a connection of the new mesh.
TEST_F(NavMeshComponentTest, AReloadedMeshStartsWithoutTheOldMeshsHandles)
{
    NavMeshAgent& agent = MakeAgent(Vector3f(0.5f, 0, 0.5f));
    ASSERT_TRUE(agent.InCrowdSystem());
    Derud::GameObject& a = CreateGameObject("A", "Transform", nullptr);
    Derud::GameObject& b = CreateGameObject("B", "Transform", nullptr);
    a.QueryComponent<Transform>()->SetPosition(Vector3f(0.5f, 0, 2.5f));
    b.QueryComponent<Transform>()->SetPosition(Vector3f(5.5f, 0, 2.5f));
    // Auto update is off on a new link, so its connection has to be requested here.
    auto makeLink = [&](const char* name) -> OffMeshLink& {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "OffMeshLink", nullptr);
        OffMeshLink& link = *go.QueryComponent<OffMeshLink>();
        link.SetStartTransform(a.QueryComponent<Transform>());
        link.SetEndTransform(b.QueryComponent<Transform>());
        link.UpdatePositions();
        return link;
    };
    OffMeshLink& old = makeLink("Old");
    ASSERT_NE(0u, old.GetConnection());

    // Both components stay enabled; only their handles into the old mesh are dropped.
    manager.UnloadNavMesh();
    EXPECT_FALSE(agent.InCrowdSystem());
    EXPECT_EQ(0u, old.GetConnection());

    // The same spec gives the new mesh the same layout, so a reference kept from the old mesh
    // could match something in the new one.
    Grid again(grid->spec());
    ASSERT_TRUE(manager.LoadNavMesh(again.takeMesh(), 1024, nullptr));
    // Enabling the agent again makes it try to enter the crowd of the mesh that is loaded now.
    agent.SetEnabled(false);
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.InCrowdSystem()) << "it enters the new crowd";
    OffMeshLink& fresh = makeLink("Fresh");
    ASSERT_NE(0u, fresh.GetConnection());
    // Destroying the old link runs its clean-up after the new connection exists, which is when a
    // kept reference would do harm.
    DestroyObjectHighLevel(&old.GetGameObject());
    unsigned int userId = 0;
    EXPECT_TRUE(dtStatusSucceed(manager.GetInternalNavMesh()->getOffMeshConnectionUserId(fresh.GetConnection(), &userId)))
        << "the old link's removal left the new link's connection";
    // Success alone would not show whose connection was found, so the ID must be that of the new
    // link.
    EXPECT_EQ(unsigned(fresh.GetInstanceID()), userId);
}
