#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Fuzz/MaterialFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One null device, one object model and one shader for the whole run: a colour, a texture, two
// floats (one feeding the depth-write state), a normal pass and a shadow caster.
const char* ReadMaterials(const uint8_t* data, size_t size)
{
    ProcessNullGfxDevice();
    static ScopedObjectModel* const model = [] {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return new ScopedObjectModel(options);
    }();
    static Shader* const shader = [] {
        const char* programs = "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";
        const std::string text =
            "Shader \"Fuzz/Lit\" { Properties { _Color (\"Color\", Color) = (1, 0.5, 0.25, 1) "
            "_MainTex (\"Base\", 2D) = \"white\" {} _Glossiness (\"Gloss\", Float) = 0.5 _ZWrite (\"ZWrite\", Float) = 1 } "
            "SubShader { Tags { \"RenderType\" = \"Opaque\" \"Queue\" = \"Geometry+1\" } Pass { ZWrite [_ZWrite] " +
            std::string(programs) + " } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } " + programs + " } } }";
        Shader* made = CreateObjectFromCode<Shader>();
        made->SetScript(TextAsset::ScriptString(text.c_str()), false);
        return made;
    }();
    (void)model;
    return materialfuzz::FuzzMaterial(data, size, *shader);
}
}

DERUD_FUZZ_HARNESS(ReadMaterials)
