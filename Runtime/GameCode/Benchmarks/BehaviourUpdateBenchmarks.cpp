/*
 * Times BehaviourManager::Update over a fixed population of do-nothing behaviours, with the number
 * of execution orders as the benchmark argument. The set-up registers the test class in a scoped
 * object model and attaches the behaviours to active game objects. One untimed update then empties
 * the pending lists, so the timed loop walks lists that no longer change.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
constexpr ClassIDType CLASS_BenchBehaviour = ClassIDType(10);

// A native behaviour whose Update does nothing: what is measured is the list walk itself (the
// safe iteration, one virtual call per behaviour).
class BenchBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(BenchBehaviour, Behaviour)

public:
    BenchBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_Node(this) {}

    void Update() override {}
    void AddToManager() override { GetBehaviourManager().AddBehaviour(m_Node, m_Order); }
    void RemoveFromManager() override { GetBehaviourManager().RemoveBehaviour(m_Node); }

    // Read when AddToManager runs, so it has to be set before the behaviour joins; a later change
    // leaves the node in its old order's list.
    int m_Order = 0;

protected:
    ~BenchBehaviour() override = default;

private:
    BehaviourListNode m_Node;
};

void RegisterBenchClasses()
{
    RegisterInitializeClassCallback(CLASS_BenchBehaviour, &BenchBehaviour::RegisterClass, nullptr, nullptr, nullptr);
}

// 10,000 behaviours on 100 active game objects; `orders` distinct execution orders.
void BM_BehaviourManagerUpdate(benchmark::State& state)
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RegisterBenchClasses;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    ScopedObjectModel objectModel(options);

    const int kBehaviours = 10000;
    const int kPerGameObject = 100;
    const int orders = (int)state.range(0);
    for (int g = 0; g < kBehaviours / kPerGameObject; ++g)
    {
        Derud::GameObject* go = CreateObjectFromCode<Derud::GameObject>();
        go->AddComponentInternal(CreateObjectFromCode<Transform>());
        go->Activate();
        for (int i = 0; i < kPerGameObject; ++i)
        {
            BenchBehaviour* b = static_cast<BenchBehaviour*>(Object::Produce(CLASS_BenchBehaviour));
            // Spreads the behaviours evenly: with 16 orders, g = 1 and i = 5 give 105 % 16 = 9,
            // and each order ends up with 625 behaviours.
            b->m_Order = (g * kPerGameObject + i) % orders;
            go->AddComponentInternal(b);
        }
    }
    GetBehaviourManager().Update();  // integrate the pending lists once

    for (auto _ : state)
        GetBehaviourManager().Update();
    // Counts behaviour calls rather than updates, so the reported rate is per behaviour.
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_BehaviourManagerUpdate)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
}
