// The fuzz harness's inputs replayed: its corpus, and the current stored form whole, cut at
// every length and with single bytes changed, through both readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/ParticleSystem/Fuzz/ParticleSystemFuzzEntries.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
class ParticleSystemFuzzTest : public camera_test::NullDeviceCameraTest
{
protected:
    ParticleSystem& MakeSystem()
    {
        return *CreateGameObject("Fuzzed", "Transform", "ParticleSystem", nullptr).QueryComponent<ParticleSystem>();
    }

    // A system with settings away from the defaults, in its stored form.
    std::vector<uint8_t> WrittenForm()
    {
        // The length of 3 and the cap of 55 differ from the defaults 5 and 1000 that the cut
        // inputs are expected to leave, so a whole read and a rejected one can be told apart by
        // these two numbers.
        ParticleSystem& system = MakeSystem();
        system.GetReadOnlyState().lengthInSec = 3.0f;
        system.GetInitialModule().maxNumParticles = 55;
        system.GetEmissionModule().GetEmissionData().burstCount = 3;
        system.GetColorModule().SetEnabled(true);
        const sertest::Bytes bytes = sertest::WriteToBytes(system, particlefuzz::kFlags);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Puts the reader's selector byte in front of the record, as the harness entry expects it: 0
    // for the streamed reader, 1 for the tolerant one.
    static std::vector<uint8_t> WithReader(uint8_t reader, const std::vector<uint8_t>& record)
    {
        std::vector<uint8_t> input = {reader};
        input.insert(input.end(), record.begin(), record.end());
        return input;
    }
};

TEST_F(ParticleSystemFuzzTest, TheCorpusReadsWithinTheConsistencyLimits)
{
    // One system takes all inputs in turn, so each read starts from what the one before it left,
    // and not just from the defaults.
    ParticleSystem& system = MakeSystem();
    ScopedLogCapture quiet;
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/ParticleSystemFuzzer");
    // An empty or misplaced folder would let the loop below pass without reading anything.
    EXPECT_FALSE(inputs.empty());
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = particlefuzz::FuzzParticleSystemRead(system, input.bytes.data(), input.bytes.size());
        EXPECT_EQ(nullptr, failure) << input.name << ": " << (failure != nullptr ? failure : "");
    }
}

TEST_F(ParticleSystemFuzzTest, TheWrittenFormReadsBackAndEveryCutOneLeavesTheDefaultsWithAnError)
{
    const std::vector<uint8_t> record = WrittenForm();
    // Makes sure that the loop over the cut lengths, which starts at 8 and goes in steps of 7, has
    // a good number of lengths to try.
    ASSERT_GT(record.size(), 100u);
    for (uint8_t reader : {0, 1})
    {
        ParticleSystem& whole = MakeSystem();
        std::vector<uint8_t> input = WithReader(reader, record);
        EXPECT_EQ(nullptr, particlefuzz::FuzzParticleSystemRead(whole, input.data(), input.size())) << (int)reader;
        EXPECT_EQ(3.0f, whole.GetReadOnlyState().lengthInSec) << (int)reader;
        EXPECT_EQ(55, whole.GetInitialModule().maxNumParticles) << (int)reader;

        // Cut after the component's own fields (the first bytes may still read whole).
        for (size_t length = 8; length < record.size(); length += 7)
        {
            // A new system for each cut, so the length of 5 and the cap of 1000 below can only be
            // defaults: a cut record must not leave some of its fields behind.
            ParticleSystem& cut = MakeSystem();
            std::vector<uint8_t> shorter = WithReader(reader, std::vector<uint8_t>(record.begin(), record.begin() + (long)length));
            // Opened inside the loop, so the count of 1 below belongs to this cut alone; a reader
            // that reported the same break twice would fail.
            ScopedLogCapture log;
            const char* failure = particlefuzz::FuzzParticleSystemRead(cut, shorter.data(), shorter.size());
            EXPECT_EQ(nullptr, failure) << (int)reader << " cut at " << length;
            EXPECT_EQ(5.0f, cut.GetReadOnlyState().lengthInSec) << (int)reader << " cut at " << length;
            EXPECT_EQ(1000, cut.GetInitialModule().maxNumParticles) << (int)reader << " cut at " << length;
            EXPECT_EQ(1, log.Count("truncated or corrupt")) << (int)reader << " cut at " << length;
        }
    }
}

TEST_F(ParticleSystemFuzzTest, ChangedBytesNeverLeaveSettingsOutsideTheLimits)
{
    const std::vector<uint8_t> record = WrittenForm();
    ParticleSystem& system = MakeSystem();
    ScopedLogCapture quiet;
    // Each byte is replaced in turn by 0x00, 0x7F and 0xFF. Depending on where the byte lies in a
    // field, these give zeros, very large positive numbers, negative integers, or floats that are
    // infinite or NaN, which is what the limits have to catch.
    for (uint8_t reader : {0, 1})
        for (size_t at = 0; at < record.size(); ++at)
            for (uint8_t value : {0x00, 0x7F, 0xFF})
            {
                // The change is made in a fresh copy of the record, so each input differs from the
                // valid one in a single byte and a failure message names its cause exactly.
                std::vector<uint8_t> changed = record;
                changed[at] = value;
                std::vector<uint8_t> input = WithReader(reader, changed);
                const char* failure = particlefuzz::FuzzParticleSystemRead(system, input.data(), input.size());
                // Stops at the first failure, since the system is shared and later results could
                // follow from the first one. The failure text is streamed only when the comparison
                // fails, and then it is not null.
                ASSERT_EQ(nullptr, failure) << (int)reader << " byte " << at << " = " << (int)value << ": " << failure;
            }
}
} // namespace
