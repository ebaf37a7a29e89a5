/*
 * Drops a one-unit box onto a static floor in a plain Box2D world and checks how contact marks
 * steer it. A contact listener passes each begin, pre-solve and end call on to the marks object,
 * and the tests read that object, the call counts and the box's height. A marked contact lets the
 * box sink through the floor; an unmarked or cleared one holds it.
 */
#include <gtest/gtest.h>

#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Box2DDisabledContacts.h"

using namespace box2d_adapter;

namespace
{
// A listener that marks every contact it sees begin (when asked to) and counts the calls.
class MarkingListener : public b2ContactListener
{
public:
    explicit MarkingListener(Box2DDisabledContacts& marks) : m_Marks(marks) {}

    void BeginContact(b2Contact* contact) override
    {
        ++begins;
        if (disableOnBegin)
            m_Marks.Disable(contact);
    }
    void EndContact(b2Contact* contact) override
    {
        ++ends;
        m_Marks.EndContact(contact);
    }
    // Box2D calls this after BeginContact within the same contact update, so a mark made there
    // already counts for the first solve.
    void PreSolve(b2Contact* contact, const b2Manifold*) override { m_Marks.PreSolve(contact); }

    bool disableOnBegin = true;
    int begins = 0;
    int ends = 0;

private:
    Box2DDisabledContacts& m_Marks;
};

// A box falling onto a static floor; the mark should let it fall through.
class Box2DDisabledContactsTest : public ::testing::Test
{
protected:
    Box2DDisabledContactsTest()
    {
        m_World.SetContactListener(&m_Listener);
        b2BodyDef floorDefinition;
        b2Body* floor = m_World.CreateBody(&floorDefinition);
        AddBox(*floor, 10.0f, 0.5f);
        b2BodyDef boxDefinition;
        boxDefinition.type = b2_dynamicBody;
        // The floor's top is at 0.5 and the box's underside at 1.0 - 0.5 = 0.5, so they touch from
        // the first step.
        boxDefinition.position.Set(0.0f, 1.0f);
        m_Box = m_World.CreateBody(&boxDefinition);
        AddBox(*m_Box, 0.5f, 0.5f);
        Box2DMassRules rules;
        ResetMassData(*m_Box, rules);
    }

    static void AddBox(b2Body& body, float halfWidth, float halfHeight)
    {
        b2PolygonShape shape;
        SetAsBox(shape, halfWidth, halfHeight, b2Vec2(0.0f, 0.0f), 0.0f);
        b2FixtureDef definition;
        definition.shape = &shape;
        definition.density = 1.0f;
        CreateFixture(body, definition);
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step(m_World, 1.0f / 60.0f, 8, 3);
    }

    // The order of these members matters: the listener binds to the marks and the world points to
    // the listener, and destruction runs in reverse, so the world goes first.
    Box2DDisabledContacts m_Marks;
    MarkingListener m_Listener{m_Marks};
    b2World m_World{b2Vec2(0.0f, -10.0f)};
    b2Body* m_Box = nullptr;
};
}

TEST_F(Box2DDisabledContactsTest, AMarkLastsEveryStepUntilTheContactEnds)
{
    Steps(5);
    ASSERT_EQ(1, m_Listener.begins);
    EXPECT_EQ(1, m_Marks.Count());
    EXPECT_TRUE(m_Marks.IsDisabled(m_World.GetContactList()));
    // The library re-enables contacts each update; the mark keeps this one disabled, so the box
    // falls through the floor and the contact ends.
    Steps(120);
    // At -1 the box's top, 0.5 higher, is level with the floor's underside.
    EXPECT_LT(m_Box->GetPosition().y, -1.0f);
    EXPECT_EQ(1, m_Listener.ends);
    EXPECT_EQ(0, m_Marks.Count());
}

TEST_F(Box2DDisabledContactsTest, AnUnmarkedContactIsSolved)
{
    m_Listener.disableOnBegin = false;
    Steps(120);
    EXPECT_EQ(0, m_Marks.Count());
    EXPECT_NEAR(1.0f, m_Box->GetPosition().y, 0.05f);
    EXPECT_EQ(0, m_Listener.ends);
}

TEST_F(Box2DDisabledContactsTest, EndingAnUnmarkedContactAndClearingAreHarmless)
{
    Steps(5);
    b2Contact* contact = m_World.GetContactList();
    ASSERT_NE(nullptr, contact);
    // The mark goes while the contact lives on, so the next call ends a contact that has none.
    m_Marks.Clear();
    m_Marks.EndContact(contact);
    EXPECT_FALSE(m_Marks.IsDisabled(contact));
    Steps(60);
    EXPECT_GT(m_Box->GetPosition().y, 0.5f);
}
