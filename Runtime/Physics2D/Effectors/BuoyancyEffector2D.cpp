/*
 * Applies fluid forces to the shapes recorded as touching the effector. The base class fills
 * m_Contacts as contacts begin and end, and ContactUpdateCallback walks that list with the step's
 * duration. For each usable shape it asks one of the two static area functions for the submerged
 * area and its world centroid, then applies buoyancy, flow and drag at that point. The area
 * functions read only their arguments, and write the centroid only when they find a submerged
 * part. Setters and CheckConsistency keep the tuning values within the same limits, so the update
 * does no range checks of its own.
 */
#include "Runtime/Physics2D/Effectors/BuoyancyEffector2D.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(BuoyancyEffector2D)
IMPLEMENT_OBJECT_SERIALIZE(BuoyancyEffector2D)

using effector2d::ClampAngle;
using effector2d::ClampPositive;
using effector2d::ClampSigned;

namespace
{
constexpr float kPi = 3.1415927f;

// The shape's full area and local centre of mass (its mass at density 1).
b2MassData UnitMass(const b2Fixture& fixture)
{
    b2MassData data;
    fixture.GetShape()->ComputeMass(&data, 1.0f);
    return data;
}

// Velocity of the body's material at a world point: linear velocity plus the spin term about the
// centre of mass. With w = 2 and the point 1 above the centre, the spin adds (-2, 0). A null body
// counts as standing still.
b2Vec2 PointVelocity(const b2Body* body, const b2Vec2& point)
{
    if (body == nullptr)
        return b2Vec2(0.0f, 0.0f);
    const b2Vec2 v = body->GetLinearVelocity();
    const float w = body->GetAngularVelocity();
    const b2Vec2 r = point - body->GetWorldCenter();
    return b2Vec2(v.x - w * r.y, v.y + w * r.x);
}
}

BuoyancyEffector2D::BuoyancyEffector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

BuoyancyEffector2D::~BuoyancyEffector2D() = default;

void BuoyancyEffector2D::Reset()
{
    Super::Reset();
    m_SurfaceLevel = 0.0f;
    m_Density = 2.0f;
    m_LinearDrag = 5.0f;
    m_AngularDrag = 5.0f;
    m_FlowAngle = 0.0f;
    m_FlowMagnitude = 0.0f;
    m_FlowVariation = 0.0f;
}

// Applies the setters' limits to values that did not come through them. A NaN density becomes 0,
// while a NaN surface level becomes -1000000.
void BuoyancyEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_SurfaceLevel = ClampSigned(m_SurfaceLevel);
    m_Density = ClampPositive(m_Density);
    m_LinearDrag = ClampPositive(m_LinearDrag);
    m_AngularDrag = ClampPositive(m_AngularDrag);
    m_FlowAngle = ClampAngle(m_FlowAngle);
    m_FlowMagnitude = ClampSigned(m_FlowMagnitude);
    m_FlowVariation = ClampSigned(m_FlowVariation);
}

void BuoyancyEffector2D::SetDensity(float density)
{
    m_Density = ClampPositive(density);
    WakeAllContacts();
}

