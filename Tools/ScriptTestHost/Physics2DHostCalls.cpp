// Native bodies of Runner/EnginePhysics2D.cs: the 2D physics manager and settings the player's
// module set-up and settings load would provide. Main thread.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DState.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <cfloat>
#include <memory>
#include <vector>

namespace
{
// Static storage: the host never runs the module clean-up that would free an allocated one.
Physics2DManager gPhysics2DManager;

void EnsurePhysics2D()
{
    if (GetPhysicsManager2D() == nullptr)
        SetPhysicsManager2D(&gPhysics2DManager);
    SetIPhysics2D(GetPhysicsManager2D());
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (settings == nullptr)
    {
        settings = CreateObjectFromCode<Physics2DSettings>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, settings);
    }
    settings->Reset();
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
}

int Physics2DGroundFixtureCount()
{
    const b2Body* ground = GetPhysicsGroundBody2D();
    int count = 0;
    for (const b2Fixture* fixture = ground != nullptr ? ground->GetFixtureList() : nullptr; fixture != nullptr; fixture = fixture->GetNext())
        ++count;
    return count;
}

// Fixed steps of the 2D world as the player loop runs them (the time manager is the host's).
void StepPhysics2D(int steps)
{
    Physics2DManager* manager = GetPhysicsManager2D();
    for (int i = 0; manager != nullptr && i < steps; ++i)
        manager->FixedUpdate();
}

// --- the touch benchmark's anchor: the same boxes in a world of its own, asked from C++ ---------

struct TouchAnchorWorld
{
    std::unique_ptr<b2World> world;
    std::vector<float> depths;   // by fixture user data
};

TouchAnchorWorld gTouchAnchor;

// The fixture whose box contains the point and whose stored depth is smallest.
class DepthPickQuery : public b2QueryCallback
{
public:
    explicit DepthPickQuery(const b2Vec2& point) : m_Point(point) {}

    bool ReportFixture(b2Fixture* fixture) override
    {
        const uintptr_t index = fixture->GetUserData().pointer;
        if (fixture->TestPoint(m_Point) && gTouchAnchor.depths[index] < m_Depth)
        {
            m_Depth = gTouchAnchor.depths[index];
            m_Found = fixture;
        }
        return true;
    }

    const b2Fixture* Found() const { return m_Found; }

private:
    b2Vec2 m_Point;
    float m_Depth = FLT_MAX;
    const b2Fixture* m_Found = nullptr;
};

// Records of five floats: centre x, y, width, height, depth.
void BuildTouchAnchorWorld(ScriptingArray* widgets)
{
    const uintptr_t count = scripting_array_length_safe(widgets) / 5;
    gTouchAnchor.world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    gTouchAnchor.depths.clear();
    b2BodyDef ground;
    b2Body* body = gTouchAnchor.world->CreateBody(&ground);
    for (uintptr_t i = 0; i < count; ++i)
    {
        const float* w = static_cast<const float*>(scripting_array_element_ptr(widgets, i * 5, sizeof(float)));
        b2PolygonShape box;
        box.SetAsBox(0.5f * w[2], 0.5f * w[3], b2Vec2(w[0], w[1]), 0.0f);
        b2FixtureDef definition;
        definition.shape = &box;
        definition.isSensor = true;
        definition.userData.pointer = uintptr_t(gTouchAnchor.depths.size());
        body->CreateFixture(&definition);
        gTouchAnchor.depths.push_back(w[4]);
    }
}

// Pairs of floats: the touches. Returns how many found a box.
int TouchAnchorOverlapPoints(ScriptingArray* touches)
{
    if (gTouchAnchor.world == nullptr)
        return 0;
    const uintptr_t count = scripting_array_length_safe(touches) / 2;
    int found = 0;
    for (uintptr_t i = 0; i < count; ++i)
    {
        const float* t = static_cast<const float*>(scripting_array_element_ptr(touches, i * 2, sizeof(float)));
        const b2Vec2 point(t[0], t[1]);
        DepthPickQuery query(point);
        b2AABB box;
        box.lowerBound = box.upperBound = point;
        gTouchAnchor.world->QueryAABB(&query, box);
        found += query.Found() != nullptr ? 1 : 0;
    }
    return found;
}

void RegisterPhysics2DHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::BuildTouchAnchorWorld", (const void*)&BuildTouchAnchorWorld);
    scripting_add_internal_call("DerudTesting.Engine::TouchAnchorOverlapPoints", (const void*)&TouchAnchorOverlapPoints);
    scripting_add_internal_call("DerudTesting.Engine::StepPhysics2D", (const void*)&StepPhysics2D);
    scripting_add_internal_call("DerudTesting.Engine::EnsurePhysics2D", (const void*)&EnsurePhysics2D);
    scripting_add_internal_call("DerudTesting.Engine::Physics2DGroundFixtureCount", (const void*)&Physics2DGroundFixtureCount);
}

InternalCallRegistration sPhysics2DHostCalls(&RegisterPhysics2DHostCalls);
}
