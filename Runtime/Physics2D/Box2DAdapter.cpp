/*
 * Puts mass, sleep, shape skins and spring stiffness under this adapter's rules on top of Box2D.
 * Setters store tunables in file-level state; fixtures and shapes pick up theirs when built, while
 * Step passes the solver limits on and then runs UpdateSleep for worlds whose own sleeping is off.
 * Calls that make the library recompute mass are followed by ResetMassData, which takes its
 * numbers from the fixtures and the caller's rules. Two jobs are left to the caller: a mass reset
 * after CreateFixture, and RefreshJointStiffness once a joint made from MakeSpring exists.
 */
#include "Runtime/Physics2D/Box2DAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace box2d_adapter
{
namespace
{
// Changing the velocity threshold or the polygon radius here does not touch fixtures or shapes
// that already exist; they hold their own copies.
float gVelocityThreshold = kDefaultVelocityThreshold;
float gPolygonRadius = kDefaultPolygonRadius;
float gTimeToSleep = kDefaultTimeToSleep;
float gLinearSleepTolerance = kDefaultLinearSleepTolerance;
float gAngularSleepTolerance = kDefaultAngularSleepTolerance;
b2SolverTunables gSolverTunables;
// How long each awake body has been still; a body missing here counts from 0.
std::unordered_map<const b2Body*, float> gStillTimes;

// The position solver's own test of a solved contact: nothing deeper than three linear slops.
bool ContactPositionSolved(b2Contact& contact)
{
    const b2Manifold* manifold = contact.GetManifold();
    if (manifold->pointCount == 0)
        return true;
    b2WorldManifold world;
    // The separations are worked out from the bodies' present transforms, so after a step this
    // judges the corrected poses. Overlap is negative: with a linear slop of 0.005, a separation
    // of -0.02 fails and -0.01 passes.
    contact.GetWorldManifold(&world);
    for (int i = 0; i < manifold->pointCount; ++i)
        if (world.separations[i] < -3.0f * b2_linearSlop)
            return false;
    return true;
}

struct FixtureMassSum
{
    float mass = 0.0f;
    b2Vec2 center = b2Vec2(0.0f, 0.0f);   // mass-weighted until divided
    float inertia = 0.0f;                 // about the body origin
};

// Triggers and massless fixtures carry no mass, whatever their shape.
FixtureMassSum SumFixtureMass(const b2Body& body)
{
    FixtureMassSum sum;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        if (fixture->GetDensity() == 0.0f || fixture->IsSensor())
            continue;
        b2MassData data;
        fixture->GetMassData(&data);
        sum.mass += data.mass;
        sum.center += data.mass * data.center;
        // The library gives each fixture's inertia about the body origin, so the terms add up
        // directly; the shift to the common centre is made once, in RuledCentredInertia.
        sum.inertia += data.I;
    }
    return sum;
}

float ClampMass(float mass)
{
    return std::clamp(mass, kMinimumMass, kMaximumMass);
}

// The rotational inertia about the centre of mass the rules give.
float RuledCentredInertia(const FixtureMassSum& sum, const Box2DMassRules& rules)
{
    // An explicit inertia is taken as it stands and is not scaled by the mass.
    if (rules.inertiaSet)
        return rules.inertia;
    // Expects sum.center already divided by the mass. The parallel-axis term is removed, then the
    // result is scaled from the fixtures' mass to the ruled one: mass 2 at (1, 0) with inertia 3
    // and a ruled mass of 4 gives (3 - 2) * (4 / 2) = 2.
    if (sum.inertia > 0.0f)
        return (sum.inertia - sum.mass * b2Dot(sum.center, sum.center)) * (rules.mass / sum.mass);
    return 1.0f;
}

// Positive when o, a, b turn counter-clockwise, 0 when they lie on one line; the size is twice the
// triangle's area.
float Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b)
{
    return b2Cross(a - o, b - o);
}

