/*
 * Builds small scenes through the shared fixture, advances them in fixed steps and checks poses,
 * velocities, reported events and error counts. The filtering and event tests give the scene
 * CountingShader, which picks the reports a pair asks for and counts its calls in a global that
 * SetUp zeroes. Events collect in the fixture's lists, so a test clears them before a step when it
 * wants that step's reports alone. The later tests vary how tasks run: on a worker, held back by
 * HeldDispatcher until the test lets them go, or on two dispatchers whose final poses StackHash
 * reduces to comparable numbers.
 */
#include "External/PhysicsSDK/Tests/PhysicsTestSupport.h"

#include <atomic>
#include <cstring>

namespace PhysicsSDKTest {
namespace {

// Word0 bit 0 set on either side suppresses the pair; every call is counted.
std::atomic<int> gShaderCalls{0};
FilterFlags CountingShader(FilterObjectAttributes a0, FilterData d0, FilterObjectAttributes a1, FilterData d1,
                           PairFlags& flags, const void*, uint32_t)
{
    // Counted before the suppress test, so a suppressed pair adds to the total as well; the
    // refiltering test relies on this when it expects 2.
    ++gShaderCalls;
    if ((d0.word0 | d1.word0) & 1)
        return FilterFlag::eSUPPRESS;
    // A pair with a trigger on either side asks for enter and exit only, so it gets no contact
    // response and no report while the overlap lasts. Solid pairs also ask for persisting touches
    // and contact points, which the contact test reads.
    flags = ((a0 | a1) & FilterObjectFlag::eTRIGGER)
                ? PairFlags(PairFlag::eNOTIFY_TOUCH_FOUND | PairFlag::eNOTIFY_TOUCH_LOST)
                : PairFlags(PairFlag::eCONTACT_DEFAULT | PairFlag::eNOTIFY_TOUCH_FOUND | PairFlag::eNOTIFY_TOUCH_PERSISTS |
                            PairFlag::eNOTIFY_TOUCH_LOST | PairFlag::eNOTIFY_CONTACT_POINTS);
    return FilterFlag::eDEFAULT;
}

class PhysicsSDKSimulation : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        // The counter is shared by all tests in the process; without this reset the exact call
        // counts would include calls from earlier tests.
        gShaderCalls = 0;
    }
    Shape* firstShape(RigidActor& actor)
    {
        // Starts as null so the result is defined even if getShapes writes nothing for an actor
        // without shapes.
        Shape* s = nullptr;
        actor.getShapes(&s, 1);
        return s;
    }
};

TEST_F(PhysicsSDKSimulation, ABoxFallsAndRestsOnTheFloor)
{
    makeScene();
    // Centre at -0.5 with half height 0.5 puts the top face at y = 0, so a box of half height 0.5
    // rests with its centre at 0.5.
    addStaticBox(Vec3(0, -0.5f, 0), Vec3(10, 0.5f, 10));
    RigidDynamic& box = addBody(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), Vec3(0, 3, 0));
    // Half a second at 1/60 per step: free fall covers about 1.27, taking the box from 3 to about
    // 1.73 at a speed near 4.9. It lands after some 43 steps, so it is still in the air here.
    step(30);
    EXPECT_LT(box.getGlobalPose().p.y, 2.0f) << "falling";
    EXPECT_LT(box.getLinearVelocity().y, -1.0f);
    step(240);
    EXPECT_NEAR(box.getGlobalPose().p.y, 0.5f, 0.05f) << "resting on the floor";
    EXPECT_NEAR(box.getLinearVelocity().magnitude(), 0.0f, 0.05f);
}

