#pragma once

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

// The one place that knows which Box2D this build links (2.4.1, built here with run-time solver
// limits: cmake/Box2D.cmake) and how it differs from
// what the 2D components expect of the library. Everything else in Runtime/Physics2D calls these
// functions instead of the library's own for the operations listed here:
//
// - Mass. 2.4.1 resets a body's mass data from the fixture densities whenever a fixture is added
//   with a density, a fixture is destroyed, the body type or fixed rotation changes. The 2D
//   components need their own mass rules (explicit or automatic mass, explicit inertia and centre,
//   triggers left out), so every call here that lets the library reset the mass ends by computing
//   those rules (Box2DMassRules) and setting the mass data explicitly.
// - Fixtures. CreateFixture adds a fixture without any mass reset: it is made with density 0 and
//   given its density afterwards; the caller resets the mass once it has built all its fixtures.
// - Tunables. Every run-time tunable the settings push reaches the world: the velocity
//   threshold (every fixture's and live contact's restitution threshold), the polygon radius (the
//   skin of every polygon and edge shape built here, and the half-size of the queries' point
//   boxes), the sleep time and the two sleep tolerances (worlds made ready here, PrepareWorld,
//   leave sleeping to the adapter, whose Step puts islands to sleep as the library would, with
//   these values), and the solver limits (the correction, translation and rotation limits and
//   the two Baumgarte factors), which Step gives the world before each step. Iteration counts go
//   to each Step.
// - Disabled contacts: see Box2DDisabledContacts.
// - Joints. 2.4.1 replaced the frequency and damping ratio of soft joints by stiffness and
//   damping, dropped the rope joint and the limit states of hinges and sliders, and derives the
//   mouse joint's anchor from its first target. The joint functions below give the 2D joints the
//   older behaviour on top of 2.4.1.
//
// Main thread only; the tunables are process-wide, and Step hands the solver limits to each world.
namespace box2d_adapter
{
// The tunables' values before the settings push theirs (the library's compiled-in values).
inline constexpr float kDefaultVelocityThreshold = 1.0f;
inline constexpr float kDefaultPolygonRadius = 0.01f;
inline constexpr float kDefaultTimeToSleep = 0.5f;
inline constexpr float kDefaultLinearSleepTolerance = 0.01f;
inline constexpr float kDefaultAngularSleepTolerance = 2.0f / 180.0f * b2_pi;   // radians

// The rigid body's side of a mass reset. `mass` is in and out: with automatic mass the reset
// writes the fixtures' mass (clamped) back into it.
struct Box2DMassRules
{
    bool useAutoMass = false;
    float mass = 1.0f;
    bool inertiaSet = false;
    float inertia = 1.0f;
    bool centerOfMassSet = false;
    b2Vec2 centerOfMass = b2Vec2(0.0f, 0.0f);
};

// Mass bounds of automatic mass: what the fixtures sum to is clamped into them.
inline constexpr float kMinimumMass = 0.0001f;
inline constexpr float kMaximumMass = 1000000.0f;

// The mass data the rules give `body` with its present fixtures (static and kinematic bodies:
// all zero). Writes the automatic mass back into rules.mass.
b2MassData ComputeMassData(const b2Body& body, Box2DMassRules& rules);
// Computes the rules' mass data and sets it on the body (its centre of mass and the linear
// velocity follow the moved centre, as the library's SetMassData does).
void ResetMassData(b2Body& body, Box2DMassRules& rules);

// Adds a fixture without a mass reset (the definition's density is given afterwards). The
// fixture's restitution threshold is the velocity threshold tunable.
b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& definition);
// Destroys `fixture` of `body`, then resets the mass by the rules.
void DestroyFixture(b2Body& body, b2Fixture* fixture, Box2DMassRules& rules);
// Changes the body type or fixed rotation, then resets the mass by the rules.
void SetBodyType(b2Body& body, b2BodyType type, Box2DMassRules& rules);
void SetFixedRotation(b2Body& body, bool fixedRotation, Box2DMassRules& rules);
// The 2.3-era "active" flag of a body is 2.4's "enabled".
void SetBodyActive(b2Body& body, bool active);

// User data are pointer-sized integers in 2.4.1.
void SetFixtureUserData(b2FixtureDef& definition, void* data);
void* GetFixtureUserData(const b2Fixture& fixture);
void SetBodyUserData(b2BodyDef& definition, void* data);
void* GetBodyUserData(const b2Body& body);

void SetJointUserData(b2JointDef& definition, void* data);
void* GetJointUserData(const b2Joint& joint);

// A distance joint held at exactly `length` (minimum = maximum, no spring).
void MakeRigidDistance(b2DistanceJointDef& definition, float length);
// The older rope: the anchors may come closer, never further apart than `maxLength`.
void MakeRope(b2DistanceJointDef& definition, float maxLength);
// A spring towards `length` with open limits; a frequency of 0 is the older rigid rod. Its
// stiffness comes once the joint exists (RefreshJointStiffness).
void MakeSpring(b2DistanceJointDef& definition, float length, float frequency);
// The same for a live joint after a change of length, frequency or ratio, stiffness included.
void SetSpring(b2DistanceJoint& joint, float length, float frequency, float dampingRatio);
// 2.4.1 takes a soft joint's stiffness and damping; the components give a frequency (Hz) and a
// damping ratio. This sets a live wheel, weld, mouse or distance spring (a distance joint counts
// as a spring when `frequency` is above 0) to k = m (2 pi f)^2 and c = 2 m ratio (2 pi f), where m
// is the mass the spring moves at the bodies' present poses: for wheels and distance springs the
// effective mass along the spring's axis at the anchors, whose arms about the centres of mass
// add the bodies' turning; for welds the centred inertias; for mouse joints the pulled body's
// mass. That mass changes as the bodies turn, so the components call this before every step as
// well as after any change of frequency, ratio or mass. Other joints are left alone.
void RefreshJointStiffness(b2Joint& joint, float frequency, float dampingRatio);

