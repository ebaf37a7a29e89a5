/*
 * Checks the wind that zones give to a box: the pulsed force, the unpulsed vector and the
 * accumulated vector for one mode, and then how a stored mode is read back. Most zones are made on
 * game objects, and the tests count on the manager's list to pick them up and to drop them when
 * they are disabled or destroyed. That list belongs to a singleton, so a zone left over from one
 * test would disturb the next. Forces are computed at a time passed in, which keeps the pulse
 * predictable.
 */
#include <cmath>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/Wind.h"

namespace
{
// A single point at the origin: its phase at time 0 is 0, and it has no half-size to bring it
// nearer to a zone.
const AABB kOriginBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

class WindTest : public TerrainDataTest
{
protected:
    WindZone& MakeZone(WindZone::WindZoneMode mode, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Derud::GameObject& go = CreateGameObject("Wind", "Transform", "WindZone", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        WindZone& zone = *go.QueryComponent<WindZone>();
        zone.SetMode(mode);
        return zone;
    }
    static WindManager& Manager() { return WindManager::GetInstance(); }
};

TEST_F(WindTest, NoZonesGiveNoWind)
{
    // Fails as well when an earlier test has left a zone in the shared list.
    EXPECT_TRUE(Manager().GetList().empty());
    const Vector4f force = Manager().ComputeWindForce(kOriginBox, 3.0f);
    EXPECT_EQ(0.0f, force.x + force.y + force.z + force.w);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), ComputeAccumulatedWindVector(kOriginBox, WindZone::kDirectional));
}

TEST_F(WindTest, ADefaultDirectionalZonePulsesAtItsPhase)
{
    WindZone& zone = MakeZone(WindZone::kDirectional);
    ASSERT_EQ(1u, Manager().GetList().size_slow());
    // Phase 0: k = 1 + 0.5 x 3 x 0.333.
    Vector4f force = Manager().ComputeWindForce(kOriginBox, 0.0f);
    // The pulse k scales the main strength along the zone's forward axis, here +z, and separately
    // the turbulence in w. Both strengths are 1 by default, so both come out as 1.4995.
    EXPECT_FLOAT_EQ(0.0f, force.x);
    EXPECT_FLOAT_EQ(0.0f, force.y);
    EXPECT_FLOAT_EQ(1.4995f, force.z);
    EXPECT_FLOAT_EQ(1.4995f, force.w);

    // Turned to face +x, at a box whose phase is 1 (x = 10).
    zone.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 1.5707964f));
    zone.SetWindMain(2.0f);
    zone.SetWindTurbulence(0.5f);
    force = zone.ComputeWindForce(AABB(Vector3f(10.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), 0.0f);
    // The three waves run at 1, 0.375 and 0.05 times the phase. At phase 1 the cosines add up to
    // about 2.470, so k is about 1.411, the force along x about 2.822 and the turbulence about
    // 0.706.
    const float k = 1.0f + 0.5f * (std::cos(1.0f) + std::cos(0.375f) + std::cos(0.05f)) * 0.333f;
    EXPECT_NEAR(2.0f * k, force.x, 1e-5f);
    EXPECT_NEAR(0.0f, force.z, 1e-5f);
    EXPECT_NEAR(0.5f * k, force.w, 1e-5f);
    // The unpulsed vector: direction and main strength.
    Vector4f vector;
    // Here w carries the main strength, where the force's w carries the turbulence: 2 and not 0.5.
    ASSERT_TRUE(zone.ComputeWindVector(kOriginBox, vector));
    EXPECT_NEAR(1.0f, vector.x, 1e-6f);
    EXPECT_FLOAT_EQ(2.0f, vector.w);
}

TEST_F(WindTest, SphericalZonesReachWithinTheirRadius)
{
    WindZone& zone = MakeZone(WindZone::kSpherical, Vector3f(0.0f, 0.0f, 0.0f));
    // Without a pulse the force is main strength times falloff, so the table below can be worked
    // out by hand.
    zone.SetWindPulseMagnitude(0.0f);
    struct Case
    {
        Vector3f centre;
        // The share of the strength that arrives. The values fit 1 - (d / 20)^2 with d the
        // distance to the nearest face: centre 11 gives d = 10 and 0.75, centre 21 gives d = 20
        // and 0, and a box around the zone gets 1.
        float reach;
    };
    // The box has half-size 1: its nearest face is 1 closer than its centre.
    const Case cases[] = {{Vector3f(11.0f, 0.0f, 0.0f), 0.75f}, {Vector3f(21.0f, 0.0f, 0.0f), 0.0f},
                          {Vector3f(30.0f, 0.0f, 0.0f), 0.0f}, {Vector3f(0.5f, 0.0f, 0.0f), 1.0f}};
    for (const Case& c : cases)
    {
        const AABB box(c.centre, Vector3f(1.0f, 1.0f, 1.0f));
        const Vector4f force = Manager().ComputeWindForce(box, 0.0f);
        // Towards (c.x, c.y + 0.5, c.z), away from the zone.
        const Vector3f direction = c.reach > 0.0f ? Normalize(c.centre + Vector3f(0.0f, 0.5f, 0.0f)) : Vector3f(0.0f, 0.0f, 0.0f);
        EXPECT_NEAR(direction.x * c.reach, force.x, 1e-5f) << c.centre.x;
        EXPECT_NEAR(direction.y * c.reach, force.y, 1e-5f) << c.centre.x;
        EXPECT_NEAR(c.reach, force.w, 1e-5f) << c.centre.x;
        // Filled with 9 to show that the vector is left alone when the call returns false. Within
        // reach w is the full main strength 1, even where the force has fallen to 0.75.
        Vector4f vector(9.0f, 9.0f, 9.0f, 9.0f);
        EXPECT_EQ(c.reach > 0.0f, zone.ComputeWindVector(box, vector)) << c.centre.x;
        EXPECT_FLOAT_EQ(c.reach > 0.0f ? 1.0f : 9.0f, vector.w);
    }
    // A zone at the target point itself has no direction: only its turbulence.
    const Vector4f still = zone.ComputeWindForce(AABB(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), 0.0f);
    // The box centre lies 0.5 below the zone, so the half unit added to y puts the target exactly
    // on it. The zero-length direction must give zeros here, not NaN.
    EXPECT_EQ(0.0f, still.x + still.y + still.z);
    EXPECT_FLOAT_EQ(1.0f, still.w);
}