TEST_F(PhysicsSDKSimulation, TheShaderRunsOncePerPairUntilRefilteredAndSuppressesPairs)
{
    makeScene(nullptr, CountingShader);
    RigidStatic& floor = addStaticBox(Vec3(0, -0.5f, 0), Vec3(10, 0.5f, 10));
    // Starts exactly at rest height, so the pair with the floor exists from the first step and the
    // one shader call falls within the first ten steps.
    RigidDynamic& box = addBody(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), Vec3(0, 0.5f, 0));
    step(10);
    EXPECT_EQ(gShaderCalls, 1);
    EXPECT_NEAR(box.getGlobalPose().p.y, 0.5f, 0.05f);

    // New filter data means nothing until the pair is filtered again.
    firstShape(floor)->setSimulationFilterData(FilterData(1, 0, 0, 0));
    step(10);
    EXPECT_EQ(gShaderCalls, 1);
    EXPECT_NEAR(box.getGlobalPose().p.y, 0.5f, 0.05f);

    // Discards the stored decision for the box's pairs. The next step calls the shader again,
    // which now sees bit 0 on the floor and suppresses the pair; one second of free fall then
    // takes the box far below -1.
    scene->resetFiltering(box);
    step(60);
    EXPECT_EQ(gShaderCalls, 2);
    EXPECT_LT(box.getGlobalPose().p.y, -1.0f) << "suppressed: falls through the floor";
}

TEST_F(PhysicsSDKSimulation, ContactsAreFoundPersistAndAreLostWithPointsAndImpulses)
{
    makeScene(nullptr, CountingShader);
    RigidStatic& floor = addStaticBox(Vec3(0, -0.5f, 0), Vec3(10, 0.5f, 10));
    // The underside starts 0.05 above the floor, so the touch begins inside the loop. Falling that
    // far takes about six steps, which leaves room for more than 50 persisting reports out of 60.
    RigidDynamic& box = addBody(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), Vec3(0, 0.55f, 0));
    int found = 0, persists = 0;
    for (int i = 0; i < 60; ++i)
    {
        // Each pass must count its own step only. The last pass leaves its events in place, and
        // the impulse check after the loop reads them.
        events.clear();
        step();
        for (const auto& c : events.contacts)
        {
            found += (c.pair.events & PairFlag::eNOTIFY_TOUCH_FOUND) != 0;
            persists += (c.pair.events & PairFlag::eNOTIFY_TOUCH_PERSISTS) != 0;
            ASSERT_FALSE(c.pair.events & PairFlag::eNOTIFY_TOUCH_LOST);
            // Shape 0 is the floor (made first); the normal points from shape 1 towards it.
            EXPECT_EQ(c.header.actors[0], &floor);
            EXPECT_EQ(c.pair.shapes[1], firstShape(box));
            ASSERT_FALSE(c.points.empty());
            for (const ContactPairPoint& p : c.points)
            {
                EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f);
                EXPECT_NEAR(p.position.y, 0.0f, 0.05f);
            }
        }
    }
    EXPECT_EQ(found, 1);
    EXPECT_GT(persists, 50);
    // At rest the impulses carry the box's weight: m g dt per step.
    ASSERT_FALSE(events.contacts.empty());
    // The weight is shared between the contact points, so only the sum is predictable: mass 1
    // times 9.81 / 60 gives about 0.164.
    Vec3 impulse;
    for (const ContactPairPoint& p : events.contacts.back().points)
        impulse += p.impulse;
    EXPECT_NEAR(impulse.magnitude(), 9.81f / 60.0f, 0.03f);
    EXPECT_TRUE(events.contacts.back().pair.flags & ContactPairFlag::eINTERNAL_HAS_IMPULSES);

    // Teleporting ends the touch while both shapes still exist, so the next step reports it lost
    // with neither removed flag set.
    box.setGlobalPose(Transform(Vec3(0, 5, 0)));
    events.clear();
    step();
    ASSERT_EQ(events.contacts.size(), 1u);
    EXPECT_EQ(events.contacts[0].pair.events, PairFlag::eNOTIFY_TOUCH_LOST);
    EXPECT_EQ(events.contacts[0].pair.flags & (ContactPairFlag::eREMOVED_SHAPE_0 | ContactPairFlag::eREMOVED_SHAPE_1), 0);
}

