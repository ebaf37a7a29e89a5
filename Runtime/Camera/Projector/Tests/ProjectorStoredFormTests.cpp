// Projectors read from damaged files: whatever the three readers make of the bytes, the
// consistency repair leaves a frustum the projector's matrices can be built from (finite planes
// in order, a non-zero field of view, aspect and size).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/Projector/Projector.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
// Gives the first broken rule as text, or null when the frustum holds. The strings are literals,
// so the result outlives the projector it was read from.
const char* FrustumFault(const Projector& p)
{
    const float near = p.GetNearClipPlane(), far = p.GetFarClipPlane();
    // This check has to come first: NaN != NaN is true, so two NaN planes would pass the
    // orthographic check below.
    if (!std::isfinite(near) || !std::isfinite(far))
        return "a clip plane that is not finite";
    if (!p.GetOrthographic() && !(near >= 0.01f && far > near))
        return "a perspective near plane below 0.01 or a far plane not beyond it";
    // Orthographic planes may lie in either order: near 5 with far 1 is accepted, and only equal
    // planes are a fault.
    if (p.GetOrthographic() && !(far != near))
        return "orthographic planes that meet";
    // Negative values pass. Negative zero compares equal to zero and is caught.
    for (float v : {p.GetFieldOfView(), p.GetAspectRatio(), p.GetOrthographicSize()})
        if (!std::isfinite(v) || v == 0.0f)
            return "a field of view, aspect or size that is zero or not finite";
    return nullptr;
}

// Each reader into a fresh projector, then the repair; null when every result holds.
const char* ReadAndRepair(const TypeTree& tree, const std::vector<uint8_t>& bytes)
{
    for (int reader = 0; reader < 3; ++reader)
    {
        // A new projector for each reader keeps values stored by one from hiding what the next
        // failed to set.
        Projector* projector = CreateObjectFromCode<Projector>();
        if (reader == 0)
            transferfuzz::ReadStreamed<false>(bytes.data(), bytes.size(), *projector);
        else if (reader == 1)
            transferfuzz::ReadStreamed<true>(bytes.data(), bytes.size(), *projector);
        else
            transferfuzz::ReadTolerant(tree, bytes.data(), bytes.size(), *projector, "Projector");
        projector->CheckConsistency();
        const char* fault = FrustumFault(*projector);
        // Destroyed before the fault is returned, so a failing read leaves no projector behind.
        DestroySingleObject(projector);
        if (fault != nullptr)
            return fault;
    }
    return nullptr;
}

class ProjectorStoredFormTest : public ::testing::Test
{
protected:
    ScopedObjectModel m_Model;
};

// A value that is not finite falls back to the member's default (near 0.1, far 100, field of view
// 60), while planes that meet are parted by moving the far one. Near 2 and far 2 give far 2.01; at
// 1e30 neighbouring floats are much further apart than 0.01, so adding it would change nothing and
// the next float up is expected.
TEST_F(ProjectorStoredFormTest, NonFiniteAndHugePlanesAreRepaired)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        bool orthographic;
        float near, far, fieldOfView;
        float wantNear, wantFar, wantFieldOfView;
    } cases[] = {
        {false, nan, 50.0f, 60.0f, 0.1f, 50.0f, 60.0f},
        {false, 0.5f, nan, 60.0f, 0.5f, 100.0f, 60.0f},
        {false, 0.5f, inf, nan, 0.5f, 100.0f, 60.0f},
        {false, -inf, 5.0f, 30.0f, 0.1f, 5.0f, 30.0f},
        {false, 1e30f, 1e30f, 30.0f, 1e30f, std::nextafter(1e30f, inf), 30.0f},
        {true, 1e30f, 1e30f, 30.0f, 1e30f, std::nextafter(1e30f, inf), 30.0f},
        {true, 2.0f, 2.0f, 30.0f, 2.0f, 2.01f, 30.0f},
    };
    for (const auto& c : cases)
    {
        Projector& projector = *CreateObjectFromCode<Projector>();
        projector.SetOrthographic(c.orthographic);
        projector.SetNearClipPlane(c.near);
        projector.SetFarClipPlane(c.far);
        projector.SetFieldOfView(c.fieldOfView);
        projector.CheckConsistency();
        EXPECT_FLOAT_EQ(c.wantNear, projector.GetNearClipPlane()) << c.near << " " << c.far;
        EXPECT_FLOAT_EQ(c.wantFar, projector.GetFarClipPlane()) << c.near << " " << c.far;
        // EXPECT_FLOAT_EQ accepts values up to four representable steps apart, so at 1e30 it would
        // also accept equal planes; this strict comparison proves the gap.
        EXPECT_GT(projector.GetFarClipPlane(), projector.GetNearClipPlane()) << c.near << " " << c.far;
        EXPECT_FLOAT_EQ(c.wantFieldOfView, projector.GetFieldOfView());
        EXPECT_EQ(nullptr, FrustumFault(projector));
        DestroySingleObject(&projector);
    }
}