// Drops points closer than the library's weld distance to one already kept (as its polygon
// builder does). Returns the count kept in `out`.
int WeldPoints(const b2Vec2* points, int count, b2Vec2* out)
{
    const float weldDistance = 0.5f * b2_linearSlop;
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        // Points are compared with kept ones, not with dropped ones. On a line at 0, 0.8 and 1.6
        // weld distances the second is dropped and the third stays, being far enough from the
        // first.
        for (int j = 0; j < kept && unique; ++j)
            unique = b2DistanceSquared(points[i], out[j]) >= weldDistance * weldDistance;
        if (unique)
            out[kept++] = points[i];
    }
    return kept;
}

// Insertion sort: at most eight points.
void SortByXThenY(b2Vec2* points, int count)
{
    for (int i = 1; i < count; ++i)
    {
        const b2Vec2 point = points[i];
        int j = i;
        // Equal x falls back to y, because the chain in HullDoubleArea needs a complete order to
        // get vertical runs right.
        for (; j > 0 && (points[j - 1].x > point.x || (points[j - 1].x == point.x && points[j - 1].y > point.y)); --j)
            points[j] = points[j - 1];
        points[j] = point;
    }
}

// Twice the area of the convex hull of `points` (monotone chain; sorts `points`).
float HullDoubleArea(b2Vec2* points, int count)
{
    SortByXThenY(points, count);
    // Each pass pushes at most count points, so two passes fit as long as count is at most
    // b2_maxPolygonVertices.
    b2Vec2 hull[2 * b2_maxPolygonVertices];
    int size = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        // Remembers where this chain begins, so that the second pass cannot pop points of the
        // first.
        const int start = size;
        for (int k = 0; k < count; ++k)
        {
            const b2Vec2& p = pass == 0 ? points[k] : points[count - 1 - k];
            // A zero cross product pops too, which removes points in the middle of a straight
            // side.
            while (size >= start + 2 && Cross(hull[size - 2], hull[size - 1], p) <= 0.0f)
                --size;
            hull[size++] = p;
        }
        --size;   // each chain's last point starts the other chain
    }
    float area = 0.0f;
    // Shoelace sum over the closed hull: the unit square gives 2, twice its area.
    for (int i = 0; i < size; ++i)
        area += b2Cross(hull[i], hull[(i + 1) % size]);
    // Points on one line leave just the two ends in the hull, so they report an area of 0.
    return size >= 3 ? area : 0.0f;
}
}

b2MassData ComputeMassData(const b2Body& body, Box2DMassRules& rules)
{
    b2MassData data;
    data.mass = 0.0f;
    data.center.SetZero();
    data.I = 0.0f;
    // Returns before the automatic mass is written back, so rules.mass keeps its value while the
    // body is static or kinematic.
    if (body.GetType() != b2_dynamicBody)
        return data;

    FixtureMassSum sum = SumFixtureMass(body);
    // Without any fixture that carries mass, the centre stays at the body origin and the mass
    // becomes 1, which also keeps the division in RuledCentredInertia valid. A dynamic body with
    // nothing but triggers and automatic mass therefore weighs 1.
    if (sum.mass > 0.0f)
        sum.center *= 1.0f / sum.mass;
    else
        sum.mass = 1.0f;
    // Has to come before the inertia is worked out, since that scales by rules.mass. When the
    // clamp changes nothing the scale is 1.
    if (rules.useAutoMass)
        rules.mass = ClampMass(sum.mass);

    data.mass = rules.mass;
    // An explicit centre moves the mass but not the inertia's reference: RuledCentredInertia still
    // works about the fixtures' own centre.
    data.center = rules.centerOfMassSet ? rules.centerOfMass : sum.center;
    // The library takes the inertia about the body origin and moves it to the centre itself.
    const float centred = body.IsFixedRotation() ? 0.0f : RuledCentredInertia(sum, rules);
    // Adds the term the library will subtract again: centred inertia 2, mass 4 and centre (1, 0)
    // are passed as 6 and end up as 2. An inertia of 0 is passed without the term, so the body
    // gets no rotational inertia.
    data.I = centred > 0.0f ? centred + data.mass * b2Dot(data.center, data.center) : 0.0f;
    return data;
}