TEST_F(PhysicsSDKSimulation, ALostPairOfADetachedShapeNamesItsActorRemovedWhenTheActorGoesBeforeTheStep)
{
    makeScene(nullptr, CountingShader);
    RigidStatic& floor = addStaticBox(Vec3(0, -0.5f, 0), Vec3(10, 0.5f, 10));
    RigidDynamic& box = addBody(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), Vec3(0, 0.55f, 0));
    step(30);
    // The shape's lost pair is queued while its actor still exists; the actor is freed before
    // the reports go out, so the report may only say that it is gone.
    box.detachShape(*firstShape(box));
    forget(box);
    // From here the box reference is dangling. The checks below identify the floor by address and
    // the box only through its removed flag.
    events.clear();
    step();
    ASSERT_EQ(events.contacts.size(), 1u);
    const RecordingEvents::Contact& lost = events.contacts[0];
    EXPECT_EQ(lost.pair.events, PairFlag::eNOTIFY_TOUCH_LOST);
    EXPECT_EQ(lost.header.actors[0], &floor);
    // Masking both bits before comparing also proves that the floor, actor 0, is not reported as
    // removed.
    EXPECT_EQ(lost.header.flags & (ContactPairHeaderFlag::eREMOVED_ACTOR_0 | ContactPairHeaderFlag::eREMOVED_ACTOR_1),
              ContactPairHeaderFlag::eREMOVED_ACTOR_1);
}

TEST_F(PhysicsSDKSimulation, TriggersReportEnterAndExitAndRemovedShapesAndNeverPush)
{
    makeScene(nullptr, CountingShader);
    // The trigger spans y from -0.5 to 0.5. A ball of radius 0.25 dropped from 2 enters when its
    // centre passes 0.75 and leaves below -0.75, well within the 90 steps.
    RigidStatic& trigger = addStaticBox(Vec3(0, 0, 0), Vec3(2, 0.5f, 2), ShapeFlag::eSCENE_QUERY_SHAPE | ShapeFlag::eTRIGGER_SHAPE);
    RigidDynamic& ball = addBody(SphereGeometry(0.25f), Vec3(0, 2, 0));
    std::vector<TriggerPair> all;
    for (int i = 0; i < 90; ++i)
    {
        events.clear();
        step();
        EXPECT_TRUE(events.contacts.empty());
        // Gathered over all steps because the event list is cleared each time. The ball stays
        // inside for several steps, yet exactly two reports are expected, since trigger pairs do
        // not ask for persisting touches.
        all.insert(all.end(), events.triggers.begin(), events.triggers.end());
    }
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].status, PairFlag::eNOTIFY_TOUCH_FOUND);
    EXPECT_EQ(all[0].triggerShape, firstShape(trigger));
    EXPECT_EQ(all[0].otherActor, &ball);
    EXPECT_EQ(all[1].status, PairFlag::eNOTIFY_TOUCH_LOST);
    EXPECT_LT(ball.getGlobalPose().p.y, -1.0f) << "fell through the trigger";

    // A ball inside the trigger whose shape goes away: the lost pair names the removed side.
    ball.setGlobalPose(Transform(Vec3(0, 0, 0)));
    // The ball still carries its falling speed after the teleport. Zero velocity and no gravity
    // keep it inside the trigger, so that the detach alone can end the overlap.
    ball.setLinearVelocity(Vec3());
    ball.setActorFlag(ActorFlag::eDISABLE_GRAVITY, true);
    events.clear();
    step();
    ASSERT_EQ(events.triggers.size(), 1u);
    // Taken before the detach, because afterwards the actor no longer lists the shape. Later the
    // pointer is compared but not dereferenced.
    Shape* ballShape = firstShape(ball);
    ball.detachShape(*ballShape);
    events.clear();
    step();
    ASSERT_EQ(events.triggers.size(), 1u);
    EXPECT_EQ(events.triggers[0].status, PairFlag::eNOTIFY_TOUCH_LOST);
    EXPECT_EQ(events.triggers[0].flags, TriggerPairFlag::eREMOVED_SHAPE_OTHER);
    EXPECT_EQ(events.triggers[0].otherShape, ballShape) << "the pointer names the pair; it is not to be used";
}

