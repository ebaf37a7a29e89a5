// A frame of 100 character controllers, each moved once: from C# through CharacterController.Move
// (the wrapper, the internal call and the physics layer's controller move), against the same
// moves called on the engine controllers from C++ on the same scene (the anchor).

#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "bindings/Benchmarks/BindingsBenchmarkRuntime.h"

namespace
{
// The grid in CharacterScene assumes this count: columns come from i % 10 and rows from i / 10.
const int kCharacters = 100;

// A floor with the characters standing on it in a 10 x 10 grid, 2 m apart.
struct CharacterScene
{
    Derud::GameObject* floor = nullptr;
    std::vector<Derud::GameObject*> objects;
    // controllers[i] is a component of objects[i], so these pointers hold only until the
    // destructor destroys the game objects.
    std::vector<CharacterController*> controllers;

    CharacterScene()
    {
        EnsureBindingsBenchmarkRuntime();
        // Created only when absent and not removed by the destructor, so a later scene in the same
        // process reuses it.
        if (GetPhysicsManagerPtr() == nullptr)
            SetManagerPtrInContext(ManagerContext::kPhysicsManager, CreateObjectFromCode<PhysicsManager>());
        floor = &CreateGameObject("Floor", "Transform", "BoxCollider", nullptr);
        Transform& floorTransform = *static_cast<Transform*>(floor->QueryComponentTransform());
        // A unit box scaled to height 1 and centred at y = -0.5 has its top at y = 0, and reaches
        // from -10 to 30 in x and z, well past the grid's 0 to 18.
        floorTransform.SetPosition(Vector3f(10, -0.5f, 10));
        floorTransform.SetLocalScale(Vector3f(40, 1, 40));
        for (int i = 0; i < kCharacters; ++i)
        {
            Derud::GameObject& go = CreateGameObject("Character", "Transform", "CharacterController", nullptr);
            // i / 10 has to stay an integer division to give the row: i = 37 is column 7, row 3,
            // placed at x = 14, z = 6.
            static_cast<Transform*>(go.QueryComponentTransform())->SetPosition(Vector3f(2.0f * (i % 10), 1.08f, 2.0f * (i / 10)));
            objects.push_back(&go);
            controllers.push_back(go.QueryComponent<CharacterController>());
        }
    }
    // Clears the scene so that the next benchmark does not place its characters inside the ones
    // left here.
    ~CharacterScene()
    {
        for (Derud::GameObject* go : objects)
            DestroyObjectHighLevel(go);
        DestroyObjectHighLevel(floor);
    }
};

void BM_CharacterControllerMoveFrameFromScript(benchmark::State& state)
{
    CharacterScene scene;
    ScriptingClass* loops = scripting_class_from_fullname("ControllerBenchmarks", "DerudTests", "ControllerBenchmarkLoops");
    ScriptingMethod method = loops ? scripting_class_get_method_from_name(loops, "MoveEach", 2) : ScriptingMethod();
    // A missing class leaves the method empty, so one test covers both lookups; the scene is still
    // torn down on return.
    if (!method)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    // The element class is taken from a live wrapper, which needs at least one controller in the
    // scene.
    ScriptingClass* controllerClass = scripting_object_get_class(Scripting::ScriptingWrapperFor(scene.controllers[0]));
    // The elements are object references, hence the pointer size here and the reference setter
    // below instead of a raw copy.
    ScriptingArray* array = scripting_array_new(controllerClass, sizeof(ScriptingObject*), kCharacters);
    for (int i = 0; i < kCharacters; ++i)
        scripting_array_set_ref(array, i, Scripting::ScriptingWrapperFor(scene.controllers[i]));
    ScriptingInvocation invocation(method);
    invocation.arguments.AddArray(array);
    invocation.arguments.AddInt(kCharacters);
    // One invocation moves every controller once, so an iteration is a frame and the item rate
    // counts single moves, as in the native benchmark.
    RunScriptLoop(state, invocation, kCharacters);
}
BENCHMARK(BM_CharacterControllerMoveFrameFromScript);

void BM_CharacterControllerMoveFrameFromNative(benchmark::State& state)
{
    CharacterScene scene;
    int frame = 0;
    for (auto _ : state)
    {
        // Even frames step +0.01 in x and odd frames -0.01, so the characters do not wander off
        // however many iterations run; the steady -0.01 in y keeps pressing them down.
        const Vector3f motion((frame++ & 1) == 0 ? 0.01f : -0.01f, -0.01f, 0);
        int flags = 0;
        for (CharacterController* controller : scene.controllers)
            flags |= controller->Move(motion);
        // The flags of all the moves are combined and consumed here so that the results count as
        // used.
        benchmark::DoNotOptimize(flags);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_CharacterControllerMoveFrameFromNative);
}
