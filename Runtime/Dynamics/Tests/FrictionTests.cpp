// Friction of the physic materials on the scene's contacts: a box standing on a slope holds by the
// materials' static friction, and once it slides the dynamic friction takes over.

#include "Runtime/Dynamics/Tests/BodyTestSupport.h"

#include "Runtime/Dynamics/PhysicMaterial.h"

#include <cmath>
#include <limits>

namespace
{

class FrictionTest : public BodyTest
{
protected:
    static constexpr float kSlopeDegrees = 20.0f;   // tan 20° = 0.364

    PhysicMaterial& Material(float staticFriction, float dynamicFriction)
    {
        PhysicMaterial& m = *CreateObjectFromCode<PhysicMaterial>();
        m.SetStaticFriction(staticFriction);
        m.SetDynamicFriction(dynamicFriction);
        return m;
    }
    // A 20 x 1 x 20 static slab tilted about z, its top through the origin, and a unit box resting
    // on it at the origin, both of the material. Answers the box's body.
    Rigidbody& BoxOnSlope(PhysicMaterial& material)
    {
        const float angle = kSlopeDegrees * 3.14159265f / 180.0f;
        const Quaternionf tilt = AxisAngleToQuaternion(Vector3f(0, 0, 1), angle);
        const Vector3f up(-std::sin(angle), std::cos(angle), 0);
        Derud::GameObject& slope = Make("Slope", up * -0.5f, "BoxCollider");
        TransformOf(slope).SetRotation(tilt);
        BoxCollider& slab = *slope.QueryComponent<BoxCollider>();
        slab.SetSize(Vector3f(20, 1, 20));
        slab.SetMaterial(&material);
        Derud::GameObject& box = Make("Box", up * 0.5f, "Rigidbody", "BoxCollider");
        TransformOf(box).SetRotation(tilt);
        box.QueryComponent<BoxCollider>()->SetMaterial(&material);
        return BodyOf(box);
    }
    // Down the slope: along -x and -y.
    static Vector3f Downhill()
    {
        const float angle = kSlopeDegrees * 3.14159265f / 180.0f;
        return Vector3f(-std::cos(angle), -std::sin(angle), 0);
    }
    static float Travel(const Rigidbody& body) { return Dot(body.GetPosition(), Downhill()); }
};

// The slope needs a coefficient of 0.364 to hold a box. Standing, only static friction counts;
// sliding, only dynamic. Worked by hand: sliding at 0.2 the box gains 9.81 (0.342 - 0.2 × 0.940) =
// 1.51 m/s² and a 2 m/s push carries it past 2.7 m in a second; at 0.8 it loses 4.0 m/s² and stops
// within 0.5 m.
TEST_F(FrictionTest, ABoxAtRestOnASlopeHoldsByStaticFrictionAndSlidesOncePushedPastIt)
{
    struct Case
    {
        const char* what;
        float staticFriction, dynamicFriction;
        bool holds;            // still after two seconds left alone
        float minTravel;       // after the push and a second
        float maxTravel;
    };
    const Case cases[] = {
        {"gripping at rest, slippery in motion", 0.8f, 0.2f, true, 2.5f, 4.0f},
        {"gripping either way", 0.8f, 0.8f, true, 0.2f, 0.7f},
        {"slippery either way", 0.2f, 0.2f, false, 0, 1e9f},
    };
    for (const Case& c : cases)
    {
        FreshScene();
        Rigidbody& box = BoxOnSlope(Material(c.staticFriction, c.dynamicFriction));
        Step(100);
        const float rested = Travel(box);
        if (c.holds)
        {
            EXPECT_LT(std::fabs(rested), 0.05f) << c.what << ": static friction holds it";
            EXPECT_LT(Magnitude(box.GetVelocity()), 0.05f) << c.what;
        }
        else
        {
            EXPECT_GT(rested, 2.0f) << c.what << ": nothing holds it";
            continue;
        }
        box.SetVelocity(Downhill() * 2.0f);
        Step(50);
        const float travelled = Travel(box) - rested;
        EXPECT_GT(travelled, c.minTravel) << c.what;
        EXPECT_LT(travelled, c.maxTravel) << c.what;
        if (c.dynamicFriction < 0.364f)
            EXPECT_GT(Magnitude(box.GetVelocity()), 2.0f) << c.what << ": sliding, it speeds up";
        else
            EXPECT_LT(Magnitude(box.GetVelocity()), 0.05f) << c.what << ": it stops and holds again";
    }

    // Infinite friction holds like a large one, and a push (which tips the gripped box over)
    // leaves the scene finite.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    FreshScene();
    Rigidbody& gripped = BoxOnSlope(Material(kInfinity, kInfinity));
    Step(100);
    EXPECT_LT(std::fabs(Travel(gripped)), 0.05f);
    gripped.SetVelocity(Downhill() * 2.0f);
    Step(50);
    const Vector3f at = gripped.GetPosition();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    EXPECT_TRUE(std::isfinite(Magnitude(gripped.GetVelocity())));
}

} // namespace