TEST_F(PhysicsSDKSimulation, EachShapeOfACompoundBodyIsItsOwnPair)
{
    makeScene(nullptr, CountingShader);
    RigidStatic& floor = addStaticBox(Vec3(0, -0.5f, 0), Vec3(10, 0.5f, 10));
    RigidDynamic* body = physics->createRigidDynamic(Transform(Vec3(0, 0.5f, 0)));
    Shape* solid = body->createShape(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), *material);
    // With the body at 0.5 and half height 2, the sensor reaches from -1.5 to 2.5, deep into the
    // floor. Were it solid, it would push the body up and spoil the final height check. Its offset
    // of 3 in x keeps it clear of the solid box but still over the floor.
    Shape* sensor = body->createShape(BoxGeometry(Vec3(0.5f, 2, 0.5f)), *material, ShapeFlag::eSCENE_QUERY_SHAPE | ShapeFlag::eTRIGGER_SHAPE);
    sensor->setLocalPose(Transform(Vec3(3, 0, 0)));
    // Comes after both shapes are attached and placed, since the inertia is worked out from the
    // body's shapes.
    RigidBodyExt::setMassAndUpdateInertia(*body, 1);
    scene->addActor(*body);
    actors.push_back(body);
    bool solidTouch = false;
    std::vector<TriggerPair> triggers;
    for (int i = 0; i < 10; ++i)
    {
        events.clear();
        step();
        for (const auto& c : events.contacts)
        {
            EXPECT_EQ(c.pair.shapes[1], solid) << "the sensor never makes contacts";
            solidTouch = solidTouch || c.pair.shapes[0] == firstShape(floor);
        }
        triggers.insert(triggers.end(), events.triggers.begin(), events.triggers.end());
    }
    EXPECT_TRUE(solidTouch);
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0].triggerShape, sensor);
    EXPECT_EQ(triggers[0].otherShape, firstShape(floor));
    EXPECT_EQ(triggers[0].status, PairFlag::eNOTIFY_TOUCH_FOUND);
    // Only the floor pairs are filtered; the two shapes of one body are not paired with each
    // other, which would make a third call.
    EXPECT_EQ(gShaderCalls, 2) << "floor with each of the two shapes";
    EXPECT_NEAR(body->getGlobalPose().p.y, 0.5f, 0.05f) << "the solid shape holds the body, the trigger does not";
}

// Checks that a kinematic body moves exactly to its target, takes its velocity from that move, and
// stops once the target is used up. The ball far ahead shows first that nothing is disturbed, then
// that a moving panel pushes.
TEST_F(PhysicsSDKSimulation, AKinematicTargetIsReachedInOneStepAndIsSpentByIt)
{
    makeScene();
    RigidDynamic& panel = addBody(BoxGeometry(Vec3(1, 1, 0.1f)), Vec3(0, 0, 0));
    panel.setRigidBodyFlag(RigidBodyFlag::eKINEMATIC, true);
    EXPECT_EQ(panel.getMass(), 1.0f) << "the mass is kept while kinematic";
    RigidDynamic& ball = addBody(SphereGeometry(0.5f), Vec3(0, 0, 3));
    ball.setActorFlag(ActorFlag::eDISABLE_GRAVITY, true);

    const Transform target(Vec3(0, 0, 0.6f));
    panel.setKinematicTarget(target);
    Transform read;
    ASSERT_TRUE(panel.getKinematicTarget(read));
    const float dt = 1.0f / 50.0f;
    step(1, dt);
    EXPECT_NEAR(panel.getGlobalPose().p.z, 0.6f, 1e-5f);
    // The velocity is distance over time: 0.6 in 1/50 s gives 30. With no new target the following
    // steps bring it back to zero.
    EXPECT_NEAR(panel.getLinearVelocity().z, 0.6f / dt, 1e-2f);
    EXPECT_FALSE(panel.getKinematicTarget(read));
    step(5, dt);
    EXPECT_NEAR(panel.getGlobalPose().p.z, 0.6f, 1e-5f) << "without a target it stays put";
    EXPECT_NEAR(panel.getLinearVelocity().magnitude(), 0.0f, 1e-5f);
    // The panel's front face is at 0.7 and the ball begins at 2.5, so they have not met yet.
    EXPECT_NEAR(ball.getGlobalPose().p.z, 3.0f, 1e-4f);

    // Pushing: the panel sweeps into the ball and moves it on.
    for (int i = 1; i <= 60; ++i)
    {
        // The target has to be set again before each step, because a step consumes it. Moves of
        // 0.05 end at 0.6 + 60 * 0.05 = 3.6; the front face, 0.1 ahead of the centre, reaches the
        // ball's near side at 2.5 when i is 36.
        panel.setKinematicTarget(Transform(Vec3(0, 0, 0.6f + 0.05f * i)));
        step(1, dt);
    }
    EXPECT_NEAR(panel.getGlobalPose().p.z, 3.6f, 1e-4f);
    EXPECT_GT(ball.getGlobalPose().p.z, 3.6f) << "pushed ahead of the panel";

    // A dynamic body takes no target and a kinematic one no force.
    const size_t before = errors.count();
    // Each of these two calls is refused and must report exactly one error.
    ball.setKinematicTarget(target);
    panel.addForce(Vec3(1, 0, 0));
    EXPECT_EQ(errors.count(), before + 2);
}