void ResetMassData(b2Body& body, Box2DMassRules& rules)
{
    const b2MassData data = ComputeMassData(body, rules);
    body.SetMassData(&data);
}

b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& definition)
{
    b2FixtureDef massless = definition;
    massless.density = 0.0f;
    // Overrides whatever threshold the caller's definition carries; working on a copy leaves that
    // definition unchanged.
    massless.restitutionThreshold = gVelocityThreshold;
    b2Fixture* fixture = body.CreateFixture(&massless);
    // Setting a density just stores it, so the body's mass stays as it was until ResetMassData
    // runs. The mass sum skips fixtures of density 0, so the real density must be in place by
    // then.
    fixture->SetDensity(definition.density);
    return fixture;
}

void DestroyFixture(b2Body& body, b2Fixture* fixture, Box2DMassRules& rules)
{
    body.DestroyFixture(fixture);
    // The library has just recomputed the mass from the densities, triggers included, so the rules
    // must be applied after its call. SetBodyType and SetFixedRotation depend on the same order.
    ResetMassData(body, rules);
}

void SetBodyType(b2Body& body, b2BodyType type, Box2DMassRules& rules)
{
    body.SetType(type);
    ResetMassData(body, rules);
}

void SetFixedRotation(b2Body& body, bool fixedRotation, Box2DMassRules& rules)
{
    body.SetFixedRotation(fixedRotation);
    ResetMassData(body, rules);
}

void SetBodyActive(b2Body& body, bool active)
{
    body.SetEnabled(active);
}

void SetFixtureUserData(b2FixtureDef& definition, void* data)
{
    definition.userData.pointer = reinterpret_cast<uintptr_t>(data);
}

void* GetFixtureUserData(const b2Fixture& fixture)
{
    // The cast is there because the library's accessor is not const; the fixture is read, not
    // changed.
    return reinterpret_cast<void*>(const_cast<b2Fixture&>(fixture).GetUserData().pointer);
}

void SetBodyUserData(b2BodyDef& definition, void* data)
{
    definition.userData.pointer = reinterpret_cast<uintptr_t>(data);
}

void* GetBodyUserData(const b2Body& body)
{
    return reinterpret_cast<void*>(const_cast<b2Body&>(body).GetUserData().pointer);
}

void PrepareWorld(b2World& world)
{
    // The flag doubles as the mark of a prepared world: Step runs UpdateSleep when it finds
    // sleeping switched off. Turning it back on would hand sleep to the library's own timers.
    world.SetAllowSleeping(false);
}

void Step(b2World& world, float timeStep, int velocityIterations, int positionIterations)
{
    world.SetSolverTunables(gSolverTunables);
    world.Step(timeStep, velocityIterations, positionIterations);
    // Runs after the solver so that velocities, contacts and separations are those of the finished
    // step.
    if (!world.GetAllowSleeping())
        UpdateSleep(world, timeStep);
}

