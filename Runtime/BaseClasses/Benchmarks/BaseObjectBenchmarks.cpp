#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"

namespace
{
constexpr ClassIDType CLASS_BenchObject = 321;

// The smallest registered class: Object's fields only.
class BenchObject : public Object
{
    REGISTER_DERIVED_CLASS(BenchObject, Object)

public:
    BenchObject(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
};

constexpr ClassIDType CLASS_BenchSceneObject = 322;

// An object of about the size of a scene's game objects and components, so that objects made one
// after another lie as far apart as a loaded scene's do.
class BenchSceneObject : public BenchObject
{
    REGISTER_DERIVED_CLASS(BenchSceneObject, BenchObject)

public:
    BenchSceneObject(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

private:
    char m_Fields[320] = {};
};

void RegisterBenchClasses()
{
    RegisterInitializeClassCallback(CLASS_BenchObject, &BenchObject::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_BenchSceneObject, &BenchSceneObject::RegisterClass, nullptr, nullptr, nullptr);
}

ScopedObjectModel::Options BenchOptions()
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RegisterBenchClasses;
    options.initializeClasses = false;
    return options;
}

constexpr int kObjectCount = 100000;

// Produce and destroy 100,000 objects; items per second = objects per second (one produce and
// one destroy each).
void BM_ProduceAndDestroyObjects(benchmark::State& state)
{
    ScopedObjectModel model(BenchOptions());
    std::vector<Object*> objects(kObjectCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kObjectCount; ++i)
            objects[i] = Object::Produce(CLASS_BenchObject);
        for (int i = 0; i < kObjectCount; ++i)
            DestroySingleObject(objects[i]);
        // Long runs would walk the counter far down; start again each round.
        Object::ResetLowestInstanceIDForTests();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_ProduceAndDestroyObjects)->Unit(benchmark::kMillisecond);

// The same through CreateObjectFromCode (Reset and AwakeFromLoad included).
void BM_CreateObjectFromCodeAndDestroy(benchmark::State& state)
{
    ScopedObjectModel model(BenchOptions());
    std::vector<Object*> objects(kObjectCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kObjectCount; ++i)
            objects[i] = CreateObjectFromCode<BenchObject>();
        for (int i = 0; i < kObjectCount; ++i)
            DestroySingleObject(objects[i]);
        Object::ResetLowestInstanceIDForTests();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_CreateObjectFromCodeAndDestroy)->Unit(benchmark::kMillisecond);

// Instance-id lookups among `range` live objects: hits in creation order, then misses.
void BM_InstanceIDLookup(benchmark::State& state)
{
    ScopedObjectModel model(BenchOptions());
    const int count = (int)state.range(0);
    std::vector<Object*> objects(count);
    std::vector<int> ids(count);
    for (int i = 0; i < count; ++i)
    {
        objects[i] = Object::Produce(CLASS_BenchObject);
        ids[i] = objects[i]->GetInstanceID();
    }
    size_t index = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::IDToPointer(ids[index]));
        index = index + 1 == ids.size() ? 0 : index + 1;
    }
    state.SetItemsProcessed(state.iterations());
    for (Object* object : objects)
        DestroySingleObject(object);
}
BENCHMARK(BM_InstanceIDLookup)->Arg(1000)->Arg(100000);

void BM_InstanceIDLookupMiss(benchmark::State& state)
{
    ScopedObjectModel model(BenchOptions());
    std::vector<Object*> objects(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i)
        objects[i] = Object::Produce(CLASS_BenchObject);
    int id = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::IDToPointer(id));
        id += 2;
    }
    state.SetItemsProcessed(state.iterations());
    for (Object* object : objects)
        DestroySingleObject(object);
}
BENCHMARK(BM_InstanceIDLookupMiss);

// A checked dereference (lookup plus the class bit test).
void BM_PPtrDereference(benchmark::State& state)
{
    ScopedObjectModel model(BenchOptions());
    std::vector<Object*> objects(kObjectCount);
    std::vector<PPtr<BenchObject>> references(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i)
    {
        objects[i] = Object::Produce(CLASS_BenchObject);
        references[i] = static_cast<BenchObject*>(objects[i]);
    }
    size_t index = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(references[index].Resolve());
        index = index + 1 == references.size() ? 0 : index + 1;
    }
    state.SetItemsProcessed(state.iterations());
    for (Object* object : objects)
        DestroySingleObject(object);
}
BENCHMARK(BM_PPtrDereference);

// The instance ids of every object of a class among `range` live scene-sized objects: 20,000 (a
// scene of 10,000 game objects with a transform each), as the quit message and the engine's
// clean-up take them, and 100 (what is left for the managers' clean-up); the anchor copies the
// bytes of the id map's table, which a walk reads whole.
constexpr int kSceneObjectCount = 20000;

void BM_FindInstanceIDsOfType(benchmark::State& state)
{
    ScopedObjectModel model(BenchOptions());
    const int count = (int)state.range(0);
    std::vector<Object*> objects(count);
    for (int i = 0; i < count; ++i)
        objects[i] = Object::Produce(CLASS_BenchSceneObject);
    dynamic_array<int> ids(kMemTempAlloc);
    for (auto _ : state)
    {
        ids.clear();
        Object::FindInstanceIDsOfType(CLASS_Object, ids, false);
        benchmark::DoNotOptimize(ids.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    for (Object* object : objects)
        DestroySingleObject(object);
}
BENCHMARK(BM_FindInstanceIDsOfType)->Arg(kSceneObjectCount)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_Anchor_MemcpyOfIDMapTable(benchmark::State& state)
{
    ScopedObjectModel model(BenchOptions());
    const size_t bytes = Object::GetIDToPointerMap()->bucket_count() * sizeof(InstanceIdToObjectPtrHashMap::value_type);
    std::vector<char> source(bytes, 1), target(bytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * kSceneObjectCount);
}
BENCHMARK(BM_Anchor_MemcpyOfIDMapTable)->Unit(benchmark::kMicrosecond);
}