TEST_F(PhysicsSDKSimulation, RestitutionCombinesAndTheBounceThresholdStopsSlowBounces)
{
    struct Case
    {
        const char* name;
        // Gap between the ball's underside and the floor. A drop of 2 lands at about 6.3, above
        // the threshold of 2 set below; a drop of 0.05 lands at about 1, under it, so even
        // restitution 0.9 gives no bounce.
        float dropHeight;
        CombineMode::Enum mode;
        float ballRestitution;
        bool bounces;
    };
    const Case cases[] = {
        {"max of 0.9 and 0", 2.0f, CombineMode::eMAX, 0.9f, true},
        {"average of 0.9 and 0", 2.0f, CombineMode::eAVERAGE, 0.9f, true},
        {"multiply by 0", 2.0f, CombineMode::eMULTIPLY, 0.9f, false},
        {"slower than the threshold", 0.05f, CombineMode::eMAX, 0.9f, false},
    };
    for (const Case& c : cases)
    {
        makeScene();
        scene->setBounceThresholdVelocity(2.0f);
        addStaticBox(Vec3(0, -0.5f, 0), Vec3(10, 0.5f, 10));
        Material* bouncy = physics->createMaterial(0.5f, 0.5f, c.ballRestitution);
        bouncy->setRestitutionCombineMode(c.mode);
        RigidDynamic* ball = physics->createRigidDynamic(Transform(Vec3(0, 0.5f + c.dropHeight, 0)));
        ball->createShape(SphereGeometry(0.5f), *bouncy);
        scene->addActor(*ball);
        float highestAfterImpact = 0;
        bool hit = false;
        for (int i = 0; i < 120; ++i)
        {
            step();
            const float vy = ball->getLinearVelocity().y;
            // Latches once the centre is within 0.05 of its rest height of 0.5, so speeds count
            // from the impact on. The highest upward speed should be near 5.6 for the maximum (0.9
            // * 6.3) and 2.8 for the average (0.45 * 6.3), both clear of the 1.0 limit.
            hit = hit || ball->getGlobalPose().p.y < 0.55f;
            if (hit)
                highestAfterImpact = std::max(highestAfterImpact, vy);
        }
        EXPECT_EQ(highestAfterImpact > 1.0f, c.bounces) << c.name << ": rebound speed " << highestAfterImpact;
        // Each case builds its own scene, so everything is torn down here. The ball was not put in
        // the actors list and needs its own release; the list is emptied because its pointers are
        // dead and the next case fills it again.
        ball->release();
        bouncy->release();
        for (RigidActor* a : actors)
            a->release();
        actors.clear();
        scene->release();
        scene = nullptr;
    }
}

