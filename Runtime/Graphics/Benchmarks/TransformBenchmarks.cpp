#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
const int kNodeCount = 10000;

// Message ids before class initialisation, as at engine start-up.
ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

enum Shape
{
    // Every node has up to 10 children, filled breadth first: five levels, the common scene.
    kBushy = 0,
    // 100 chains of 100 under the root: long invalid chains, past the 31-entry refresh list.
    kChains = 1,
    // Every node a child of the root: the data builder's large start-up scene.
    kWide = 2,
};

// Nodes in creation order (every parent before its children).
std::vector<Transform*> BuildHierarchy(Shape shape)
{
    std::vector<Transform*> nodes;
    nodes.reserve(kNodeCount);
    for (int i = 0; i < kNodeCount; ++i)
    {
        Derud::GameObject& go = CreateGameObject("node", "Transform", nullptr);
        Transform* t = static_cast<Transform*>(go.QueryComponentTransform());
        t->SetLocalTRS(Vector3f(0.01f * (float)(i % 7), 1.0f, 0.0f),
                       AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.001f * (float)(i % 13)),
                       i % 5 == 0 ? Vector3f(1.001f, 1.001f, 1.001f) : Vector3f(1, 1, 1));
        if (i > 0)
        {
            Transform* parent = shape == kBushy ? nodes[(i - 1) / 10] : shape == kWide || i <= 100 ? nodes[0] : nodes[i - 100];
            t->SetParent(parent, Transform::kNoParentMessages);
        }
        nodes.push_back(t);
    }
    return nodes;
}

// Moves the root, then asks every node for its local-to-world matrix: the invalidation of the
// whole hierarchy plus one refresh of every cache. range(0): the shape; range(1): 0 asks parents
// first (each node finds its parent valid), 1 asks leaves first (each leaf refreshes its chain).
void BM_TransformWorldMatricesAfterMovingRoot(benchmark::State& state)
{
    ScopedObjectModel model(ModelOptions());
    Derud::GameObject::InitializeMessageHandlers();
    std::vector<Transform*> nodes = BuildHierarchy((Shape)state.range(0));
    const bool leavesFirst = state.range(1) != 0;
    Transform& root = *nodes[0];
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 1.0f;
        root.SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
        Matrix4x4f m;
        if (leavesFirst)
        {
            for (int i = kNodeCount - 1; i >= 0; --i)
                nodes[i]->CalculateTransformMatrix(m);
        }
        else
        {
            for (int i = 0; i < kNodeCount; ++i)
                nodes[i]->CalculateTransformMatrix(m);
        }
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_TransformWorldMatricesAfterMovingRoot)
    ->ArgNames({"chains", "leavesFirst"})
    ->Args({kBushy, 0})
    ->Args({kBushy, 1})
    ->Args({kChains, 0})
    ->Args({kChains, 1})
    ->Unit(benchmark::kMicrosecond);

// The same hierarchy without the cache: one upward quaternion walk per node (GetPosition), the
// cost the cache saves for renderers.
void BM_TransformWorldPositionsWalk(benchmark::State& state)
{
    ScopedObjectModel model(ModelOptions());
    Derud::GameObject::InitializeMessageHandlers();
    std::vector<Transform*> nodes = BuildHierarchy((Shape)state.range(0));
    for (auto _ : state)
    {
        Vector3f sum;
        for (int i = 0; i < kNodeCount; ++i)
            sum += nodes[i]->GetPosition();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_TransformWorldPositionsWalk)->ArgNames({"chains"})->Arg(kBushy)->Arg(kChains)->Unit(benchmark::kMicrosecond);

// The link check a loaded batch runs on each of its transforms, in creation order (every parent
// before its children), over consistent links: what every scene load pays when nothing needs a
// repair. The anchor copies the transforms' bytes once, the least reading each of them costs.
void BM_TransformLoadedLinkCheck(benchmark::State& state)
{
    ScopedObjectModel model(ModelOptions());
    Derud::GameObject::InitializeMessageHandlers();
    std::vector<Transform*> nodes = BuildHierarchy((Shape)state.range(0));
    for (auto _ : state)
    {
        for (Transform* node : nodes)
            node->CheckConsistency();
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_TransformLoadedLinkCheck)->ArgNames({"shape"})->Arg(kBushy)->Arg(kWide)->Unit(benchmark::kMicrosecond);

void BM_Anchor_MemcpyOfTransforms(benchmark::State& state)
{
    const size_t bytes = sizeof(Transform) * (size_t)kNodeCount;
    std::vector<char> source(bytes, 1), target(bytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_Anchor_MemcpyOfTransforms)->Unit(benchmark::kMicrosecond);
}
