// Contact records and the messages they turn into: enter once then stay until the bodies sleep,
// both the body's and a child collider's objects hearing, a rebuilt shape staying, a disabled
// collider leaving without an exit, a pair that begins and ends between reports giving both, each
// side's view of the pair, library calls for pairs without record, and a receiver switching a
// collider off leaving the later receivers the message of that report.

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace physics2dtest;

// A component that writes down every 2D contact message its game object hears, on an id the
// build leaves free.
constexpr ClassIDType CLASS_ContactProbe2D = ClassIDType(17);

namespace
{
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Run after each message is written down, as a script's handler would run.
std::function<void(const MessageData&)>& OnHeard()
{
    static std::function<void(const MessageData&)> handler;
    return handler;
}
}

namespace
{
// The message, the hearing object's name and the other party's object as the argument names it.
std::string Entry(const char* what, Derud::Component& receiver, const MessageData& data)
{
    const Collider2D* other = nullptr;
    if (data.type == kMessageParameterCollision2D)
    {
        // Flipped for the receivers on the record's own side: the argument then names the other party.
        const Collision2D& record = *data.GetPointer<Collision2D>();
        other = record.flipped ? record.otherCollider : record.collider;
    }
    else
        other = data.GetPointer<Collider2D>();
    return std::string(what) + ":" + receiver.GetGameObject().GetName() + "<" + (other != nullptr ? other->GetGameObject().GetName() : "?");
}

template<const char* kWhat>
void Hear(void* receiver, int, MessageData& data)
{
    Heard().push_back(Entry(kWhat, *static_cast<Derud::Component*>(receiver), data));
    if (OnHeard())
        OnHeard()(data);
}

constexpr char kCollisionEnter[] = "CollisionEnter";
constexpr char kCollisionStay[] = "CollisionStay";
constexpr char kCollisionExit[] = "CollisionExit";
constexpr char kTriggerEnter[] = "TriggerEnter";
constexpr char kTriggerStay[] = "TriggerStay";
constexpr char kTriggerExit[] = "TriggerExit";
}

class ContactProbe2D : public Derud::Component
{
    REGISTER_DERIVED_CLASS(ContactProbe2D, Derud::Component)

public:
    ContactProbe2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    static void InitializeClass()
    {
        using Derud::GameObject;
        GameObject::RegisterMessageHandler(CLASS_ContactProbe2D, kCollisionEnter2D, &Hear<kCollisionEnter>, kMessageParameterCollision2D);
        GameObject::RegisterMessageHandler(CLASS_ContactProbe2D, kCollisionStay2D, &Hear<kCollisionStay>, kMessageParameterCollision2D);
        GameObject::RegisterMessageHandler(CLASS_ContactProbe2D, kCollisionExit2D, &Hear<kCollisionExit>, kMessageParameterCollision2D);
        GameObject::RegisterMessageHandler(CLASS_ContactProbe2D, kTriggerEnter2D, &Hear<kTriggerEnter>, CLASS_Collider2D);
        GameObject::RegisterMessageHandler(CLASS_ContactProbe2D, kTriggerStay2D, &Hear<kTriggerStay>, CLASS_Collider2D);
        GameObject::RegisterMessageHandler(CLASS_ContactProbe2D, kTriggerExit2D, &Hear<kTriggerExit>, CLASS_Collider2D);
    }
    static void CleanupClass() {}

protected:
    ~ContactProbe2D() override = default;
};

IMPLEMENT_CLASS_HAS_INIT(ContactProbe2D)

namespace
{
void RegisterContactProbe()
{
    RegisterInitializeClassCallback(CLASS_ContactProbe2D, &ContactProbe2D::RegisterClass, &ContactProbe2D::InitializeClass, nullptr,
                                    nullptr);
}

class CollisionListener2DTest : public Physics2DWorldTest
{
protected:
    CollisionListener2DTest() : Physics2DWorldTest(&RegisterContactProbe)
    {
        Heard().clear();
        OnHeard() = nullptr;
        m_Time = CreateObjectFromCode<TimeManager>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        Settings().SetGravity(Vector2f(0.0f, -10.0f));
    }
    ~CollisionListener2DTest() override
    {
        OnHeard() = nullptr;
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    }

    Derud::GameObject& Object(const char* name, const Vector3f& position, bool probe = true)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", nullptr);
        go.QueryComponent<::Transform>()->SetPosition(position);
        std::string error;
        if (probe)
            AddComponent(go, "ContactProbe2D", &error);
        return go;
    }

    template<class T>
    static T& Add(Derud::GameObject& go, const char* className)
    {
        std::string error;
        return *static_cast<T*>(AddComponent(go, className, &error));
    }