TEST_F(PhysicsSDKSimulation, SimulateWaitsOnTheDispatcherAndDropsTheCompletionTasksReference)
{
    ThreadDispatcher worker;
    makeScene(&worker);
    RigidDynamic& ball = addBody(SphereGeometry(0.5f), Vec3(0, 10, 0));
    for (int i = 0; i < 10; ++i)
    {
        CompletionTask done;
        // Gives the task its task manager and the test's own reference, with no task to follow it.
        done.setContinuation(*scene->getTaskManager(), nullptr);
        scene->simulate(1.0f / 60.0f, &done);
        // Dropped only after simulate has taken its reference for the step; dropping it earlier
        // could let the task run before the step began. The wait below also keeps this stack
        // object alive until it has run.
        done.removeReference();
        ASSERT_TRUE(done.waitDone()) << "the completion task runs once the step and its caller let go";
        ASSERT_TRUE(scene->fetchResults(true));
        EXPECT_FALSE(scene->fetchResults(true)) << "one step, one fetch";
    }
    EXPECT_LT(ball.getGlobalPose().p.y, 10.0f);

    // Zero and NaN are refused with one error each and start no step, so there is nothing to check
    // for afterwards. The total of exactly 2 also shows that the empty second fetches above
    // reported no error.
    scene->simulate(0);
    scene->simulate(std::nanf(""));
    EXPECT_EQ(errors.count(), 2u);
    EXPECT_FALSE(scene->checkResults(false));
}

// Holds submitted tasks until the test runs them: a step that is still going on.
struct HeldDispatcher : CpuDispatcher
{
    void submitTask(BaseTask& task) override { held.push_back(&task); }
    uint32_t getWorkerCount() const override { return 1; }
    void runAll()
    {
        // Running or releasing a task may submit more, so the queue is tested afresh each time and
        // drained in order of arrival. The entry is erased before the task runs, because a push
        // during the run could move the vector's storage.
        while (!held.empty())
        {
            BaseTask* task = held.front();
            held.erase(held.begin());
            task->run();
            // Release follows run: it marks the task finished and lets its continuation go ahead,
            // which may land back in this queue.
            task->release();
        }
    }
    std::vector<BaseTask*> held;
};

TEST_F(PhysicsSDKSimulation, WhileAStepRunsActorsRefuseChangesAndQueriesWait)
{
    HeldDispatcher held;
    makeScene(&held);
    RigidStatic& floor = addStaticBox(Vec3(0, -0.5f, 0), Vec3(10, 0.5f, 10));
    RigidDynamic& box = addBody(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), Vec3(0, 2, 0));
    scene->simulate(1.0f / 60.0f);
    ASSERT_EQ(held.held.size(), 1u);
    // Must not block: the step's task runs only when this thread calls runAll, so a waiting fetch
    // here would not return.
    EXPECT_FALSE(scene->fetchResults(false));

    // Ten calls follow that must be refused, nine changes and one raycast, each reporting one
    // error. The reads in between, such as getScene and getNbShapes, must add none.
    const size_t before = errors.count();
    floor.release();
    // The floor reference stays valid only because the release was refused.
    EXPECT_EQ(floor.getScene(), scene) << "not released";
    EXPECT_EQ(floor.createShape(SphereGeometry(1), *material), nullptr);
    Shape* shape = firstShape(box);
    box.detachShape(*shape);
    EXPECT_EQ(box.getNbShapes(), 1u);
    shape->setGeometry(BoxGeometry(Vec3(2, 2, 2)));
    shape->setLocalPose(Transform(Vec3(1, 0, 0)));
    box.setGlobalPose(Transform(Vec3(5, 5, 5)));
    box.addForce(Vec3(1, 0, 0));
    box.setMass(3);
    box.setLinearVelocity(Vec3(1, 0, 0));
    HitBuffer<RaycastHit> hit;
    EXPECT_FALSE(scene->raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, hit));
    EXPECT_EQ(errors.count(), before + 10);
    EXPECT_EQ(box.getMass(), 1.0f);
    BoxGeometry geometry;
    ASSERT_TRUE(shape->getBoxGeometry(geometry));
    EXPECT_EQ(geometry.halfExtents.x, 0.5f);

    held.runAll();
    ASSERT_TRUE(scene->fetchResults(true));
    // One step of gravity lowers the box by about 0.003 from 2. Had the refused pose of (5, 5, 5)
    // been stored and applied later, it would be near 5 instead.
    EXPECT_LT(box.getGlobalPose().p.y, 2.0f);
    EXPECT_TRUE(scene->raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, hit));
}

