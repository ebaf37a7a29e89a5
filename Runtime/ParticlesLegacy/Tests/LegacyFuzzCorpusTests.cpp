// The legacy fuzz harness's inputs replayed: its corpus, damaged copies of it, and each
// component's current stored form cut at every length and with single bytes changed, through
// both readers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/ParticlesLegacy/Fuzz/ParticlesLegacyFuzzEntries.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
class LegacyFuzzTest : public camera_test::NullDeviceCameraTest
{
protected:
    // The pointers belong to the game object made here, and their order must follow the members of
    // legacyfuzz::Objects.
    legacyfuzz::Objects Make()
    {
        Derud::GameObject& go = CreateGameObject("Fuzzed", "Transform", "EllipsoidParticleEmitter", "ParticleAnimator",
                                                 "ParticleRenderer", nullptr);
        return {go.QueryComponent<EllipsoidParticleEmitter>(), go.QueryComponent<ParticleAnimator>(),
                go.QueryComponent<ParticleRenderer>()};
    }

    // Each component's stored form (settings away from the defaults), behind its selector byte.
    std::vector<std::vector<uint8_t>> WrittenForms()
    {
        legacyfuzz::Objects o = Make();
        o.emitter->m_MaxEmission = 500.0f;
        o.emitter->m_MaxEnergy = 40.0f;
        o.animator->m_Damping = 0.25f;
        o.renderer->GetSettings().uv.xTile = 4;
        o.renderer->GetSettings().renderMode = kParticleStretch;
        std::vector<std::vector<uint8_t>> forms;
        // Selector 0 is the emitter, 1 the animator and 2 the renderer; the tests add 4 to a
        // selector to go through the other reader.
        auto add = [&](uint8_t selector, const sertest::Bytes& bytes) {
            std::vector<uint8_t> input = {selector};
            input.insert(input.end(), bytes.begin(), bytes.end());
            forms.push_back(input);
        };
        add(0, sertest::WriteToBytes(*o.emitter, legacyfuzz::kFlags));
        add(1, sertest::WriteToBytes(*o.animator, legacyfuzz::kFlags));
        add(2, sertest::WriteToBytes(*o.renderer, legacyfuzz::kFlags));
        return forms;
    }
};

TEST_F(LegacyFuzzTest, TheCorpusAndDamagedCopiesReadWithinTheLimits)
{
    // One set of objects takes every input, so whatever an earlier read left in them is the
    // starting state of the next.
    legacyfuzz::Objects o = Make();
    ScopedLogCapture quiet;
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/ParticlesLegacyFuzzer");
    // With no inputs the loop below would pass without having read anything.
    EXPECT_FALSE(inputs.empty());
    // A fixed seed makes a failing round come back on the next run with the same corpus in the
    // same order.
    std::mt19937 random(91);
    for (const fuzzcorpus::Input& input : inputs)
        for (int round = 0; round < 20; ++round)
        {
            // Round 0 replays the input untouched; rounds 1 to 19 read damaged copies of it.
            const std::vector<uint8_t> bytes = round == 0 ? input.bytes : fuzzcorpus::Damaged(input.bytes, random, round);
            const char* failure = legacyfuzz::FuzzLegacyRead(o, bytes.data(), bytes.size());
            ASSERT_EQ(nullptr, failure) << input.name << " round " << round << ": " << failure;
        }
}

TEST_F(LegacyFuzzTest, WrittenFormsReadBackWholeAndCutOrChangedStayWithinTheLimits)
{
    const std::vector<std::vector<uint8_t>> forms = WrittenForms();
    for (uint8_t tolerant : {0, 4})
    {
        // New objects for each reader, so values read by the first cannot satisfy the checks on
        // the second.
        legacyfuzz::Objects whole = Make();
        // Copied by value, because the selector is changed and the forms are needed unchanged
        // further down.
        for (std::vector<uint8_t> input : forms)
        {
            // Selectors 0, 1 and 2 become 4, 5 and 6 in the second pass; the low bits still name
            // the component.
            input[0] |= tolerant;
            ASSERT_EQ(nullptr, legacyfuzz::FuzzLegacyRead(whole, input.data(), input.size()));
        }
        EXPECT_EQ(500.0f, whole.emitter->m_MaxEmission) << (int)tolerant;
        EXPECT_EQ(0.25f, whole.animator->m_Damping) << (int)tolerant;
        EXPECT_EQ(4, whole.renderer->GetSettings().uv.xTile) << (int)tolerant;
        EXPECT_EQ(kParticleStretch, whole.renderer->GetSettings().renderMode) << (int)tolerant;
    }

    legacyfuzz::Objects o = Make();
    ScopedLogCapture quiet;
    for (uint8_t tolerant : {0, 4})
        for (const std::vector<uint8_t>& form : forms)
        {
            // The shortest cut is the selector alone with nothing behind it; the whole form is
            // left out because it was read above.
            for (size_t length = 1; length < form.size(); ++length)
            {
                std::vector<uint8_t> cut(form.begin(), form.begin() + (long)length);
                cut[0] |= tolerant;
                ASSERT_EQ(nullptr, legacyfuzz::FuzzLegacyRead(o, cut.data(), cut.size())) << (int)form[0] << " cut at " << length;
            }
            // Starting at 1 spares the selector, so the damage lands in the component's own data.
            // A form of n bytes gives 3 × (n - 1) reads per reader.
            for (size_t at = 1; at < form.size(); ++at)
                for (uint8_t value : {0x00, 0x7F, 0xFF})
                {
                    std::vector<uint8_t> changed = form;
                    changed[0] |= tolerant;
                    changed[at] = value;
                    const char* failure = legacyfuzz::FuzzLegacyRead(o, changed.data(), changed.size());
                    ASSERT_EQ(nullptr, failure) << (int)form[0] << " byte " << at << " = " << (int)value << ": " << failure;
                }
        }
}
}