void UpdateSleep(b2World& world, float timeStep)
{
    // The negated comparison also turns away NaN. A step of zero length leaves the times counted
    // so far as they are.
    if (!(timeStep > 0.0f) || !std::isfinite(timeStep))
        return;
    const float linearSquared = gLinearSleepTolerance * gLinearSleepTolerance;
    const float angularSquared = gAngularSleepTolerance * gAngularSleepTolerance;
    // Built afresh on each call and swapped in at the end, so a body that no island reaches, such
    // as one asleep or disabled, loses its entry and starts from 0 later.
    std::unordered_map<const b2Body*, float> stillTimes;
    std::unordered_set<const b2Body*> visited;
    std::vector<b2Body*> island, stack;
    for (b2Body* seed = world.GetBodyList(); seed != nullptr; seed = seed->GetNext())
    {
        // The awake test applies to seeds alone. Bodies reached through contacts or joints join
        // the island whether awake or not, and a sleeper without an entry holds the island's least
        // time down.
        if (seed->GetType() == b2_staticBody || !seed->IsAwake() || !seed->IsEnabled() || visited.count(seed) != 0)
            continue;
        island.clear();
        stack.assign(1, seed);
        // Bodies are marked when pushed, not when popped, so one reached along several edges
        // enters the stack once and belongs to a single island.
        visited.insert(seed);
        bool positionSolved = true;
        while (!stack.empty())
        {
            b2Body* body = stack.back();
            stack.pop_back();
            island.push_back(body);
            for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
            {
                b2Contact& contact = *edge->contact;
                if (!contact.IsEnabled() || !contact.IsTouching() || contact.GetFixtureA()->IsSensor() ||
                    contact.GetFixtureB()->IsSensor())
                    continue;
                // Tested before static bodies are filtered out, so a body sunk too deep into
                // static ground also keeps its island awake.
                positionSolved = positionSolved && ContactPositionSolved(contact);
                b2Body* other = edge->other;
                // The walk stops at static bodies: two piles on the same floor stay separate
                // islands and can sleep independently.
                if (other->GetType() != b2_staticBody && visited.insert(other).second)
                    stack.push_back(other);
            }
            for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
            {
                b2Body* other = edge->other;
                // Disabling a body removes its contacts but leaves its joints attached, so the
                // enabled test is needed on this path and not on the contact path.
                if (other->IsEnabled() && other->GetType() != b2_staticBody && visited.insert(other).second)
                    stack.push_back(other);
            }
        }
        float leastStill = b2_maxFloat;
        for (b2Body* body : island)
        {
            const b2Vec2 v = body->GetLinearVelocity();
            const float w = body->GetAngularVelocity();
            float still = 0.0f;
            // Speeds are compared as squares to avoid a root, and a speed equal to the tolerance
            // still counts as still. With a linear tolerance of 0.01, a body at 0.008 keeps
            // counting and one at 0.012 falls back to 0.
            if (body->IsSleepingAllowed() && w * w <= angularSquared && b2Dot(v, v) <= linearSquared)
            {
                const auto found = gStillTimes.find(body);
                still = (found != gStillTimes.end() ? found->second : 0.0f) + timeStep;
            }
            // The least time decides for the whole island, so one moving body, or one that may not
            // sleep, keeps all its neighbours awake.
            leastStill = std::min(leastStill, still);
            stillTimes[body] = still;
        }
        // With a sleep time of 0.5 and steps of 0.02 this takes about 25 still steps. An unsolved
        // contact delays sleep without clearing the times, so the island can sleep on the first
        // step after the contact is solved.
        if (leastStill >= gTimeToSleep && positionSolved)
            for (b2Body* body : island)
            {
                body->SetAwake(false);
                // Erased from the new map directly; the adapter's SetAwake would edit gStillTimes,
                // which the swap below replaces.
                stillTimes.erase(body);
            }
    }
    gStillTimes.swap(stillTimes);
}

void SetAwake(b2Body& body, bool awake)
{
    body.SetAwake(awake);
    gStillTimes.erase(&body);
}

void SetVelocityThreshold(float threshold)
{
    gVelocityThreshold = threshold;
}

float GetVelocityThreshold()
{
    return gVelocityThreshold;
}

void RefreshRestitutionThresholds(b2World& world)
{
    // Fixtures come first because the contacts mix their new threshold from the fixtures' values.
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            fixture->SetRestitutionThreshold(gVelocityThreshold);
    }
    // A contact mixes its fixtures' thresholds when it is made; live ones mix them again.
    for (b2Contact* contact = world.GetContactList(); contact != nullptr; contact = contact->GetNext())
        contact->ResetRestitutionThreshold();
}