// The fixture must hold a polygon, since the shape is cast unchecked. The method relies on the
// polygon being convex with counter-clockwise vertices, as Box2D keeps them: the surface then cuts
// the outline at most twice and the triangle areas come out positive.
float BuoyancyEffector2D::CalculatePolygonSubmergedArea(const b2Transform& transform, const b2Fixture& fixture, float surfaceY, b2Vec2& centroid)
{
    const b2PolygonShape& polygon = *static_cast<const b2PolygonShape*>(fixture.GetShape());
    const int count = polygon.m_count;
    if (count <= 0)
        return 0.0f;
    // World up expressed in the body's local frame, so the vertices need not be transformed. Each
    // depth is then the vertex's world height minus surfaceY, negative below the surface.
    const b2Vec2 normal(transform.q.s, transform.q.c);
    const float offset = surfaceY - transform.p.y;
    float depths[b2_maxPolygonVertices];
    bool submerged[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i)
    {
        depths[i] = b2Dot(normal, polygon.m_vertices[i]) - offset;
        submerged[i] = depths[i] < -b2_epsilon;
    }
    int into = -1;
    int out = -1;
    int crossings = 0;
    // Finds the last dry vertex before the submerged run (into) and the last submerged one before
    // the dry run (out). The loop starts at 1, so the closing edge from the last vertex to vertex
    // 0 is not examined here.
    for (int i = 1; i < count; ++i)
    {
        if (submerged[i] && !submerged[i - 1])
        {
            into = i - 1;
            ++crossings;
        }
        else if (!submerged[i] && submerged[i - 1])
        {
            out = i - 1;
            ++crossings;
        }
    }
    // No change of state means that all vertices agree, so testing the last one decides between
    // fully dry and fully submerged.
    if (crossings == 0)
    {
        if (!submerged[count - 1])
            return 0.0f;
        const b2MassData whole = UnitMass(fixture);
        centroid = b2Mul(transform, whole.center);
        return whole.mass;
    }
    // A single crossing puts the other one on the closing edge. With vertices 0 and 1 submerged
    // and 2 and 3 dry, the loop finds out = 1, and into becomes 3.
    if (crossings == 1)
    {
        if (into == -1)
            into = count - 1;
        else
            out = count - 1;
    }
    const int into2 = (into + 1) % count;
    const int out2 = (out + 1) % count;
    // Fraction along the edge at which the height reaches the surface: depths 0.5 and -1.5 give
    // 0.25. The divisor is not zero, because the two ends lie on different sides of the submerged
    // threshold.
    const float lambdaIn = -depths[into] / (depths[into2] - depths[into]);
    const float lambdaOut = -depths[out] / (depths[out2] - depths[out]);
    const b2Vec2 pIn = (1.0f - lambdaIn) * polygon.m_vertices[into] + lambdaIn * polygon.m_vertices[into2];
    const b2Vec2 pOut = (1.0f - lambdaOut) * polygon.m_vertices[out] + lambdaOut * polygon.m_vertices[out2];
    float area = 0.0f;
    b2Vec2 sum(0.0f, 0.0f);
    // Sums a fan of triangles around pIn, walking the submerged vertices and ending at pOut. A 2
    // by 2 box cut through its middle gives two triangles of area 1 and a centroid 0.5 below the
    // surface.
    b2Vec2 q2 = polygon.m_vertices[into2];
    int i = into2;
    while (i != out2)
    {
        i = (i + 1) % count;
        const b2Vec2 q3 = i == out2 ? pOut : polygon.m_vertices[i];
        const float triangle = 0.5f * b2Cross(q2 - pIn, q3 - pIn);
        area += triangle;
        sum += (triangle * 0.33333334f) * (pIn + q2 + q3);
        q2 = q3;
    }
    if (area != 0.0f)
        centroid = b2Mul(transform, (1.0f / area) * sum);
    return area;
}

// Circular segment below the surface, where l is the surface height above the centre. With r = 1
// and l = 0 the area is 1.5708 and the centroid lies 0.424 below the centre. The early returns
// also keep asin and the square root within their domains.
float BuoyancyEffector2D::CalculateCircleSubmergedArea(const b2Transform& transform, const b2CircleShape& circle, float surfaceY, b2Vec2& centroid)
{
    const b2Vec2 p = b2Mul(transform, circle.m_p);
    const float r = circle.m_radius;
    const float l = surfaceY - p.y;
    if (l < -r + 1.1754944e-38f)
        return 0.0f;
    if (l > r)
    {
        centroid = p;
        return kPi * r * r;
    }
    const float r2 = r * r;
    const float l2 = l * l;
    const double sector = double(r2) * (std::asin(double(l) / double(r)) + 1.5707963705062866);
    const float area = float(sector + double(l * std::sqrt(r2 - l2)));
    const float com = -(2.0f / 3.0f) * std::pow(r2 - l2, 1.5f) / area;
    centroid = b2Vec2(p.x, p.y + com);
    return area;
}