// The older limit state of a hinge or slider: 0 inactive, 1 at the lower limit, 2 at the upper,
// 3 limits within twice the slop of each other. `slop` is the angular or linear slop.
int LimitState(bool enabled, float value, float lower, float upper, float slop);
int RevoluteLimitState(const b2RevoluteJoint& joint);
int PrismaticLimitState(const b2PrismaticJoint& joint);

// A mouse joint that pulls `localAnchor` of the definition's body B towards `target`: made with
// its target at the anchor's world point (2.4.1 keeps that as the anchor), then retargeted.
b2MouseJoint* CreateMouseJoint(b2World& world, b2MouseJointDef& definition, const b2Vec2& localAnchor, const b2Vec2& target);

// The inverse of a step the joints' reactions and motors are asked over, or 0 when the step
// gives none: below 0.0001 s, and any step that is not a positive finite number (a NaN would
// otherwise pass a plain comparison and make every reaction NaN).
float InverseJointTimeStep(float timeStep);

// Reaction of a live joint over a step of `timeStep` seconds: zero where the step gives no
// inverse (above).
b2Vec2 JointReactionForce(const b2Joint& joint, float timeStep);
float JointReactionTorque(const b2Joint& joint, float timeStep);

// Makes a new world ready for Step: the library's own sleeping is switched off (it would use its
// compiled-in sleep tunables), Step does it instead.
void PrepareWorld(b2World& world);
// One world step with the iteration counts of this step and the solver limits (SetSolverTunables)
// given to the world first; then, for a prepared world, sleep.
void Step(b2World& world, float timeStep, int velocityIterations, int positionIterations);
// Sleep after a step of `timeStep` seconds, the library's rule with the run-time tunables: each
// island of awake bodies (joined by touching non-trigger contacts and by joints, static bodies
// joining nothing) counts each of its bodies' time below both tolerances, or 0 for a body that
// moves faster or may not sleep; when every body of the island has been still for the sleep time
// and no contact of it is deeper than the position solver accepts, the whole island sleeps. A
// body that wakes starts counting from 0. Step calls it for prepared worlds; the times are kept
// for one world (the 2D world), by body.
void UpdateSleep(b2World& world, float timeStep);
// The library's SetAwake for a prepared world: awake or asleep, the body's still time starts
// again from 0, so a body woken while already awake still has the whole sleep time before it
// sleeps. Every wake of the 2D components goes through here (the library's SetAwake alone
// resets only its own timer, which a prepared world does not use).
void SetAwake(b2Body& body, bool awake);

// Run-time tunables. Setting the velocity threshold changes what new fixtures get; call
// RefreshRestitutionThresholds for the fixtures and contacts a world already has.
void SetVelocityThreshold(float threshold);
float GetVelocityThreshold();
void RefreshRestitutionThresholds(b2World& world);
// The skin radius of polygon and edge shapes built from now on (built shapes keep theirs).
void SetPolygonRadius(float radius);
float GetPolygonRadius();
// How long an island must be still before it sleeps (seconds), and the linear (units per
// second) and angular (radians per second) speeds below which a body counts as still. They apply
// from the next step on.
void SetSleepTunables(float timeToSleep, float linearTolerance, float angularTolerance);
float GetTimeToSleep();
float GetLinearSleepTolerance();
float GetAngularSleepTolerance();

// The solver limits every world stepped here gets before its step: the maximum linear and
// angular (radians) correction of the position solver, the maximum translation and rotation
// (radians) of a body in one step with their squares, and the Baumgarte factors of the position
// solver and of its time-of-impact sub-steps. Until set: the library's own constants.
void SetSolverTunables(const b2SolverTunables& tunables);
const b2SolverTunables& GetSolverTunables();

// Shapes with the polygon radius as their skin.
void SetAsBox(b2PolygonShape& shape, float halfWidth, float halfHeight, const b2Vec2& center, float angle);
// False, leaving the shape alone, for points that give no valid convex polygon (see
// ValidatePolygonShape); 2.4.1 would silently make such a shape a 2 x 2 box.
bool SetPolygon(b2PolygonShape& shape, const b2Vec2* points, int count);
// The parallelogram a box's four corners (in order around it, either way) make, set directly:
// false, leaving the shape alone, when it is too thin or small for the fast path to be sure, and
// the caller then goes through SetPolygon. The same polygon SetPolygon would give (its first
// vertex may differ).
bool SetParallelogram(b2PolygonShape& shape, const b2Vec2 (&corners)[4]);
// A two-sided edge (2.4's chains and one-sided edges collide from one side only).
void SetTwoSidedEdge(b2EdgeShape& shape, const b2Vec2& from, const b2Vec2& to);

// The distance between two shapes' children at their transforms, their skins counted (0 when
// they overlap).
float DistanceWithRadii(const b2DistanceProxy& a, const b2Transform& transformA, const b2DistanceProxy& b, const b2Transform& transformB);

// True when `points` make a convex polygon the library can build: 3 to 8 finite points of which
// at least 3 stay apart after welding those closer than half the linear slop, spanning an area.
bool ValidatePolygonShape(const b2Vec2* points, int count);
}