void SetSolverTunables(const b2SolverTunables& tunables)
{
    gSolverTunables = tunables;
}

const b2SolverTunables& GetSolverTunables()
{
    return gSolverTunables;
}

void SetSleepTunables(float timeToSleep, float linearTolerance, float angularTolerance)
{
    // Times already counted are kept, so a shorter sleep time can put an island to sleep at the
    // very next step.
    gTimeToSleep = timeToSleep;
    gLinearSleepTolerance = linearTolerance;
    gAngularSleepTolerance = angularTolerance;
}

float GetTimeToSleep()
{
    return gTimeToSleep;
}

float GetLinearSleepTolerance()
{
    return gLinearSleepTolerance;
}

float GetAngularSleepTolerance()
{
    return gAngularSleepTolerance;
}

void SetPolygonRadius(float radius)
{
    gPolygonRadius = radius;
}

float GetPolygonRadius()
{
    return gPolygonRadius;
}

void SetAsBox(b2PolygonShape& shape, float halfWidth, float halfHeight, const b2Vec2& center, float angle)
{
    shape.SetAsBox(halfWidth, halfHeight, center, angle);
    // Written after the build because the library's shape starts with its compiled-in radius and
    // SetAsBox does not change it.
    shape.m_radius = gPolygonRadius;
}

bool SetPolygon(b2PolygonShape& shape, const b2Vec2* points, int count)
{
    if (!ValidatePolygonShape(points, count))
        return false;
    // The library builds the convex hull of the points, as the validation does, so their order
    // does not matter and a concave outline becomes its hull.
    shape.Set(points, count);
    shape.m_radius = gPolygonRadius;
    return true;
}

float DistanceWithRadii(const b2DistanceProxy& a, const b2Transform& transformA, const b2DistanceProxy& b, const b2Transform& transformB)
{
    b2DistanceInput input;
    input.proxyA = a;
    input.proxyB = b;
    input.transformA = transformA;
    input.transformB = transformB;
    input.useRadii = true;
    b2SimplexCache cache;
    // A count of 0 tells b2Distance that there is no earlier simplex to start from; the rest of
    // the cache is uninitialised and must not be read.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    return output.distance;
}

bool SetParallelogram(b2PolygonShape& shape, const b2Vec2 (&corners)[4])
{
    // No two corners within the weld distance, and area enough: then ValidatePolygonShape
    // accepts the four and the library's hull is these corners counter-clockwise.
    const float weld = 0.5f * b2_linearSlop;
    const float minimum = weld * weld;
    // All six pairs are tested, diagonals included. Written as a negated comparison so that a NaN
    // corner fails as well.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (!(b2DistanceSquared(corners[i], corners[j]) >= minimum))
                return false;
    // Signed area from the two edges that leave corner 0. Corner 2 takes part just in the distance
    // test, so the caller must make sure the four really form a parallelogram.
    const float area = b2Cross(corners[1] - corners[0], corners[3] - corners[0]);
    // NaN fails the negated comparison, and the finite test catches an area that overflowed.
    if (!(std::fabs(area) > 1.1920929e-7f) || !std::isfinite(area))
        return false;
    const bool counterClockwise = area > 0.0f;
    // Clockwise corners are stored as 3, 2, 1, 0, because the normals below point outwards for
    // counter-clockwise order alone.
    for (int i = 0; i < 4; ++i)
        shape.m_vertices[i] = corners[counterClockwise ? i : 3 - i];
    shape.m_count = 4;
    b2Vec2 centre(0.0f, 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        const b2Vec2 edge = shape.m_vertices[(i + 1) % 4] - shape.m_vertices[i];
        // Turns the edge a quarter clockwise: a bottom edge of (2, 0) gives (0, -2), which
        // normalizes to (0, -1), out of the shape. The weld test above ensures that no edge has
        // zero length.
        shape.m_normals[i] = b2Cross(edge, 1.0f);
        shape.m_normals[i].Normalize();
        // The mean of the corners is the centroid of a parallelogram; for a general quadrilateral
        // it would not be.
        centre += 0.25f * shape.m_vertices[i];
    }
    shape.m_centroid = centre;
    shape.m_radius = gPolygonRadius;
    return true;
}

