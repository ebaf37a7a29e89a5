// A scroll frame of a widget screen: 400 trigger box colliders on the ground body, every one moved
// by its transform, then one fixed step with the rebuilt shapes and the contact report; beside
// the anchor, the same fixtures destroyed and made again in place on the ground body of a bare
// world and that world stepped directly. Items per second: frames per second.

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Benchmarks/ScopedPhysics2DWorld.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DState.h"

#include <vector>

namespace
{
constexpr int kWidgetCount = 400;
constexpr int kColumns = 20;
constexpr float kFixedStep = 0.02f;

Vector2f WidgetPlace(int index, float scroll)
{
    return Vector2f(float(index % kColumns) * 1.2f, float(index / kColumns) * 1.2f + scroll);
}

void BM_ScrollFrameOf400TriggerBoxes(benchmark::State& state)
{
    ScopedPhysics2DWorld world;
    std::vector<::Transform*> widgets;
    for (int i = 0; i < kWidgetCount; ++i)
    {
        Derud::GameObject& go = CreateGameObject("Widget", "Transform", "BoxCollider2D", nullptr);
        go.QueryComponent<BoxCollider2D>()->SetIsTrigger(true);
        widgets.push_back(go.QueryComponent<::Transform>());
    }
    float scroll = 0.0f;
    for (auto _ : state)
    {
        scroll += 0.01f;
        for (int i = 0; i < kWidgetCount; ++i)
        {
            const Vector2f place = WidgetPlace(i, scroll);
            widgets[size_t(i)]->SetPosition(Vector3f(place.x, place.y, 0.0f));
        }
        GetPhysicsManager2D()->FixedUpdate();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollFrameOf400TriggerBoxes);

void BM_Anchor_ScrollFrameOfFixturesRecreatedInPlace(benchmark::State& state)
{
    b2World world(b2Vec2(0.0f, -9.81f));
    b2BodyDef groundDefinition;
    b2Body* ground = world.CreateBody(&groundDefinition);
    std::vector<b2Fixture*> fixtures(kWidgetCount, nullptr);
    float scroll = 0.0f;
    for (auto _ : state)
    {
        scroll += 0.01f;
        for (int i = 0; i < kWidgetCount; ++i)
        {
            if (fixtures[size_t(i)] != nullptr)
                ground->DestroyFixture(fixtures[size_t(i)]);
            const Vector2f place = WidgetPlace(i, scroll);
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f, b2Vec2(place.x, place.y), 0.0f);
            b2FixtureDef definition;
            definition.shape = &box;
            definition.isSensor = true;
            fixtures[size_t(i)] = ground->CreateFixture(&definition);
        }
        world.Step(kFixedStep, 8, 3);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Anchor_ScrollFrameOfFixturesRecreatedInPlace);
}
