#include "NavMeshFixture.h"

#include "Runtime/AI/Internal/Crowd/Crowd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using navtest::Grid;
using navtest::GridSpec;

TEST(PathCorridorMerge, VisitedPolygonsReplaceTheStartOfThePath)
{
    struct Case
    {
        const char* name;
        std::vector<dtPolyRef> path, visited, expected;
        int maxPath;
    } cases[] = {
        {"moved into the next polygon", {1, 2, 3, 4}, {1, 2}, {2, 3, 4}, 8},
        {"moved off the path and back", {1, 2, 3}, {1, 9}, {9, 1, 2, 3}, 8},
        {"moved two polygons on", {1, 2, 3, 4}, {1, 2, 3}, {3, 4}, 8},
        {"nothing shared: unchanged", {1, 2, 3}, {7, 8}, {1, 2, 3}, 8},
        {"truncated to the room", {1, 2, 3, 4}, {1, 9}, {9, 1, 2}, 3},
        {"the earliest visit of the shared polygon counts", {5, 6}, {6, 5, 6}, {6, 5, 6}, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<dtPolyRef> path = c.path;
        path.resize(16);
        const int n = dtMergeCorridorStartMoved(path.data(), int(c.path.size()), c.maxPath, c.visited.data(), int(c.visited.size()));
        path.resize(size_t(n));
        EXPECT_EQ(c.expected, path);
    }
}

class CrowdTest : public ::testing::Test
{
protected:
    // A 6 x 3 grid with a wall at (3, 0) and (3, 1).
    void SetUp() override
    {
        GridSpec spec;
        spec.cellsPerTileX = 6;
        spec.cellsPerTileZ = 3;
        spec.hole = [](int cx, int cz) { return cx == 3 && cz < 2; };
        spec.area = [](int cx, int cz) { return uint8_t(cx == 0 && cz == 2 ? 4 : 0); };
        grid.reset(new Grid(spec));
        ASSERT_EQ(DT_SUCCESS, query.init(&grid->mesh(), 1024));
        const float extents[3] = {0.3f, 1.0f, 0.3f};
        crowd.reset(new dtCrowd(&query, nullptr, extents));
    }
    dtCrowdHandle add(float x, float z)
    {
        dtCrowdHandle h = -7;
        const float pos[3] = {x, 0, z};
        crowd->addAgent(h, pos, params);
        return h;
    }
    std::vector<dtPolyRef> findPath(int sx, int sz, int ex, int ez)
    {
        float s[3], e[3];
        grid->centre(sx, sz, s);
        grid->centre(ex, ez, e);
        return navtest::findPath(query, grid->cell(sx, sz), grid->cell(ex, ez), s, e, filter).polys;
    }
    std::unique_ptr<Grid> grid;
    dtNavMeshQuery query;
    dtQueryFilter filter;
    dtCrowdAgentParams params;
    std::unique_ptr<dtCrowd> crowd;
};

TEST_F(CrowdTest, AgentsGrowTheCrowdAndReuseFreedSlots)
{
    EXPECT_EQ(0, add(0.5f, 0.5f));
    EXPECT_EQ(1, crowd->getAgentCapacity());
    EXPECT_EQ(1, add(1.5f, 0.5f));
    EXPECT_EQ(2, crowd->getAgentCapacity());
    EXPECT_EQ(2, add(2.5f, 0.5f));
    EXPECT_EQ(4, crowd->getAgentCapacity());
    EXPECT_EQ(32, crowd->getProximityGrid().getPoolSize()) << "eight grid items per agent slot";
    EXPECT_EQ(32, crowd->getProximityGrid().getBucketCount());

    // Placed on the nearest polygon, idle, active, on a corridor of its own polygon.
    const dtCrowdAgent* agent = crowd->getAgent(1);
    EXPECT_EQ(DT_CROWD_AGENT_ACTIVE, agent->flags);
    EXPECT_EQ(DT_CROWDAGENT_STATE_IDLE, agent->state);
    EXPECT_EQ(-1, agent->remainingDistance);
    EXPECT_EQ(grid->cell(1, 0), agent->corridor.getFirstPoly());
    EXPECT_EQ(1, agent->corridor.getPathCount());

    // No polygon within the placement box: no agent, handle -1.
    EXPECT_EQ(-1, add(3.5f, 0.5f));

    dtCrowdHandle h = 1;
    crowd->removeAgent(h);
    EXPECT_EQ(-1, h);
    EXPECT_FALSE(crowd->getAgent(1)->active());
    EXPECT_EQ(1, add(4.5f, 0.5f)) << "the freed slot comes back first";
    EXPECT_EQ(3, add(4.5f, 1.5f));
    EXPECT_EQ(4, crowd->getAgentCapacity());
}

TEST_F(CrowdTest, MoveTargetsAndPaths)
{
    const dtCrowdHandle h = add(0.5f, 0.5f);
    ASSERT_EQ(0, h);
    // A target on the agent's own (last) polygon while idle only moves the corridor's target.
    const float near[3] = {0.8f, 0, 0.6f};
    EXPECT_TRUE(crowd->requestMoveTarget(h, near));
    const dtCrowdAgent* agent = crowd->getAgent(h);
    EXPECT_EQ(DT_CROWDAGENT_TARGET_NONE, agent->targetState);
    EXPECT_TRUE(crowd->getMoveRequests().empty());
    EXPECT_FLOAT_EQ(0.8f, agent->corridor.getTarget()[0]);
    EXPECT_EQ(DT_CROWDAGENT_STATE_WALKING, agent->state);

    // Farther away: a request is queued with the move target.
    const float far[3] = {4.5f, 0, 0.5f};
    EXPECT_TRUE(crowd->requestMoveTarget(h, far));
    EXPECT_EQ(DT_CROWDAGENT_TARGET_REQUESTING, agent->targetState);
    EXPECT_EQ(std::vector<int>{0}, crowd->getMoveRequests());
    EXPECT_TRUE(agent->flags & DT_CROWD_AGENT_PATH_REQUEST_PENDING);
    float target[3];
    crowd->getMoveTarget(h, target);
    EXPECT_FLOAT_EQ(4.5f, target[0]);
    // Nowhere: no target polygon.
    const float nowhere[3] = {3.5f, 0, 0.5f};
    EXPECT_FALSE(crowd->requestMoveTarget(h, nowhere));
    EXPECT_EQ(0u, agent->targetRef);

    // A path through the agent's polygon is taken from there on.
    const std::vector<dtPolyRef> path = findPath(0, 0, 4, 0);
    ASSERT_FALSE(path.empty());
    const float start[3] = {0.5f, 0, 0.5f};
    crowd->setAgentPath(h, start, far, path.data(), int(path.size()), false);
    EXPECT_EQ(DT_CROWDAGENT_STATE_WALKING, agent->state);
    EXPECT_EQ(int(path.size()), agent->corridor.getPathCount());
    EXPECT_GT(agent->ncorners, 0);
    EXPECT_TRUE(crowd->hasPath(h));
    float steer[3];
    crowd->getSteerTarget(h, steer);
    EXPECT_FLOAT_EQ(agent->cornerVerts[0], steer[0]);
    // Round the wall the known corners end before the target: the remaining length is unknown.
    EXPECT_EQ(3, agent->ncorners);
    EXPECT_FALSE(agent->cornerFlags[2] & DT_STRAIGHTPATH_END);
    EXPECT_TRUE(std::isinf(crowd->CalculateRemainingPath(h)));
    // A straight path of two polygons: the corners reach the end.
    const std::vector<dtPolyRef> shortPath = findPath(0, 0, 1, 0);
    const float shortTarget[3] = {2.0f, 0, 0.5f};
    crowd->setAgentPath(h, start, shortTarget, shortPath.data(), int(shortPath.size()), false);
    EXPECT_FLOAT_EQ(1.5f, crowd->CalculateRemainingPath(h));
    EXPECT_FLOAT_EQ(2.0f, agent->targetPosition[0]);

    // A path that does not pass the agent's polygon and cannot be reached from it: the agent stays
    // on its polygon with an invalid path. The second agent stands behind the wall's near side.
    const dtCrowdHandle other = add(2.5f, 0.5f);
    agent = crowd->getAgent(h); // adding an agent may grow the records and move them
    const dtCrowdAgent* second = crowd->getAgent(other);
    const std::vector<dtPolyRef> beyond = findPath(4, 0, 5, 0);
    const float beyondStart[3] = {4.5f, 0, 0.5f};
    crowd->setAgentPath(other, beyondStart, far, beyond.data(), int(beyond.size()), false);
    EXPECT_EQ(DT_CROWDAGENT_STATE_IDLE, second->state);
    EXPECT_FALSE(second->corridor.isPathValid());
    EXPECT_EQ(grid->cell(2, 0), second->corridor.getFirstPoly());
    EXPECT_EQ(1, second->corridor.getPathCount());
    // A path starting next to the agent: moved back from its start, the corridor begins on the
    // agent's polygon and is taken.
    const std::vector<dtPolyRef> next = findPath(1, 0, 1, 2);
    const float nextStart[3] = {1.5f, 0, 0.5f};
    crowd->setAgentPath(h, nextStart, far, next.data(), int(next.size()), false);
    EXPECT_EQ(DT_CROWDAGENT_STATE_WALKING, agent->state);
    EXPECT_EQ(grid->cell(0, 0), agent->corridor.getFirstPoly());
    EXPECT_EQ(int(next.size()) + 1, agent->corridor.getPathCount());
    // An empty path: back to the agent's own polygon.
    crowd->setAgentPath(h, start, far, path.data(), 0, false);
    EXPECT_EQ(1, agent->corridor.getPathCount());
    EXPECT_FALSE(agent->corridor.isPathValid());

    crowd->resetAgentPath(h);
    EXPECT_EQ(DT_CROWDAGENT_STATE_IDLE, agent->state);
    EXPECT_EQ(1, agent->corridor.getPathCount());
    EXPECT_FALSE(agent->flags & (DT_CROWD_AGENT_DESTINATION_SET | DT_CROWD_AGENT_PATH_REQUEST_PENDING));
    EXPECT_FALSE(crowd->hasPath(h));
}

TEST_F(CrowdTest, CostChangesMarkOnlyChangedPathsStale)
{
    const dtCrowdHandle h = add(0.5f, 0.5f);
    const std::vector<dtPolyRef> path = findPath(0, 0, 4, 0);
    const float start[3] = {0.5f, 0, 0.5f}, target[3] = {4.5f, 0, 0.5f};
    crowd->setAgentPath(h, start, target, path.data(), int(path.size()), false);
    const dtCrowdAgent* agent = crowd->getAgent(h);
    ASSERT_FALSE(agent->corridor.isPathStale());
    crowd->UpdateFilterCost(4, 1.0f);
    EXPECT_FALSE(agent->corridor.isPathStale()) << "the agent's cost was already 1";
    crowd->UpdateFilterCost(4, 3.0f);
    EXPECT_TRUE(agent->corridor.isPathStale());
    EXPECT_EQ(3.0f, crowd->getAgentFilter(h)->getAreaCost(4));
    // New agents take the new default.
    const dtCrowdHandle second = add(1.5f, 2.5f);
    EXPECT_EQ(3.0f, crowd->getAgentFilter(second)->getAreaCost(4));
    const float costs[2] = {5, 6};
    crowd->initializeAgentFilter(second, costs, 2);
    EXPECT_EQ(6.0f, crowd->getAgentFilter(second)->getAreaCost(1));
    EXPECT_EQ(3.0f, crowd->getAgentFilter(second)->getAreaCost(4));

    // Changing the area mask marks a path stale too; the same mask does not.
    const dtCrowdHandle third = add(0.5f, 1.5f);
    const std::vector<dtPolyRef> up = findPath(0, 1, 2, 2);
    const float upStart[3] = {0.5f, 0, 1.5f}, upTarget[3] = {2.5f, 0, 2.5f};
    crowd->setAgentPath(third, upStart, upTarget, up.data(), int(up.size()), false);
    const dtCrowdAgent* thirdAgent = crowd->getAgent(third);
    ASSERT_FALSE(thirdAgent->corridor.isPathStale());
    dtCrowdAgentParams same = params;
    crowd->updateAgentParameters(third, same);
    EXPECT_FALSE(thirdAgent->corridor.isPathStale());
    same.includeFlags = 1;
    crowd->updateAgentParameters(third, same);
    EXPECT_TRUE(thirdAgent->corridor.isPathStale());

    // A path through a polygon the agent's filter refuses is not taken.
    same.includeFlags = 2;
    crowd->updateAgentParameters(third, same);
    crowd->setAgentPath(third, upStart, upTarget, up.data(), int(up.size()), false);
    EXPECT_EQ(DT_CROWDAGENT_STATE_IDLE, thirdAgent->state);
    EXPECT_EQ(1, thirdAgent->corridor.getPathCount());
}

TEST_F(CrowdTest, OffMeshLinksPositionsAndObstacles)
{
    const dtCrowdHandle h = add(0.5f, 0.5f);
    dtCrowdAgentAnimation* anim = crowd->getAgentAnimation(h);
    dtCrowdAgent* agent = crowd->getAgent(h);
    anim->polyRef = 99;
    anim->endPos[0] = 5.5f;
    agent->state = DT_CROWDAGENT_STATE_OFFMESH;
    crowd->occupy(99);
    EXPECT_TRUE(crowd->IsRefOccupied(99));
    EXPECT_TRUE(std::isinf(crowd->CalculateRemainingPath(h)));
    float steer[3];
    crowd->getSteerTarget(h, steer);
    EXPECT_EQ(5.5f, steer[0]);
    crowd->completeOffMeshLink(h, true);
    EXPECT_FALSE(crowd->IsRefOccupied(99));
    EXPECT_EQ(0u, anim->polyRef);
    EXPECT_EQ(DT_CROWDAGENT_STATE_WALKING, agent->state);
    EXPECT_EQ(5.5f, agent->position[0]);

    // An idle agent placed elsewhere follows along the surface; a moving one keeps its corridor.
    agent->state = DT_CROWDAGENT_STATE_IDLE;
    agent->position[0] = 0.5f;
    const float to[3] = {1.5f, 0, 0.5f};
    crowd->updateAgentPosition(h, to);
    EXPECT_EQ(grid->cell(1, 0), agent->corridor.getFirstPoly());
    EXPECT_EQ(1, agent->corridor.getPathCount());
    EXPECT_FLOAT_EQ(1.5f, agent->position[0]);
    const float wall[3] = {3.5f, 0, 0.5f};
    crowd->moveAgent(h, wall);
    EXPECT_FLOAT_EQ(3.0f, agent->position[0]) << "stopped by the wall";

    int o1 = crowd->AddObstacle(), o2 = crowd->AddObstacle();
    EXPECT_EQ(2, crowd->getObstacleCount());
    crowd->RemoveObstacle(o1);
    EXPECT_EQ(-1, o1);
    EXPECT_EQ(1, crowd->getObstacleCount());
    EXPECT_EQ(0, crowd->AddObstacle()) << "the freed record comes back";
    crowd->RemoveObstacle(o2);
}
} // namespace