void SetTwoSidedEdge(b2EdgeShape& shape, const b2Vec2& from, const b2Vec2& to)
{
    shape.SetTwoSided(from, to);
    shape.m_radius = gPolygonRadius;
}

bool ValidatePolygonShape(const b2Vec2* points, int count)
{
    // The upper bound must be checked before welding, which writes into an array of
    // b2_maxPolygonVertices points.
    if (points == nullptr || count < 3 || count > b2_maxPolygonVertices)
        return false;
    for (int i = 0; i < count; ++i)
    {
        // Done before welding, whose distance test would drop a later NaN point as a duplicate and
        // let the rest pass.
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
    }
    b2Vec2 welded[b2_maxPolygonVertices];
    // Welding into a local array also protects the caller's points, since HullDoubleArea sorts the
    // ones it is given.
    const int kept = WeldPoints(points, count, welded);
    if (kept < 3)
        return false;
    // Finite corners far apart can still span more area than a float holds.
    const float doubleArea = HullDoubleArea(welded, kept);
    // Both sides are doubled, so this asks for an area above b2_epsilon. Points on one line have
    // an area of 0 and fail here.
    return std::isfinite(doubleArea) && doubleArea > 2.0f * b2_epsilon;
}
}

// --- joints ---------------------------------------------------------------------------------------