    // A wide static floor with its top at y = 0.
    BoxCollider2D& Floor()
    {
        BoxCollider2D& floor = Add<BoxCollider2D>(Object("Floor", Vector3f(0, -0.5f, 0)), "BoxCollider2D");
        floor.SetSize(Vector2f(20.0f, 1.0f));
        return floor;
    }

    // A falling 1 x 1 box whose bottom starts just above the floor.
    Rigidbody2D& Crate(const char* name = "Crate", float x = 0.0f)
    {
        Derud::GameObject& go = Object(name, Vector3f(x, 0.52f, 0));
        Rigidbody2D& body = Add<Rigidbody2D>(go, "Rigidbody2D");
        Add<BoxCollider2D>(go, "BoxCollider2D");
        return body;
    }

    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            GetPhysicsManager2D()->FixedUpdate();
    }

    static int Count(const std::string& entry) { return int(std::count(Heard().begin(), Heard().end(), entry)); }

    TimeManager* m_Time = nullptr;
};
}

TEST_F(CollisionListener2DTest, ARestingBoxEntersOnceThenStaysUntilItSleeps)
{
    Floor();
    Rigidbody2D& crate = Crate();
    Step(5);
    EXPECT_EQ(1, Count("CollisionEnter:Crate<Floor"));
    EXPECT_EQ(1, Count("CollisionEnter:Floor<Crate")) << "each side names the other";
    EXPECT_GE(Count("CollisionStay:Crate<Floor"), 3);

    // Bounded: a box at rest falls asleep after the library's half second of stillness.
    int steps = 0;
    while (!crate.IsSleeping() && steps < 500)
    {
        Step();
        ++steps;
    }
    ASSERT_TRUE(crate.IsSleeping()) << "the crate never fell asleep";
    Heard().clear();
    Step(10);
    EXPECT_TRUE(Heard().empty()) << "a sleeping pair stays quiet";
    EXPECT_TRUE(crate.GetGameObject().QueryComponent<BoxCollider2D>()->IsTouchingLayers(-1));

    crate.SetSleeping(false);
    Step();
    EXPECT_EQ(1, Count("CollisionStay:Crate<Floor")) << "awake again, it stays";
    EXPECT_EQ(0, Count("CollisionEnter:Crate<Floor"));
}

TEST_F(CollisionListener2DTest, TheBodysObjectAndAChildCollidersObjectBothHear)
{
    Floor();
    Derud::GameObject& go = Object("Cart", Vector3f(0, 2.0f, 0));
    Add<Rigidbody2D>(go, "Rigidbody2D");
    Derud::GameObject& wheel = Object("Wheel", Vector3f(0, 0.52f, 0));
    wheel.QueryComponent<::Transform>()->SetParent(go.QueryComponent<::Transform>());
    Add<BoxCollider2D>(wheel, "BoxCollider2D");
    Step(2);
    EXPECT_EQ(1, Count("CollisionEnter:Cart<Floor"));
    EXPECT_EQ(1, Count("CollisionEnter:Wheel<Floor"));
    EXPECT_EQ(1, Count("CollisionEnter:Floor<Wheel"));
}

TEST_F(CollisionListener2DTest, ARebuiltShapeStaysAndADisabledColliderLeavesWithoutAnExit)
{
    Floor();
    Rigidbody2D& crate = Crate();
    Step(2);
    BoxCollider2D& box = *crate.GetGameObject().QueryComponent<BoxCollider2D>();
    Heard().clear();
    box.SetSize(Vector2f(1.2f, 1.0f));
    Step();
    EXPECT_EQ(0, Count("CollisionEnter:Crate<Floor")) << "the resized box goes on touching";
    EXPECT_EQ(0, Count("CollisionExit:Crate<Floor"));
    EXPECT_EQ(1, Count("CollisionStay:Crate<Floor"));

    Heard().clear();
    box.SetEnabled(false);
    Step();
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(0, GetCollisionListener2D()->GetRecordCount());
}

TEST_F(CollisionListener2DTest, APairThatBeginsAndEndsBetweenReportsEntersAndExitsInOneReport)
{
    Derud::GameObject& gate = Object("Gate", Vector3f(0, 0, 0));
    Add<BoxCollider2D>(gate, "BoxCollider2D").SetIsTrigger(true);
    Rigidbody2D& ball = Crate("Ball", 0.0f);
    ball.SetGravityScale(0.0f);
    // The library steps twice without a report: in, then teleported out.
    b2World& world = *GetPhysicsWorld2D();
    world.Step(0.02f, 8, 3);
    ball.GetBody()->SetTransform(b2Vec2(50.0f, 0.0f), 0.0f);
    world.Step(0.02f, 8, 3);
    GetCollisionListener2D()->ReportCollisions();
    ASSERT_EQ(4u, Heard().size());
    EXPECT_EQ(1, Count("TriggerEnter:Ball<Gate"));
    EXPECT_EQ(1, Count("TriggerEnter:Gate<Ball"));
    EXPECT_EQ(1, Count("TriggerExit:Ball<Gate"));
    EXPECT_EQ(1, Count("TriggerExit:Gate<Ball"));
    EXPECT_EQ(0u, Heard()[0].find("TriggerEnter")) << "the enter comes first";
    EXPECT_EQ(0u, Heard()[2].find("TriggerExit"));
}