TEST_F(WindTest, ZonesLeaveWhenDisabledAndComeBackLast)
{
    WindZone& first = MakeZone(WindZone::kDirectional);
    WindZone& second = MakeZone(WindZone::kSpherical, Vector3f(5.0f, 0.0f, 0.0f));
    second.SetWindMain(3.0f);
    // The box stands 1 beside the second zone, so it is within reach but not on the zone itself;
    // the direction has a length and the sum has the main strength 3 as its magnitude.
    const AABB box(Vector3f(5.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), ComputeAccumulatedWindVector(box, WindZone::kDirectional));
    const Vector3f spherical = ComputeAccumulatedWindVector(box, WindZone::kSpherical);
    EXPECT_NEAR(3.0f, Magnitude(spherical), 1e-5f);

    first.SetEnabled(false);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), ComputeAccumulatedWindVector(box, WindZone::kDirectional));
    EXPECT_EQ(&second, Manager().GetList().front().GetData());
    first.SetEnabled(true);
    // Enabling appends, so the order is now second, first, and no longer the order of creation.
    EXPECT_EQ(&first, Manager().GetList().back().GetData());
    EXPECT_EQ(2u, Manager().GetList().size_slow());
    DestroyObjectHighLevel(&second.GetGameObject());
    // Destroying the game object takes its zone out too, so the list keeps no pointer to a dead
    // zone.
    EXPECT_EQ(1u, Manager().GetList().size_slow());
}

// A file from outside may store any integer as the mode: one that names no mode reads as the
// default, directional, with a warning naming the value; the two modes read as stored.
TEST_F(WindTest, AStoredModeOutsideTheModesReadsAsDirectionalWithAWarning)
{
    // These zones have no game object around them, so the test destroys each one itself with
    // DestroySingleObject.
    auto produce = [](WindZone::WindZoneMode mode) {
        WindZone& zone = *static_cast<WindZone*>(Object::Produce(CLASS_WindZone));
        zone.Reset();
        zone.SetMode(mode);
        return &zone;
    };
    WindZone* directional = produce(WindZone::kDirectional);
    WindZone* spherical = produce(WindZone::kSpherical);
    const sertest::Bytes zero = sertest::WriteToBytes(*directional), one = sertest::WriteToBytes(*spherical);
    DestroySingleObject(directional);
    DestroySingleObject(spherical);
    ASSERT_EQ(zero.size(), one.size());
    // The two zones differ only in their mode, so the first differing byte is where the mode is
    // stored. This finds the offset without knowing the layout.
    size_t at = 0;
    while (at < zero.size() && zero[at] == one[at])
        ++at;
    // Keeps the four-byte patch below inside the buffer. It also fails when no byte differs, since
    // at then equals the size.
    ASSERT_LE(at + 4, zero.size()) << "the stored mode";
    // 2 is the first value past the modes and -1 lies below them, so both ends of the range are
    // covered.
    const struct
    {
        int stored;
        WindZone::WindZoneMode read;
        bool warned;
    } cases[] = {{0, WindZone::kDirectional, false}, {1, WindZone::kSpherical, false}, {7, WindZone::kDirectional, true},
                 {-1, WindZone::kDirectional, true}, {2, WindZone::kDirectional, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        sertest::Bytes bytes = one;
        // The value is written low byte first: 7 becomes 07 00 00 00 and -1 becomes FF FF FF FF.
        // Going through uint32_t keeps the shift of a negative number well defined.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(uint32_t(c.stored) >> (8 * i));
        // The zone starts out spherical, so a directional result has to come from the read and not
        // from what it held before.
        WindZone* zone = produce(WindZone::kSpherical);
        ScopedLogCapture log;
        sertest::ReadFromBytes(bytes, *zone);
        EXPECT_EQ(int(c.read), int(zone->GetMode()));
        EXPECT_EQ(c.warned, log.Contains("WindZone m_Mode " + std::to_string(c.stored) + " is none of its 2 values")) << log.Text();
        DestroySingleObject(zone);
    }
}
}
