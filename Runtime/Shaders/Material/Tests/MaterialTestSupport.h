/*
 * Supplies the fixture, the shader texts and the name helper that the material tests share. A test
 * passes a text to MakeShader, gives the shader to MakeMaterial and addresses properties through
 * Name. SetUp puts the fixture's own graphics device in the global place and TearDown puts the
 * earlier one back, so shaders and materials are to be made between the two.
 */
#pragma once

// Materials over shaders parsed from text on the null device, inside an object model of their own.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"

namespace materialtest
{
inline const char* Programs()
{
    return "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";
}

// A shader with a colour, a texture, two floats (one feeding the depth-write state) and a
// shadow caster after its one normal pass.
inline std::string LitShaderText(const std::string& name = "Test/Lit")
{
    // Tests rely on the numbers here: Geometry is 2000, so Geometry+1 gives the queue 2001.
    return "Shader \"" + name + "\" { Properties { _Color (\"Color\", Color) = (1, 0.5, 0.25, 1) "
           "_MainTex (\"Base\", 2D) = \"white\" {} _Glossiness (\"Gloss\", Float) = 0.5 _ZWrite (\"ZWrite\", Float) = 1 } "
           "SubShader { Tags { \"RenderType\" = \"Opaque\" \"Queue\" = \"Geometry+1\" } "
           "Pass { ZWrite [_ZWrite] " + std::string(Programs()) + " } "
           "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } " + std::string(Programs()) + " } } }";
}

inline std::string PlainShaderText(const std::string& name, const std::string& properties = "")
{
    return "Shader \"" + name + "\" { Properties { " + properties + " } SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { " +
           std::string(Programs()) + " } } }";
}

class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        // The caps are global, so they go back to their defaults before a test parses a shader.
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
    }
    void TearDown() override
    {
        // A test may have set a default shader that belongs to this fixture's object model, so the
        // global must let go of it before the model ends.
        Shader::SetDefaultForTests(nullptr);
        SetGfxDevice(m_Previous);
    }

    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    Shader* MakeShader(const std::string& text)
    {
        Shader* shader = CreateObjectFromCode<Shader>();
        shader->SetScript(TextAsset::ScriptString(text.c_str()), false);
        return shader;
    }
    Derud::Material* MakeMaterial(Shader& shader) { return Derud::Material::CreateMaterial(shader, 0, false); }

    // Constructed before SetUp runs and destroyed after TearDown, when the earlier device is
    // already back in place.
    ScopedObjectModel m_Model{Options()};
    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

inline DuvoraDod::FastPropertyName Name(const char* text)
{
    DuvoraDod::FastPropertyName name;
    name.Init(text);
    return name;
}
} // namespace materialtest