TEST_F(CollisionListener2DTest, EachSideSeesTheNormalFromTheOtherSideTowardsItself)
{
    Floor();
    Rigidbody2D& crate = Crate();
    Step(3);
    const Collider2D* floor = nullptr;
    const Collider2D* box = crate.GetGameObject().QueryComponent<BoxCollider2D>();
    const CollisionListener2D& listener = *GetCollisionListener2D();
    ASSERT_EQ(1, listener.GetRecordCount());
    for (const b2Fixture* f = Ground()->GetFixtureList(); f != nullptr; f = f->GetNext())
        floor = GetColliderOfFixture(*f);
    const Collision2D* record = listener.FindRecord(box, floor);
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(listener.IsTouching(box, floor));
    EXPECT_GE(record->contactCount, 1);
    // The stored normal runs from `collider` to `otherCollider`.
    const float fromCrateToFloor = record->collider == box ? record->normal.y : -record->normal.y;
    EXPECT_LT(fromCrateToFloor, -0.9f);
}

TEST_F(CollisionListener2DTest, LibraryCallsForPairsWithoutRecordAreIgnored)
{
    Floor();
    Rigidbody2D& crate = Crate();
    Step(2);
    // The records go while the library's contact stays: its next pre-solves find none, and so
    // does its end when the crate is moved away.
    GetCollisionListener2D()->Clear();
    Heard().clear();
    Step(2);
    EXPECT_EQ(0, GetCollisionListener2D()->GetRecordCount());
    crate.GetBody()->SetTransform(b2Vec2(40.0f, 10.0f), 0.0f);
    Step(2);
    EXPECT_TRUE(Heard().empty()) << "no message for a pair the listener never recorded";
    EXPECT_EQ(0, GetCollisionListener2D()->GetRecordCount());
}

TEST_F(CollisionListener2DTest, IgnoringTheLayersOfATouchingPairEndsItWithAnExit)
{
    BoxCollider2D& floor = Floor();
    Rigidbody2D& crate = Crate();
    Step(2);
    ASSERT_TRUE(floor.IsTouching(crate.GetGameObject().QueryComponent<BoxCollider2D>()));
    crate.GetGameObject().SetLayer(3);
    floor.GetGameObject().SetLayer(5);
    Heard().clear();
    // The body's fixtures are re-filtered: the pair's contact goes at the next step.
    GetPhysicsManager2D()->IgnoreLayerCollision(3, 5, true);
    Step();
    EXPECT_EQ(1, Count("CollisionExit:Crate<Floor"));
    EXPECT_FALSE(floor.IsTouching(crate.GetGameObject().QueryComponent<BoxCollider2D>()));
}

// A handler that switches a collider of the pair off ends the pair's later reports, not the kind
// of the one being delivered: the later receivers hear the same message, or nothing when the
// setting stops the callbacks of a changed pair.
TEST_F(CollisionListener2DTest, AColliderSwitchedOffByAnEarlierReceiverLeavesTheLaterOnesTheSameMessage)
{
    struct Case
    {
        bool changeStopsCallbacks;
        int enters;
    } const cases[] = {{false, 2}, {true, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.changeStopsCallbacks ? "changes stop the callbacks" : "changes do not stop the callbacks");
        Settings().SetChangeStopsCallbacks(c.changeStopsCallbacks);
        BoxCollider2D& floor = Floor();
        Rigidbody2D& crate = Crate();
        Heard().clear();
        OnHeard() = [&](const MessageData&) {
            OnHeard() = nullptr;
            crate.GetGameObject().QueryComponent<BoxCollider2D>()->SetEnabled(false);
        };
        Step(2);
        EXPECT_EQ(c.enters, Count("CollisionEnter:Crate<Floor") + Count("CollisionEnter:Floor<Crate"));
        EXPECT_EQ(0, Count("CollisionStay:Crate<Floor") + Count("CollisionStay:Floor<Crate"));
        DestroyObjectHighLevel(&crate.GetGameObject());
        DestroyObjectHighLevel(&floor.GetGameObject());
    }
}
