// A scroll frame on the widget road: one fixed step of a kinematic panel of 400 trigger boxes
// moved by MovePosition, with the write-back of the panel's transform and the processing of the
// step's reports, against the same panel built in Bullet directly and stepped to the same
// kinematic pose (the anchor, in the same run).

#include "External/PhysicsSDK/Tests/BulletPanelWorld.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace bullet_panel;

constexpr float kFrame = 1.0f / 60.0f;

ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// The engine's panel: a kinematic body without gravity whose 400 children carry trigger boxes,
// and a static floor slab behind them, as the anchor has.
class EnginePanel
{
public:
    EnginePanel() : m_Model(ModelOptions())
    {
        Derud::GameObject::InitializeMessageHandlers();
        m_Manager = CreateObjectFromCode<PhysicsManager>();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
        Derud::GameObject& panel = CreateGameObject("Panel", "Transform", "Rigidbody", nullptr);
        m_Body = panel.QueryComponent<Rigidbody>();
        m_Body->SetIsKinematic(true);
        m_Body->SetUseGravity(false);
        for (int i = 0; i < kSide * kSide; ++i)
        {
            Derud::GameObject& widget = CreateGameObject("Widget", "Transform", "BoxCollider", nullptr);
            const btVector3 c = BoxCenter(i);
            ::Transform& t = *widget.QueryComponent<::Transform>();
            t.SetPosition(Vector3f(c.x(), c.y(), c.z()));
            t.SetParent(panel.QueryComponent<::Transform>());
            BoxCollider& box = *widget.QueryComponent<BoxCollider>();
            box.SetIsTrigger(true);
            box.SetSize(Vector3f(2 * kHalfX, 2 * kHalfY, 2 * kHalfZ));
        }
        Derud::GameObject& floor = CreateGameObject("Floor", "Transform", "BoxCollider", nullptr);
        floor.QueryComponent<::Transform>()->SetPosition(Vector3f(10, 10, -1));
        floor.QueryComponent<BoxCollider>()->SetSize(Vector3f(30, 30, 1));
    }
    ~EnginePanel()
    {
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroySingleObject(m_Manager);
    }

    Rigidbody& Body() { return *m_Body; }

private:
    ScopedObjectModel m_Model;
    PhysicsManager* m_Manager = nullptr;
    Rigidbody* m_Body = nullptr;
};

void BM_ScrollFrame_EngineMovePosition(benchmark::State& state)
{
    EnginePanel panel;
    float y = 0;
    for (auto _ : state)
    {
        y = y > 5 ? 0 : y + 0.05f;
        panel.Body().MovePosition(Vector3f(0, y, 0));
        PhysicsFixedUpdateWithTime(kFrame);
        benchmark::DoNotOptimize(panel.Body().GetGameObject().QueryComponent<::Transform>()->GetPosition());
    }
}

void BM_ScrollFrame_BulletAnchor(benchmark::State& state)
{
    BulletPanelWorld w;
    float y = 0;
    for (auto _ : state)
    {
        y = y > 5 ? 0 : y + 0.05f;
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(0, y, 0));
        w.motion->setWorldTransform(t);
        w.world.stepSimulation(kFrame, 0, kFrame);
        benchmark::DoNotOptimize(w.panel->getWorldTransform());
    }
}

BENCHMARK(BM_ScrollFrame_EngineMovePosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollFrame_BulletAnchor)->Unit(benchmark::kMicrosecond);

} // namespace
