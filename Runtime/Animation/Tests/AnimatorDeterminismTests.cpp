#include <cstring>
#include <vector>

#include "Runtime/Animation/Tests/AnimatorClockTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/dizozud/animation/Tests/KernelJobs.h"

using namespace animatortest;

namespace
{
constexpr int kAnimatorCount = 200;
constexpr int kFrames = 30;

class AnimatorDeterminismTest : public AnimatorClockTest
{
protected:
    void SetUp() override
    {
        AnimatorClockTest::SetUp();
        for (int c = 0; c < 6; ++c)
        {
            const std::string name = "Clip" + std::to_string(c);
            clips.push_back(&PositionClip(name.c_str(), c % 2 == 0 ? "Part" : "Part/Tip",
                                          {{0.0f, 0.1f * c}, {0.5f + 0.1f * c, 1.0f + c}, {1.0f + 0.2f * c, -0.5f * c}}));
        }
        // Three layers of two states each, switching at exit times, layers 1 and 2 half weighted.
        // The layers keep pointers to the names: every name is in place before the first is taken.
        for (int l = 0; l < 3; ++l)
            names.push_back("Layer" + std::to_string(l));
        std::vector<TestLayer> layers;
        for (int l = 0; l < 3; ++l)
        {
            TestLayer layer{names[l].c_str(), {{"A", 2 * l, true}, {"B", 2 * l + 1, true, 1.5f}},
                            {{0, 1, nullptr, kConditionModeIf, 0.2f, true, 0.7f}, {1, 0, nullptr, kConditionModeIf, 0.1f, true, 0.4f}}};
            layer.defaultWeight = l == 0 ? 1.0f : 0.5f;
            layers.push_back(layer);
        }
        controller = MakeController("Many", {}, layers, clips);
    }

    // Builds the animators (every fifth nested below the one before), runs the frames and hashes
    // what was written into the transforms.
    uint32_t Run()
    {
        // A frame without animators first: every run starts on a clock in its steady step.
        m_Clock.Advance(0.05);
        m_Time->Update();
        std::vector<Derud::GameObject*> roots;
        std::vector<Transform*> written;
        Derud::GameObject* previous = nullptr;
        for (int i = 0; i < kAnimatorCount; ++i)
        {
            const bool nested = i % 5 == 4 && previous != nullptr;
            Derud::GameObject& root = NewObject("Puppet", nested ? &TransformOf(*previous) : nullptr);
            Derud::GameObject& part = NewObject("Part", &TransformOf(root), false);
            Derud::GameObject& tip = NewObject("Tip", &TransformOf(part), false);
            Animator& animator = AnimatorOf(root);
            animator.SetRuntimeAnimatorController(controller);
            animator.SetSpeed(0.5f + 0.01f * (float)(i % 50));
            written.push_back(&TransformOf(part));
            written.push_back(&TransformOf(tip));
            if (!nested)
                roots.push_back(&root);
            previous = &root;
        }
        uint32_t hash = 0;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            Frame(0.05);
            for (Transform* t : written)
            {
                const Vector3f p = t->GetLocalPosition();
                hash = CRC32(&p, sizeof(p)) ^ (hash * 31u);
            }
        }
        for (Derud::GameObject* root : roots)
            DestroyObjectHighLevel(root);
        return hash;
    }

    std::vector<AnimationClip*> clips;
    std::vector<std::string> names;
    AnimatorController* controller = nullptr;
};

TEST_F(AnimatorDeterminismTest, TheWrittenTransformsHashTheSameForAnyWorkerCount)
{
    std::vector<uint32_t> hashes;
    for (int workers : {0, 1, 4})
    {
        dizozud::testing::Workers scope(workers);
        hashes.push_back(Run());
    }
    EXPECT_NE(0u, hashes[0]);
    EXPECT_EQ(hashes[0], hashes[1]) << "one worker";
    EXPECT_EQ(hashes[0], hashes[2]) << "four workers";
}
}
