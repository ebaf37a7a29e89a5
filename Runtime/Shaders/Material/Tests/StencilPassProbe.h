#pragma once

// Which passes of a material drew, on the recording device: each pass of the tests' shaders sets
// the stencil reference it is given, so the stencil states set tell the passes apart.
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"

namespace stencilpass
{
// A pass that sets stencil reference `reference`.
inline std::string Pass(int reference)
{
    return "Pass { Stencil { Ref " + std::to_string(reference) +
           " } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } ";
}

// A material (with `hideFlags`) of shader `name` of these sub-shaders (shader text), up to this
// level of detail.
inline Derud::Material* MaterialOf(const std::string& name, const std::string& subShaders, int maximumLOD, int hideFlags)
{
    const std::string text = "Shader \"" + name + "\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } " + subShaders + "}";
    Shader* shader = CreateObjectFromCode<Shader>();
    shader->SetScript(TextAsset::ScriptString(text.c_str()), false);
    shader->SetMaximumShaderLOD(maximumLOD);
    return Derud::Material::CreateMaterial(*shader, hideFlags);
}

// The stencil references of the passes set on `device` since its calls were cleared.
inline std::vector<int> PassReferences(const RecordingGfxDevice& device)
{
    std::vector<int> references;
    for (const RecordingGfxDevice::Call& call : device.GetCalls())
    {
        if (call.name == "SetStencilState")
            references.push_back(std::stoi(call.args));
    }
    return references;
}
}
