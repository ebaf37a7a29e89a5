// A material's pass set-up against its anchor, both in the same run, on the null device:
//   Material::SetPassFast per draw (keywords merged, derived state checked, the pass applied)
//   vs Pass::ApplyPass with the same sheet and state hash (the pass alone)          (reported)

#include <benchmark/benchmark.h>

#include <memory>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// One lit-like shader with a colour, a texture and two floats, one material over it.
struct Scene
{
    Scene()
    {
        // The property names, keywords and shader registries, once per program as in the player.
        static const bool initialized = (ExecuteInitializations(), true);
        (void)initialized;
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        model = std::make_unique<ScopedObjectModel>(options);
        SetGfxDevice(&device);
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
        const char* text =
            "Shader \"Bench/Lit\" { Properties { _Color (\"Color\", Color) = (1, 0.5, 0.25, 1) "
            "_MainTex (\"Base\", 2D) = \"white\" {} _Glossiness (\"Gloss\", Float) = 0.5 _ZWrite (\"ZWrite\", Float) = 1 } "
            "SubShader { Pass { ZWrite [_ZWrite] Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }";
        shader = CreateObjectFromCode<Shader>();
        shader->SetScript(TextAsset::ScriptString(text), false);
        material = Derud::Material::CreateMaterial(*shader, 0, false);
        material->EnableKeyword("KW_BENCH");
        pass = &shader->GetShaderLabShader()->GetSubShader(0).GetPass(0);
    }
    ~Scene()
    {
        model.reset();
        SetGfxDevice(nullptr);
    }

    NullGfxDevice device;
    std::unique_ptr<ScopedObjectModel> model;
    Shader* shader = nullptr;
    Derud::Material* material = nullptr;
    DuvoraDod::Pass* pass = nullptr;
    ShaderPassContext context;
};

void BM_SetPassFastPerDraw(benchmark::State& state)
{
    Scene scene;
    if (!scene.shader->IsSupported())
        state.SkipWithError("the benchmark's shader fell back to the default shader");
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.material->SetPassFast(scene.pass, scene.context, scene.shader, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetPassFastPerDraw);

void BM_Anchor_ApplyPassOfTheSameSheet(benchmark::State& state)
{
    Scene scene;
    if (!scene.shader->IsSupported())
        state.SkipWithError("the benchmark's shader fell back to the default shader");
    scene.material->SetPassFast(scene.pass, scene.context, scene.shader, 0);  // build once
    const Derud::SharedMaterialData& data = scene.material->GetSharedMaterialData();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.pass->ApplyPass(data.stateBlockHash, &data.properties, scene.context, scene.shader, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Anchor_ApplyPassOfTheSameSheet);
} // namespace