TEST_F(ProjectorStoredFormTest, DamagedStoredFormsLeaveAUsableFrustum)
{
    Projector& sample = *CreateObjectFromCode<Projector>();
    sample.SetNearClipPlane(0.5f);
    sample.SetFarClipPlane(20.0f);
    sample.SetFieldOfView(35.0f);
    sample.SetAspectRatio(1.5f);
    sample.SetIgnoreLayers(1u << 3);
    const sertest::Stored stored = sertest::StoreNative(sample, "Projector");
    const std::vector<uint8_t> seed(stored.bytes.begin(), stored.bytes.end());
    // The undamaged bytes must pass first, so that a failure in the rounds below comes from the
    // damage.
    ASSERT_EQ(nullptr, ReadAndRepair(stored.tree, seed));
    // The fixed seed gives the same sequence in every run, so a round named in a failure can be
    // repeated.
    std::mt19937 random(133);
    ScopedLogCapture quiet;
    for (int round = 0; round < 600; ++round)
    {
        std::vector<uint8_t> bytes = fuzzcorpus::Damaged(seed, random, round);
        // Every tenth round a float field set to a NaN, an infinity or a huge value outright.
        if (round % 10 == 5 && bytes.size() >= 16)
        {
            const float values[3] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 3e38f};
            // Picks a four-byte slot from offset 12 on that fits whole: 16 bytes leave only offset
            // 12, 40 bytes leave seven slots, 12 to 36. Fewer than 16 would make the divisor zero,
            // hence the size condition above.
            const size_t at = 12 + 4 * (random() % ((bytes.size() - 12) / 4));
            std::memcpy(&bytes[at], &values[random() % 3], 4);
        }
        const char* fault = ReadAndRepair(stored.tree, bytes);
        // The message is built only when the assertion fails, so a null fault is never streamed.
        ASSERT_EQ(nullptr, fault) << "round " << round << ": " << fault;
    }
}
}  // namespace

namespace
{
// A projector as older data stored it: the orthographic switch and size under their former names.
struct OlderProjector
{
    // The three values differ from Projector's defaults (1, false, 10), so a field that was not
    // carried over shows up in the test.
    float m_AspectRatio = 2.0f;
    bool m_IsOrthoGraphic = true;
    float m_OrthoGraphicSize = 3.5f;

    // Sets no version and leaves out the planes, the material and the layers, so the stored tree
    // differs from the current layout in more than the two names.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_AspectRatio, "m_AspectRatio");
        transfer.Transfer(m_IsOrthoGraphic, "m_IsOrthoGraphic");
        transfer.Align();
        transfer.Transfer(m_OrthoGraphicSize, "m_OrthoGraphicSize");
    }
};
}

// What the serialized-file reader does for an object stored in another layout: Reset, then the
// tolerant reader under the stored tree.
TEST_F(ProjectorStoredFormTest, OlderDataKeepsItsOrthographicFieldsStoredUnderTheFormerNames)
{
    OlderProjector older;
    sertest::Stored stored = sertest::StoreNative(older, "Projector");
    Projector* projector = CreateObjectFromCode<Projector>();
    projector->Reset();
    ASSERT_FALSE(projector->GetOrthographic());
    dynamic_array<uint8_t> data = sertest::ToArray(stored.bytes);
    MemoryCacheReader source(data);
    // No consistency check runs after this read, so the expectations below see the values just as
    // the reader left them.
    ReadObjectWithTypeTree(*projector, stored.tree, source, 0, data.size(), kNoTransferInstructionFlags, kMemBaseObject,
                           ResourceImageGroup());
    EXPECT_TRUE(projector->GetOrthographic());
    // Exact comparison is fine here: 3.5 and 2 are exact floats and are only copied.
    EXPECT_EQ(3.5f, projector->GetOrthographicSize());
    EXPECT_EQ(2.0f, projector->GetAspectRatio());
    DestroySingleObject(projector);
}
