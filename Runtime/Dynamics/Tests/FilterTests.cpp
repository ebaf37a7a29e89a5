/*
 * Checks how collision filtering decides which pairs meet, from the packing of the filter words up
 * to the shader's verdict. The first tests split a collider pointer into two words and derive the
 * report bits; the next cover the 32-layer matrix, which is symmetric under its setter and where a
 * set bit means the layers collide. The last runs the shader on hand-built filter data, its ignore
 * questions answered by a globally installed source.
 */
#include "Runtime/Dynamics/LayerCollisionMatrix.h"
#include "Runtime/Dynamics/PhysicsFilterWords.h"
#include "Runtime/Dynamics/SimulationFilterShader.h"
#include "Runtime/Logging/ScopedLogCapture.h"

#include <gtest/gtest.h>

using namespace PhysicsSDK;

namespace
{

TEST(PhysicsFilterWords, WordsToPointerInvertsSelfPointerToWords)
{
    const uint64_t addresses[] = {0, 0x1000, 0xFFFFFFF0ull, 0x100000000ull, 0x7F1234567890ull, 0xFFFFFFFFFFFFFFF0ull};
    for (uint64_t address : addresses)
    {
        const Collider* collider = reinterpret_cast<const Collider*>(uintptr_t(address));
        // Both start at 1 so that a word left unwritten shows: address 0 must bring both to 0.
        uint32_t low = 1, high = 1;
        SelfPointerToWords(collider, low, high);
        EXPECT_EQ(low, uint32_t(address)) << std::hex << address;
        EXPECT_EQ(high, uint32_t(address >> 32)) << std::hex << address;
        EXPECT_EQ(WordsToPointer(low, high), collider) << std::hex << address;
    }
}

TEST(PhysicsFilterWords, ContactReportBitsFollowTheCollisionReceivers)
{
    // The bits are pair flags shifted left by eight: 0x21C00 >> 8 is 0x21C, which the shader test
    // expects in its flags. Bit 0 of the mask adds 0x800 to what bit 1 gives, so 3 yields the same
    // as 1.
    const struct
    {
        uint32_t supported;
        uint32_t bits;
    } cases[] = {{0, 0}, {1, 0x21C00}, {2, 0x21400}, {3, 0x21C00}, {0x200, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ContactReportBits(c.supported), c.bits) << c.supported;
}

TEST(LayerCollisionMatrix, DefaultsIgnoringAndBadLayers)
{
    LayerCollisionMatrix m;
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            ASSERT_FALSE(m.GetIgnoreCollision(i, j));
    EXPECT_TRUE(m.SetIgnoreCollision(3, 5, true));
    EXPECT_TRUE(m.GetIgnoreCollision(3, 5));
    EXPECT_TRUE(m.GetIgnoreCollision(5, 3));
    EXPECT_FALSE(m.SetIgnoreCollision(5, 3, true)) << "no change: nothing to re-filter";
    EXPECT_FALSE(m.GetIgnoreCollision(3, 4));
    EXPECT_TRUE(m.SetIgnoreCollision(3, 5, false));
    EXPECT_FALSE(m.GetIgnoreCollision(5, 3));

    ScopedLogCapture capture;
    EXPECT_FALSE(m.GetIgnoreCollision(-1, 3));
    // 32 is the first layer past the end. Each of the two bad calls logs one line and answers
    // false.
    EXPECT_FALSE(m.SetIgnoreCollision(3, 32, true));
    ASSERT_EQ(capture.Lines().size(), 2u);
    for (const std::string& line : capture.Lines())
        EXPECT_NE(line.find("layer numbers must be between 0 and 31"), std::string::npos) << line;
}

TEST(LayerCollisionMatrix, ShortLoadedMatricesAreCompletedAndLongOnesCut)
{
    LayerCollisionMatrix m;
    // A cleared bit means ignore: 0xFFFFFFF7 lacks bit 3, so layer 0 ignores layer 3, and the
    // fourth word lacks bit 0 for the mirrored pair.
    m.Assign({0xFFFFFFF7u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFEu});
    ASSERT_EQ(m.Words().size(), 32u);
    EXPECT_TRUE(m.GetIgnoreCollision(0, 3)) << "loaded bits kept";
    EXPECT_TRUE(m.GetIgnoreCollision(3, 0));
    EXPECT_FALSE(m.GetIgnoreCollision(31, 30)) << "added words collide with everything";
    EXPECT_EQ(m.Words()[31], 0xFFFFFFFFu);
    m.Assign({});
    EXPECT_EQ(m.Words(), std::vector<uint32_t>(32, 0xFFFFFFFFu));
    m.Assign(std::vector<uint32_t>(40, 0));
    EXPECT_EQ(m.Words().size(), 32u);
}

struct IgnoreTwoAndSix : PhysicsFilterSource
{
    bool GetIgnoreCollision(int a, int b) const override { return (a == 2 && b == 6) || (a == 6 && b == 2); }
    bool GetIgnoreCollision(const FilterData& a, const FilterData& b) const override
    {
        // Matches in this order only, unlike the layer overload; the case below puts 0xAAAA on the
        // first object.
        return a.word1 == 0xAAAA && b.word1 == 0xBBBB;
    }
};

TEST(SimulationFilterShader, SuppressionTriggersContactsAndContinuousPairs)
{
    IgnoreTwoAndSix source;
    SetPhysicsFilterSource(&source);
    const FilterObjectAttributes dyn = FilterObjectType::eRIGID_DYNAMIC;
    const FilterObjectAttributes trig = FilterObjectType::eRIGID_STATIC | FilterObjectFlag::eTRIGGER;
    struct Case
    {
        const char* name;
        FilterObjectAttributes a0;
        FilterData d0;
        FilterObjectAttributes a1;
        FilterData d1;
        FilterFlags result;
        PairFlags flags;
    };
    // Word 0 carries the layer and, from bit 8 up, the report flags, which count even when just
    // one side has them. In word 2, bit 4 adds 0x801 against a static object or trigger, while a
    // moving partner needs 0xC: 0x401 | 0x801 is 0xC01.
    const Case cases[] = {
        {"plain contact", dyn, {1, 0, 2, 0}, 0, {1, 0, 1, 0}, FilterFlag::eDEFAULT, 0x401},
        {"contact with reports", dyn, {1 | 0x21C00, 0, 2, 0}, 0, {1, 0, 1, 0}, FilterFlag::eDEFAULT, 0x401 | 0x21C},
        {"trigger", dyn, {1, 0, 2, 0}, trig, {1 | 0x21400, 0, 1, 0}, FilterFlag::eDEFAULT, 0x14 | 0x214},
        {"collision disabled", dyn, {1, 0, 2 | 0x10, 0}, 0, {1, 0, 1, 0}, FilterFlag::eSUPPRESS, 0x7777},
        {"ignored layers", dyn, {6, 0, 2, 0}, 0, {2, 0, 1, 0}, FilterFlag::eSUPPRESS, 0x7777},
        {"ignored colliders", dyn, {1, 0xAAAA, 2, 0}, 0, {1, 0xBBBB, 1, 0}, FilterFlag::eSUPPRESS, 0x7777},
        {"continuous against static", dyn, {1, 0, 2 | 4, 0}, 0, {1, 0, 1, 0}, FilterFlag::eDEFAULT, 0x401 | 0x801},
        {"continuous against moving", dyn, {1, 0, 2 | 4, 0}, dyn, {1, 0, 2, 0}, FilterFlag::eDEFAULT, 0x401},
        {"continuous dynamic against moving", dyn, {1, 0, 2 | 0xC, 0}, dyn, {1, 0, 2, 0}, FilterFlag::eDEFAULT, 0x401 | 0x801},
        {"continuous trigger", dyn, {1, 0, 2 | 4, 0}, trig, {1, 0, 1, 0}, FilterFlag::eDEFAULT, 0x14 | 0x801},
        {"vehicle tags are no continuity", dyn, {1, 0, 2 | 0x40000, 0}, dyn, {1, 0, 2 | 0x10000, 0}, FilterFlag::eDEFAULT, 0x401},
    };
    for (const Case& c : cases)
    {
        // Refilled for each case, so a suppressed pair must still show 0x7777.
        PairFlags flags = 0x7777;
        EXPECT_EQ(SimulationFilterShader(c.a0, c.d0, c.a1, c.d1, flags, nullptr, 0), c.result) << c.name;
        EXPECT_EQ(flags, c.flags) << c.name << ": suppression leaves the flags untouched";
    }
    // The source is a local, so the global pointer must be cleared before the test returns.
    // Without a source, layers 6 and 2 are no longer ignored.
    SetPhysicsFilterSource(nullptr);
    PairFlags flags = 0;
    EXPECT_EQ(SimulationFilterShader(dyn, {6, 0, 2, 0}, 0, {2, 0, 1, 0}, flags, nullptr, 0), FilterFlag::eDEFAULT);
}

} // namespace