void BuoyancyEffector2D::ContactUpdateCallback(float timeStep)
{
    // Written as a negated comparison so that a NaN step is refused too; the step is inverted
    // below.
    if (GetGameObjectPtr() == nullptr || !(timeStep > 0.0f))
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
    const float linearTolerance = settings != nullptr ? settings->GetLinearSleepTolerance() : 0.01f;
    // The settings hold degrees; the world's tolerance, the one the torque is measured against,
    // is in radians.
    const float angularTolerance = (settings != nullptr ? settings->GetAngularSleepTolerance() : 2.0f) * effector2d::kDegreesToRadians;
    // Drawn once per step, so all contacts of this step share the same flow.
    const float flowMagnitude = m_FlowMagnitude + m_FlowVariation * m_Random.GetFloat();
    const float flowAngle = m_FlowAngle * effector2d::kDegreesToRadians;
    const b2Vec2 flow = flowMagnitude * b2Vec2(std::cos(flowAngle), std::sin(flowAngle));
    const ::Transform& transform = *GetGameObject().QueryComponent<::Transform>();
    const float surfaceY = transform.GetPosition().y + m_SurfaceLevel * transform.GetWorldScaleLossy().y;
    const float inverseStep = 1.0f / timeStep;
    for (const EffectorContact& contact : m_Contacts)
    {
        b2Body& body = *contact.otherBody;
        const b2Fixture& fixture = *contact.otherFixture;
        // Only dynamic bodies respond to forces, and sensor shapes displace no fluid.
        if (body.GetType() != b2_dynamicBody || fixture.IsSensor())
            continue;
        const b2Shape::Type type = fixture.GetType();
        if (type != b2Shape::e_polygon && type != b2Shape::e_circle)
            continue;
        const Rigidbody2D* rigidbody = GetRigidbodyOfBody(body);
        // With automatic mass, a fixture of density 0 adds nothing to the body's mass, so it gets
        // no lift or drag either.
        if (rigidbody != nullptr && rigidbody->GetUseAutoMass() && fixture.GetDensity() == 0.0f)
            continue;
        b2Vec2 centroid(0.0f, 0.0f);
        const float area = type == b2Shape::e_polygon
                               ? CalculatePolygonSubmergedArea(body.GetTransform(), fixture, surfaceY, centroid)
                               : CalculateCircleSubmergedArea(body.GetTransform(), *static_cast<const b2CircleShape*>(fixture.GetShape()), surfaceY, centroid);
        // The negated test drops a NaN area as well as a negligible one.
        if (!(area >= b2_epsilon))
            continue;
        const float gravityScale = rigidbody != nullptr ? rigidbody->GetGravityScale() : body.GetGravityScale();
        // Opposes gravity with the weight of the displaced fluid: density 2, area 0.5 and gravity
        // (0, -9.81) at scale 1 give (0, 9.81). The body's gravity scale applies to the lift as
        // well, so it does not change the depth at which the body floats.
        const b2Vec2 buoyancy = (-m_Density * area * gravityScale) * b2Vec2(gravity.x, gravity.y);
        // Drag acts on the motion relative to the effector's body, so a moving effector carries
        // floating bodies along.
        const b2Vec2 relative = PointVelocity(&body, centroid) - PointVelocity(contact.effectorBody, centroid);
        // Capped at mass / dt: in one step the drag can stop the body, never throw it back.
        const float drag = std::min(area * m_LinearDrag, body.GetMass() * inverseStep);
        const b2Vec2 force = buoyancy + area * flow - drag * relative;
        // ApplyForce wakes the body here, so forces within the tolerance are left out to let a
        // body floating at rest fall asleep.
        if (force.LengthSquared() > linearTolerance * linearTolerance)
            body.ApplyForce(force, centroid, true);
        // Box2D reports inertia about the body origin; removing mass times the squared centre
        // offset gives the inertia about the centre of mass, which limits the angular drag.
        const float centredInertia = body.GetInertia() - body.GetMass() * b2Dot(body.GetLocalCenter(), body.GetLocalCenter());
        const float angularDrag = std::min(area * m_AngularDrag, centredInertia * inverseStep);
        const float torque = body.GetAngularVelocity() * angularDrag;
        if (torque * torque > angularTolerance * angularTolerance)
            body.ApplyTorque(-torque, true);
    }
}