// One result whatever thread runs the step.
uint64_t StackHash(PhysicsFixture& f, CpuDispatcher* dispatcher, Physics& physics, Material& material,
                   std::vector<RigidActor*>& actors, Scene*& scene, int bodies, int steps)
{
    // Scene and actors are handed back through the reference parameters still alive, so the caller
    // must release them before running this again.
    SceneDesc desc(physics.getTolerancesScale());
    desc.gravity = Vec3(0, -9.81f, 0);
    desc.cpuDispatcher = dispatcher;
    scene = physics.createScene(desc);
    RigidStatic* floor = physics.createRigidStatic(Transform(Vec3(0, -0.5f, 0)));
    floor->createShape(BoxGeometry(Vec3(20, 0.5f, 20)), material);
    scene->addActor(*floor);
    actors.push_back(floor);
    std::vector<RigidDynamic*> stack;
    for (int i = 0; i < bodies; ++i)
    {
        // Five columns 1.1 apart and layers 1.05 apart leave small gaps between unit boxes, and z
        // shifts slightly in a cycle of three. Body 7 starts at x = 2.2, y = 1.55, z = 0.01. The
        // layer uses integer division before the cast to float.
        RigidDynamic* b = physics.createRigidDynamic(Transform(Vec3(float(i % 5) * 1.1f, 0.5f + float(i / 5) * 1.05f, float(i % 3) * 0.01f)));
        b->createShape(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), material);
        RigidBodyExt::setMassAndUpdateInertia(*b, 1);
        scene->addActor(*b);
        actors.push_back(b);
        // Holds the dynamic bodies in creation order, so both runs hash the same bodies in the
        // same sequence and the floor is left out.
        stack.push_back(b);
    }
    for (int s = 0; s < steps; ++s)
    {
        scene->simulate(1.0f / 60.0f);
        scene->fetchResults(true);
    }
    uint64_t hash = 1469598103934665603ull;
    for (RigidDynamic* b : stack)
    {
        const Transform t = b->getGlobalPose();
        unsigned char bytes[sizeof(Transform)];
        // Hashing the raw bytes demands bit-for-bit equality: a difference in the last bit of one
        // float changes the result, with no tolerance. The multiplication wraps, which is well
        // defined for unsigned values.
        std::memcpy(bytes, &t, sizeof(t));
        for (unsigned char c : bytes)
            hash = (hash ^ c) * 1099511628211ull;
    }
    (void)f;
    return hash;
}

TEST_F(PhysicsSDKSimulation, AStackGivesOneHashOnEveryDispatcher)
{
    const uint64_t inlineHash = StackHash(*this, &inlineDispatcher, *physics, *material, actors, scene, 60, 120);
    // The second run overwrites scene and appends to actors, so the first run has to be cleared
    // away first. Releasing the scene does not free its actors; they still need their own release.
    scene->release();
    scene = nullptr;
    for (RigidActor* a : actors)
        a->release();
    actors.clear();
    ThreadDispatcher worker;
    const uint64_t threadHash = StackHash(*this, &worker, *physics, *material, actors, scene, 60, 120);
    // The two runs are compared with each other and not with a stored number, so a change in the
    // simulation's results passes as long as both dispatchers agree.
    EXPECT_EQ(inlineHash, threadHash);
}

} // namespace
} // namespace PhysicsSDKTest