namespace box2d_adapter
{
namespace
{
// An open upper limit (the library clamps lengths to its own huge value).
constexpr float kOpenMaximumLength = 100000.0f * b2_lengthUnitsPerMeter;
}

void SetJointUserData(b2JointDef& definition, void* data)
{
    definition.userData.pointer = reinterpret_cast<uintptr_t>(data);
}

void* GetJointUserData(const b2Joint& joint)
{
    return reinterpret_cast<void*>(const_cast<b2Joint&>(joint).GetUserData().pointer);
}

void MakeRigidDistance(b2DistanceJointDef& definition, float length)
{
    // Equal limits make the library hold the length as a hard constraint instead of a range.
    definition.length = length;
    definition.minLength = length;
    definition.maxLength = length;
    definition.stiffness = 0.0f;
    definition.damping = 0.0f;
}

void MakeRope(b2DistanceJointDef& definition, float maxLength)
{
    definition.length = maxLength;
    definition.minLength = 0.0f;
    definition.maxLength = maxLength;
    // Without stiffness the rest length pulls at nothing, so the upper limit alone acts.
    definition.stiffness = 0.0f;
    definition.damping = 0.0f;
}

void MakeSpring(b2DistanceJointDef& definition, float length, float frequency)
{
    if (frequency <= 0.0f)
    {
        MakeRigidDistance(definition, length);
        return;
    }
    // Stiffness and damping keep the definition's values here, because they depend on the bodies'
    // masses and poses at the joint.
    definition.length = length;
    definition.minLength = 0.0f;
    definition.maxLength = kOpenMaximumLength;
}

namespace
{
float InverseMass(const b2Body& body)
{
    const float mass = body.GetMass();
    // An inverse of 0 stands for a body that a push cannot move, which is what the library's zero
    // mass of a static body means.
    return mass > 0.0f ? 1.0f / mass : 0.0f;
}

// The library's inertia is about the body origin; a spring turns the body about its centre.
float InverseCentredInertia(const b2Body& body)
{
    const b2Vec2 centre = body.GetLocalCenter();
    // Undoes the parallel-axis term: inertia 6, mass 4 and centre (1, 0) leave 2, so the inverse
    // is 0.5. A body with fixed rotation has no centred inertia and adds no turning.
    const float centred = body.GetInertia() - body.GetMass() * b2Dot(centre, centre);
    return centred > 0.0f ? 1.0f / centred : 0.0f;
}

// The mass a push along `axis` at the world points `atA` on A and `atB` on B moves.
float EffectiveMass(const b2Body& bodyA, const b2Body& bodyB, const b2Vec2& atA, const b2Vec2& atB, const b2Vec2& axis)
{
    const float armA = b2Cross(atA - bodyA.GetWorldCenter(), axis);
    const float armB = b2Cross(atB - bodyB.GetWorldCenter(), axis);
    // Each body adds its inverse mass plus the turning its lever arm allows. With B static, A of
    // mass 2 and centred inertia 2 with an arm of 1 gives 0.5 + 0.5 = 1, so the spring moves a
    // mass of 1 instead of 2.
    const float inverse = InverseMass(bodyA) + InverseMass(bodyB) + InverseCentredInertia(bodyA) * armA * armA +
                          InverseCentredInertia(bodyB) * armB * armB;
    return inverse > 0.0f ? 1.0f / inverse : 0.0f;
}

float SpringMass(const b2Joint& joint)
{
    const b2Body& bodyA = *const_cast<b2Joint&>(joint).GetBodyA();
    const b2Body& bodyB = *const_cast<b2Joint&>(joint).GetBodyB();
    const b2Vec2 anchorA = joint.GetAnchorA();
    const b2Vec2 anchorB = joint.GetAnchorB();
    switch (joint.GetType())
    {
    case e_wheelJoint:
    {
        // The axis is fixed in A; B's anchor slides along it, so A's arm reaches B's anchor.
        const b2Vec2 axis = bodyA.GetWorldVector(static_cast<const b2WheelJoint&>(joint).GetLocalAxisA());
        return EffectiveMass(bodyA, bodyB, anchorB, anchorB, axis);
    }
    case e_distanceJoint:
    {
        b2Vec2 axis = anchorB - anchorA;
        // Anchors on top of each other give no axis: the bodies' masses alone.
        if (axis.Normalize() < b2_linearSlop)
            axis.SetZero();
        return EffectiveMass(bodyA, bodyB, anchorA, anchorB, axis);
    }
    case e_weldJoint:
    {
        // The weld's spring acts on the relative angle, so this is a rotational inertia and the
        // masses play no part.
        const float inverse = InverseCentredInertia(bodyA) + InverseCentredInertia(bodyB);
        return inverse > 0.0f ? 1.0f / inverse : 0.0f;
    }
    case e_mouseJoint:
        return bodyB.GetMass();
    default:
        // A mass of 0 means no spring; RefreshJointStiffness leaves such joint types untouched.
        return 0.0f;
    }
}
}

void SetSpring(b2DistanceJoint& joint, float length, float frequency, float dampingRatio)
{
    if (frequency <= 0.0f)
    {
        // Maximum first: 2.4.1 keeps the minimum at or below the maximum.
        joint.SetMaxLength(kOpenMaximumLength);
        joint.SetLength(length);
        // With the old maximum still at 2, a new minimum of 5 would be cut to 2; opening the
        // maximum first avoids that. It is closed to the same length afterwards, which makes the
        // joint rigid again.
        joint.SetMinLength(length);
        joint.SetMaxLength(length);
        joint.SetStiffness(0.0f);
        joint.SetDamping(0.0f);
        return;
    }
    joint.SetMaxLength(kOpenMaximumLength);
    joint.SetMinLength(0.0f);
    joint.SetLength(length);
    // Comes last because the stiffness is written to the live joint from its bodies' present
    // poses.
    RefreshJointStiffness(joint, frequency, dampingRatio);
}

void RefreshJointStiffness(b2Joint& joint, float frequency, float dampingRatio)
{
    const b2JointType type = joint.GetType();
    // Rods and ropes have no spring to refresh.
    if (type == e_distanceJoint && !(frequency > 0.0f))
        return;
    // These zeros are still written to wheel, weld and mouse joints when the frequency or the
    // moved mass is 0, so values from an earlier call do not linger.
    float stiffness = 0.0f;
    float damping = 0.0f;
    const float mass = SpringMass(joint);
    if (frequency > 0.0f && mass > 0.0f)
    {
        // For mass 1, frequency 1 and ratio 0.5, omega is about 6.28, the stiffness about 39.5 and
        // the damping about 6.28.
        const float omega = 2.0f * b2_pi * frequency;
        stiffness = mass * omega * omega;
        damping = 2.0f * mass * dampingRatio * omega;
    }
    switch (type)
    {
    case e_wheelJoint:
        static_cast<b2WheelJoint&>(joint).SetStiffness(stiffness);
        static_cast<b2WheelJoint&>(joint).SetDamping(damping);
        break;
    case e_mouseJoint:
        static_cast<b2MouseJoint&>(joint).SetStiffness(stiffness);
        static_cast<b2MouseJoint&>(joint).SetDamping(damping);
        break;
    case e_weldJoint:
        static_cast<b2WeldJoint&>(joint).SetStiffness(stiffness);
        static_cast<b2WeldJoint&>(joint).SetDamping(damping);
        break;
    case e_distanceJoint:
        static_cast<b2DistanceJoint&>(joint).SetStiffness(stiffness);
        static_cast<b2DistanceJoint&>(joint).SetDamping(damping);
        break;
    default:
        break;
    }
}

int LimitState(bool enabled, float value, float lower, float upper, float slop)
{
    if (!enabled)
        return 0;
    // Comes before the comparisons with the value, so nearly equal limits report 3 wherever the
    // joint stands. With a slop of 0.005, limits of 1 and 1.008 differ by less than 0.01 and count
    // as equal.
    if (std::fabs(upper - lower) < 2.0f * slop)
        return 3;
    // Both bounds are inclusive: a joint exactly at its lower limit reports 1.
    if (value <= lower)
        return 1;
    if (value >= upper)
        return 2;
    return 0;
}

int RevoluteLimitState(const b2RevoluteJoint& joint)
{
    return LimitState(joint.IsLimitEnabled(), joint.GetJointAngle(), joint.GetLowerLimit(), joint.GetUpperLimit(), b2_angularSlop);
}

int PrismaticLimitState(const b2PrismaticJoint& joint)
{
    return LimitState(joint.IsLimitEnabled(), joint.GetJointTranslation(), joint.GetLowerLimit(), joint.GetUpperLimit(), b2_linearSlop);
}

b2MouseJoint* CreateMouseJoint(b2World& world, b2MouseJointDef& definition, const b2Vec2& localAnchor, const b2Vec2& target)
{
    // Overwrites any target the caller put in the definition. Body B must be set and already at
    // the pose the anchor is meant for.
    definition.target = b2Mul(definition.bodyB->GetTransform(), localAnchor);
    b2MouseJoint* joint = static_cast<b2MouseJoint*>(world.CreateJoint(&definition));
    joint->SetTarget(target);
    return joint;
}

float InverseJointTimeStep(float timeStep)
{
    // A step of 0.02 gives 50 and one of 0.00005 gives 0, which the two reaction functions below
    // turn into a zero result without asking the joint.
    return std::isfinite(timeStep) && timeStep >= 0.0001f ? 1.0f / timeStep : 0.0f;
}

b2Vec2 JointReactionForce(const b2Joint& joint, float timeStep)
{
    const float inverse = InverseJointTimeStep(timeStep);
    return inverse > 0.0f ? joint.GetReactionForce(inverse) : b2Vec2(0.0f, 0.0f);
}

float JointReactionTorque(const b2Joint& joint, float timeStep)
{
    const float inverse = InverseJointTimeStep(timeStep);
    return inverse > 0.0f ? joint.GetReactionTorque(inverse) : 0.0f;
}
}
