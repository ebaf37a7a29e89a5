// The 2D joint and effector readers on damaged input: streamed data of each class holding values
// out of their clamps, then randomised corruptions of it, through the entry the fuzz harness calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <random>
#include <vector>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Physics2D/Fuzz/Joint2DFuzzEntries.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

using namespace physics2dtest;

namespace
{
// A NaN makes ordered comparisons false, so a clamp written as plain less-than tests would let it
// pass; that is why it appears among the damaged values.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Joint2DFuzzTest : public Physics2DWorldTest
{
protected:
    // Builds an object without a game object, lets `damage` change it through its setters,
    // serialises it and destroys it, so just the bytes are left. T is named at each call because a
    // lambda has to convert to the plain function pointer, which works as long as it captures
    // nothing.
    template<class T>
    static std::vector<uint8_t> Written(void (*damage)(T&))
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
        damage(*object);
        const sertest::Bytes bytes = sertest::WriteToBytes(*object);
        DestroySingleObject(object);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Each class with what its setters store unclamped, or what a damaged file holds.
    static std::vector<std::vector<uint8_t>> Seeds()
    {
        // The order is relied on elsewhere: the first test takes element 1 as the wheel, and the
        // seed writer pairs its file names with these elements by index. A new class needs a name
        // at the same place there and a new corpus file.
        return {
            Written<HingeJoint2D>([](HingeJoint2D& j) { j.SetAnchor(Vector2f(kNaN, 1.0f)); }),
            Written<WheelJoint2D>([](WheelJoint2D& j) {
                JointMotor2D motor;
                motor.m_MaximumMotorForce = -5.0f;
                j.SetMotor(motor);
                JointSuspension2D suspension;
                suspension.m_DampingRatio = kNaN;
                suspension.m_Frequency = -kInfinity;
                suspension.m_Angle = 5e9f;
                j.SetSuspension(suspension);
            }),
            Written<RelativeJoint2D>([](RelativeJoint2D& j) {
                j.SetAngularOffset(kNaN);
                j.SetLinearOffset(Vector2f(kInfinity, 0.0f));
            }),
            Written<TargetJoint2D>([](TargetJoint2D& j) { j.SetTarget(Vector2f(kNaN, kNaN)); }),
            Written<SliderJoint2D>([](SliderJoint2D& j) { j.SetAutoConfigureAngle(false); }),
            Written<DistanceJoint2D>([](DistanceJoint2D& j) { j.SetMaxDistanceOnly(true); }),
            Written<PointEffector2D>([](PointEffector2D& e) {
                e.SetForceMode(7);
                e.SetForceSource(9);
            }),
            Written<AreaEffector2D>([](AreaEffector2D& e) { e.SetForceTarget(200); }),
            Written<PlatformEffector2D>([](PlatformEffector2D& e) { e.SetUseOneWayGrouping(true); }),
            Written<BuoyancyEffector2D>([](BuoyancyEffector2D& e) { e.SetFlowAngle(10.0f); }),
        };
    }
};

TEST_F(Joint2DFuzzTest, DamagedValuesAreRepairedByEveryReader)
{
    ScopedLogCapture quiet;
    for (const std::vector<uint8_t>& seed : Seeds())
    {
        // The entry answers null when the input passed and a text otherwise. The text is streamed
        // just in the failing branch of the macro, so a null is not printed.
        const char* failure = physics2dfuzz::FuzzJoint2DAndEffector2D(seed.data(), seed.size());
        EXPECT_EQ(failure, nullptr) << failure;
    }
    // The streamed reader takes back what was written, repaired by the consistency check.
    const std::vector<uint8_t> wheelBytes = Seeds()[1];
    WheelJoint2D* wheel = static_cast<WheelJoint2D*>(Object::Produce(CLASS_WheelJoint2D));
    // The reader answers how many bytes it consumed; equality with the size shows that nothing
    // written was left over.
    EXPECT_EQ(wheelBytes.size(), transferfuzz::ReadStreamed<false>(wheelBytes.data(), wheelBytes.size(), *wheel));
    EXPECT_EQ(-5.0f, wheel->GetMotor().m_MaximumMotorForce) << "stored as it was written";
    // Reading does not clamp. The repair happens here: force -5 becomes 0, the NaN ratio and the
    // minus infinite frequency become 0, and the angle 5e9 stops at 1000000.
    wheel->CheckConsistency();
    EXPECT_EQ(0.0f, wheel->GetMotor().m_MaximumMotorForce);
    EXPECT_EQ(0.0f, wheel->GetSuspension().m_DampingRatio);
    EXPECT_EQ(0.0f, wheel->GetSuspension().m_Frequency);
    EXPECT_EQ(1000000.0f, wheel->GetSuspension().m_Angle);
    DestroySingleObject(wheel);
}

TEST_F(Joint2DFuzzTest, CorruptedInputsKeepTheClamps)
{
    // The fixed seed makes a run repeatable. One generator serves all the seeds in turn, so adding
    // or moving a seed changes the corruptions drawn for those after it.
    std::mt19937 random(93);
    ScopedLogCapture quiet;
    for (const std::vector<uint8_t>& seed : Seeds())
    {
        for (int round = 0; round < 40; ++round)
        {
            const std::vector<uint8_t> bytes = fuzzcorpus::Damaged(seed, random, round);
            const char* failure = physics2dfuzz::FuzzJoint2DAndEffector2D(bytes.data(), bytes.size());
            // The test stops at the first failing input. To reach that input again the loops must
            // run from the start, since the generator's state depends on the earlier draws.
            ASSERT_EQ(failure, nullptr) << "round " << round << ": " << failure;
        }
    }
}
// The harness's kept corpus (its seeds are Seeds() above) through the harness's entry.
TEST_F(Joint2DFuzzTest, KeptInputsKeepTheClamps)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/Joint2DFuzzer");
    // Compares the counts alone; a seed file whose content is out of date still passes this line.
    ASSERT_EQ(Seeds().size(), inputs.size()) << "one seed per damaged class";
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = physics2dfuzz::FuzzJoint2DAndEffector2D(input.bytes.data(), input.bytes.size());
        // A failure here does not end the loop, so one run names all the kept inputs that fail.
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

// Writes the corpus seeds, Seeds() above (run once with --gtest_also_run_disabled_tests and
// JOINT2D_SEED_DIR=Runtime/Physics2D/Fuzz/corpus/Joint2DFuzzer).
TEST_F(Joint2DFuzzTest, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("JOINT2D_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    // Must follow the order of Seeds(). The size check below catches a missing name but not two
    // swapped ones.
    const char* const names[] = {"seed-hinge", "seed-wheel", "seed-relative", "seed-target", "seed-slider", "seed-distance",
                                 "seed-point-effector", "seed-area-effector", "seed-platform-effector", "seed-buoyancy-effector"};
    const std::vector<std::vector<uint8_t>> seeds = Seeds();
    ASSERT_EQ(std::size(names), seeds.size());
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        // Binary mode keeps the bytes from newline translation on Windows. An existing seed is
        // overwritten, and the folder has to exist already because fopen does not create one.
        FILE* f = std::fopen((std::string(folder) + "/" + names[i]).c_str(), "wb");
        ASSERT_NE(f, nullptr) << names[i];
        std::fwrite(seeds[i].data(), 1, seeds[i].size(), f);
        std::fclose(f);
    }
}
} // namespace
