// The component road (bodies, colliders, the manager's step and write-back) gives one result
// whatever the number of job workers helping with the step.

#include "Runtime/Dynamics/Tests/BodyTestSupport.h"

#include "Runtime/Jobs/JobSystem.h"

#include <cstring>

namespace
{

class BodyDeterminismTest : public BodyTest
{
protected:
    // 200 boxes stacked in 20 columns on a floor, 300 steps; a hash of the written-back
    // transforms.
    uint64_t StackHash()
    {
        FreshScene();
        Derud::GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
        floor.QueryComponent<BoxCollider>()->SetSize(Vector3f(100, 1, 100));
        std::vector<Derud::GameObject*> boxes;
        for (int i = 0; i < 200; ++i)
        {
            const int column = i % 20, level = i / 20;
            boxes.push_back(&Make("Box", Vector3f(float(column) * 1.5f, 0.5f + float(level) * 1.02f, 0), "Rigidbody", "BoxCollider"));
        }
        Step(300);
        uint64_t hash = kHashSeed;
        for (Derud::GameObject* box : boxes)
            MixPose(hash, TransformOf(*box).GetPosition(), TransformOf(*box).GetRotation());
        EXPECT_NEAR(TransformOf(*boxes[0]).GetPosition().y, 0.5f, 0.05f) << "the stack stands";
        for (Derud::GameObject* box : boxes)
            DestroyObjectHighLevel(box);
        DestroyObjectHighLevel(&floor);
        return hash;
    }
};

TEST_F(BodyDeterminismTest, TwoHundredStackedBodiesGiveOneHashWithZeroOneAndFourWorkers)
{
    const uint64_t withoutQueue = StackHash();
    for (int workers : {0, 1, 4})
    {
        CreateJobQueue("Derud Job System", "Worker Thread", workers);
        const uint64_t hash = StackHash();
        DestroyJobQueue();
        EXPECT_EQ(hash, withoutQueue) << workers << " workers";
    }
}

} // namespace
