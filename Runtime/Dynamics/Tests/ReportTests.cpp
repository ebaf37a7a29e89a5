// Trigger and collision reports turned into messages after each step: enter before stay, stays
// only where some game object asks for them, exits, no exit from a disabled trigger, and a body's
// game object receiving for the colliders below it.

#include "Runtime/Dynamics/Tests/BodyTestSupport.h"

#include <algorithm>

namespace
{

class ReportTest : public BodyTest
{
protected:
    // A static trigger box at the origin, and a body without gravity starting at x that moves
    // along +x at `speed` through it.
    Derud::GameObject& Trigger()
    {
        Derud::GameObject& go = Make("Trigger", Vector3f(0, 0, 0), "BoxCollider", "ReportRecorder");
        go.QueryComponent<BoxCollider>()->SetIsTrigger(true);
        return go;
    }
    Rigidbody& Mover(float x, float speed, const char* name = "Mover")
    {
        Rigidbody& body = BodyOf(Make(name, Vector3f(x, 0, 0), "Rigidbody", "SphereCollider", "ReportRecorder"));
        body.SetUseGravity(false);
        body.SetVelocity(Vector3f(speed, 0, 0));
        return body;
    }
    static size_t CountOf(const std::string& line)
    {
        // Each journal line reads message, receiver, arrow, then a collider's object. A count
        // matches the whole line, so the two directions of one trigger pair are counted apart.
        const std::vector<std::string> m = Messages();
        return size_t(std::count(m.begin(), m.end(), line));
    }
    // Gives the number of messages when the line is absent. A missing stay would therefore still
    // count as later than the enter, so the order checks go with a check that the stay was sent.
    static size_t IndexOf(const std::string& line)
    {
        const std::vector<std::string> m = Messages();
        return size_t(std::find(m.begin(), m.end(), line) - m.begin());
    }
};

TEST_F(ReportTest, ATriggerSendsEnterThenStaysThenExitToBothSides)
{
    // Without this bit on some receiver the pair would send no stays at all.
    Trigger().QueryComponent<ReportRecorder>()->SetBits(kSupportsTriggerStay);
    // The sphere of radius 0.5 touches the unit box once its centre reaches x -1. At 5 m/s and
    // 0.02 s a step that takes 10 steps, so 15 steps bring the enter and some stays.
    Mover(-2, 5);
    Step(15);
    ASSERT_EQ(CountOf("OnTriggerEnter Trigger<-Mover"), 1u);
    EXPECT_EQ(CountOf("OnTriggerEnter Mover<-Trigger"), 1u);
    ASSERT_GT(CountOf("OnTriggerStay Trigger<-Mover"), 0u);
    EXPECT_LT(IndexOf("OnTriggerEnter Trigger<-Mover"), IndexOf("OnTriggerStay Trigger<-Mover")) << "enter before stay";
    // 45 steps in all carry the body 4.5 m, to x 2.5, well past x 1 where it leaves the box.
    Step(30);
    EXPECT_EQ(CountOf("OnTriggerExit Trigger<-Mover"), 1u);
    EXPECT_EQ(CountOf("OnTriggerExit Mover<-Trigger"), 1u);
    const size_t stays = CountOf("OnTriggerStay Trigger<-Mover");
    Step(5);
    EXPECT_EQ(CountOf("OnTriggerStay Trigger<-Mover"), stays) << "no stays after the exit";
    EXPECT_EQ(m_Manager->GetReports().GetStayStateCount(), 0u);
}

TEST_F(ReportTest, StaysStartOnlyOnceSomeoneAsksForThem)
{
    ReportRecorder& recorder = *Trigger().QueryComponent<ReportRecorder>();
    // Starts just touching the box and gains 0.01 m a step, so it is still inside, at about -0.97,
    // after three steps.
    Mover(-1, 0.5f);
    Step(3);
    ASSERT_EQ(CountOf("OnTriggerEnter Trigger<-Mover"), 1u);
    EXPECT_EQ(CountOf("OnTriggerStay Trigger<-Mover"), 0u);
    EXPECT_EQ(m_Manager->GetReports().GetEnterCacheCount(), 1u) << "kept in the enter cache only";

    recorder.SetBits(kSupportsTriggerStay);
    // The pair moves over within SetBits itself, before another step runs. Without this a pair
    // that entered earlier would never send stays to a late listener.
    EXPECT_EQ(m_Manager->GetReports().GetStayStateCount(), 1u) << "the pair joins the stay states";
    Step();
    EXPECT_EQ(CountOf("OnTriggerStay Trigger<-Mover"), 1u) << "stays start at the next step";
}

TEST_F(ReportTest, ADisabledTriggerSendsNoExitAndForgetsItsPairs)
{
    Derud::GameObject& trigger = Trigger();
    trigger.QueryComponent<ReportRecorder>()->SetBits(kSupportsTriggerStay);
    Mover(-1, 0.5f);
    Step(3);
    ASSERT_EQ(CountOf("OnTriggerEnter Trigger<-Mover"), 1u);
    // The body is still inside the box here, so a lost overlap would normally send an exit.
    // Disabling the trigger must suppress it for both sides and empty both caches.
    trigger.QueryComponent<BoxCollider>()->SetEnabled(false);
    Step(5);
    EXPECT_EQ(CountOf("OnTriggerExit Trigger<-Mover"), 0u);
    EXPECT_EQ(CountOf("OnTriggerExit Mover<-Trigger"), 0u);
    EXPECT_EQ(m_Manager->GetReports().GetStayStateCount(), 0u);
    EXPECT_EQ(m_Manager->GetReports().GetEnterCacheCount(), 0u);
}

TEST_F(ReportTest, ABodysGameObjectReceivesTheCollisionsOfItsChildColliders)
{
    Derud::GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider", "ReportRecorder");
    // With its centre at -0.5 and a height of 1 the floor's top lies at y 0. The child's box
    // starts 0.5 m above it and lands after about 16 of the 60 steps.
    floor.QueryComponent<BoxCollider>()->SetSize(Vector3f(20, 1, 20));
    floor.QueryComponent<ReportRecorder>()->SetBits(3);
    Derud::GameObject& parent = Make("Parent", Vector3f(0, 1, 0), "Rigidbody", "ReportRecorder");
    parent.QueryComponent<ReportRecorder>()->SetBits(3);
    Derud::GameObject& child = Make("Child", Vector3f(0, 1, 0), "BoxCollider", "ReportRecorder");
    // The child has no body of its own, so under the parent its collider joins the parent's body,
    // and that body's object becomes the receiver.
    TransformOf(child).SetParent(&TransformOf(parent));
    Step(60);
    EXPECT_EQ(CountOf("OnCollisionEnter Parent<-Child"), 1u) << "the body's object, for the child's collider";
    // In collision lines the name after the arrow is the collider on the receiver's own side, so
    // the floor names itself. Trigger lines name the other side.
    EXPECT_EQ(CountOf("OnCollisionEnter Floor<-Floor"), 1u);
    EXPECT_EQ(CountOf("OnCollisionEnter Child<-Child"), 0u) << "the collider's own object receives nothing";
    EXPECT_GT(CountOf("OnCollisionStay Parent<-Child"), 0u);
    EXPECT_LT(IndexOf("OnCollisionEnter Parent<-Child"), IndexOf("OnCollisionStay Parent<-Child"));
    const auto& journal = ReportRecorder::Journal();
    auto enter = std::find_if(journal.begin(), journal.end(), [](const RecordedMessage& r) {
        return r.message == "OnCollisionEnter" && r.receiver == "Parent";
    });
    ASSERT_NE(enter, journal.end());
    EXPECT_GT(std::fabs(enter->normal.y), 0.9f) << "the contact's normal is vertical";

    // Removes the body while it still rests on the floor. The floor survives, but the contact
    // ended through a removal and not through a separation, so it hears nothing.
    DestroyObjectHighLevel(&parent);
    Step();
    EXPECT_EQ(CountOf("OnCollisionExit Floor<-Floor"), 0u) << "pairs of removed shapes send nothing";
}

TEST_F(ReportTest, ARecreatedShapeEndsItsOldPairAndEntersAgain)
{
    Derud::GameObject& trigger = Trigger();
    trigger.QueryComponent<ReportRecorder>()->SetBits(kSupportsTriggerStay);
    Rigidbody& mover = Mover(-1, 0.5f);
    Step(3);
    ASSERT_EQ(m_Manager->GetReports().GetStayStateCount(), 1u);
    // Taken before the shapes are rebuilt, so the step that ends the old pair and starts the new
    // one can be checked to add exactly one stay.
    const size_t stays = CountOf("OnTriggerStay Trigger<-Mover");
    // A changed collision mode re-creates the body's shapes: the removed shape's pair ends through
    // the colliders the stay states remember, and the new shape enters afresh.
    mover.SetCollisionDetectionMode(1);
    Step();
    const std::vector<std::string> m = Messages();
    const auto exit = std::find(m.begin(), m.end(), "OnTriggerExit Trigger<-Mover");
    ASSERT_NE(exit, m.end()) << "the old pair ends";
    // The search starts at the exit, because the journal also holds the enter of the first
    // contact, which would match without proving a second one.
    EXPECT_NE(std::find(exit, m.end(), "OnTriggerEnter Trigger<-Mover"), m.end()) << "then the new shape enters";
    EXPECT_EQ(CountOf("OnTriggerStay Trigger<-Mover"), stays + 1) << "one stay, for the new shapes only";
    EXPECT_EQ(m_Manager->GetReports().GetStayStateCount(), 1u) << "the old entry was erased";
}

TEST_F(ReportTest, ATriggerOnAChildOfABodyIsToldAsWellAsTheBody)
{
    Make("Wall", Vector3f(2, 0, 0), "BoxCollider", "ReportRecorder");
    Derud::GameObject& carrier = Make("Carrier", Vector3f(0, 0, 0), "Rigidbody", "ReportRecorder");
    Derud::GameObject& sensor = Make("Sensor", Vector3f(0, 0, 0), "SphereCollider", "ReportRecorder");
    sensor.QueryComponent<SphereCollider>()->SetIsTrigger(true);
    // The sensor's shape now sits on the carrier's body and travels with it. It reaches the wall's
    // face at x 1.5 when the body is at x 1, after about 10 steps.
    TransformOf(sensor).SetParent(&TransformOf(carrier));
    Rigidbody& body = BodyOf(carrier);
    body.SetUseGravity(false);
    body.SetVelocity(Vector3f(5, 0, 0));
    Step(20);
    EXPECT_EQ(CountOf("OnTriggerEnter Sensor<-Wall"), 1u) << "the trigger itself";
    EXPECT_EQ(CountOf("OnTriggerEnter Wall<-Sensor"), 1u) << "the static other";
    EXPECT_EQ(CountOf("OnTriggerEnter Carrier<-Wall"), 1u) << "the trigger's body on another object";
}

TEST_F(ReportTest, DestroyingEitherSideOfAnEnteredPairSendsNothingMore)
{
    for (bool destroyTrigger : {true, false})
    {
        // The journal is shared by both rounds. Left uncleared, the first round's enter would make
        // the count 2 in the second.
        ReportRecorder::Journal().clear();
        Derud::GameObject& trigger = Trigger();
        trigger.QueryComponent<ReportRecorder>()->SetBits(kSupportsTriggerStay);
        Rigidbody& mover = Mover(-1, 0.5f);
        Step(3);
        ASSERT_EQ(CountOf("OnTriggerEnter Trigger<-Mover"), 1u);
        // Picked before the destruction, since afterwards one of the two references no longer
        // names a live object.
        Derud::GameObject& survivor = destroyTrigger ? mover.GetGameObject() : trigger;
        DestroyObjectHighLevel(destroyTrigger ? &trigger : &mover.GetGameObject());
        const size_t before = ReportRecorder::Journal().size();
        Step(3);
        EXPECT_EQ(ReportRecorder::Journal().size(), before) << "no message names a destroyed collider";
        EXPECT_EQ(m_Manager->GetReports().GetStayStateCount(), 0u);
        // Clears the scene for the next round, which makes its own trigger and mover in the same
        // places.
        DestroyObjectHighLevel(&survivor);
    }
}

} // namespace
