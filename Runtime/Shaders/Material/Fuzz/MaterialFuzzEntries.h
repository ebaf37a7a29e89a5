#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"

// The entry of the material fuzz harness (Fuzz/MaterialFuzzer.cpp, `make fuzz`), also called by
// the corpus replay test: the stored material read by each reader (streamed in both byte
// orders, tolerant under the material's own type tree) into a fresh material, awakened, built
// against the shader it names (which may resolve to nothing) and then against `shader`, and
// used the ways scripts and renderers use it: every saved and declared property read, keywords,
// tags, the queue, the hashes, each pass set up, a copy made. The object model, a device (the
// null device will do) and `shader` must be up. Null when what must hold on any input held.
namespace materialfuzz
{
inline const TypeTree& StoredTree()
{
    static TypeTree* tree = [] {
        TypeTree* made = new TypeTree(kMemTempAlloc);
        Derud::Material* sample = static_cast<Derud::Material*>(Object::Produce(CLASS_Material, 0, kMemBaseObject, kObjectCreateAndRegister));
        transferfuzz::BuildTypeTree(*sample, "Material", *made);
        DestroySingleObject(sample);
        return made;
    }();
    return *tree;
}

inline void ReadProperties(Derud::Material& material)
{
    // The saved names first (copied: reads may build the runtime sheet), then fixed ones.
    std::vector<DuvoraDod::FastPropertyName> names;
    const DerudPropertySheet& saved = material.GetSavedProperties();
    for (const auto& entry : saved.m_Floats)
        names.push_back(entry.first);
    for (const auto& entry : saved.m_Colors)
        names.push_back(entry.first);
    for (const auto& entry : saved.m_TexEnvs)
        names.push_back(entry.first);
    for (const char* text : {"_Color", "_MainTex", "_Glossiness", "_ZWrite", "_Missing"})
    {
        DuvoraDod::FastPropertyName name;
        name.Init(text);
        names.push_back(name);
    }
    if (names.size() > 256)
        names.resize(256);
    for (const DuvoraDod::FastPropertyName& name : names)
    {
        material.HasProperty(name);
        material.GetFloat(name);
        material.GetColor(name);
        material.GetTexture(name);
        material.GetTextureScaleAndOffset(name);
        material.GetMatrix(name);
    }
}

inline const char* UseMaterial(Derud::Material& material)
{
    material.GetShader();
    material.ShaderHasErrors();
    material.GetActualRenderQueue();
    ReadProperties(material);
    std::vector<std::string> keywords;
    material.GetShaderKeywordNames(keywords);
    if (!keywords.empty())
        material.IsKeywordEnabled(keywords.front().c_str());
    material.GetTag(shadertag::GetShaderTagID("RenderType"), false);
    material.GetTag("Queue", true, "none");
    material.UpdateHashes();
    material.ComputeCRC();
    ShaderPassContext context;
    const int passes = material.GetPassCount();
    for (int pass = -1; pass <= passes && pass < 16; ++pass)
        material.SetPassSlow(pass, context, 0);
    Derud::Material* copy = Derud::Material::CreateMaterial(material, 0, false);
    if (copy == nullptr)
        return "a loaded material could not be copied";
    ReadProperties(*copy);
    DestroySingleObject(copy);
    return nullptr;
}

inline const char* FuzzMaterial(const uint8_t* data, size_t size, Shader& shader)
{
    for (int reader = 0; reader < 3; ++reader)
    {
        Derud::Material* material = static_cast<Derud::Material*>(Object::Produce(CLASS_Material, 0, kMemBaseObject, kObjectCreateAndRegister));
        size_t end = 0;
        if (reader == 0)
            end = transferfuzz::ReadStreamed<false>(data, size, *material);
        else if (reader == 1)
            end = transferfuzz::ReadStreamed<true>(data, size, *material);
        else
            end = transferfuzz::ReadTolerant(StoredTree(), data, size, *material, "Material");
        const char* failure = end > size ? "a reader ended past the input" : nullptr;
        if (failure == nullptr)
        {
            material->AwakeFromLoad(kDefaultAwakeFromLoad);
            failure = UseMaterial(*material);
        }
        if (failure == nullptr)
        {
            material->SetShader(&shader);
            failure = UseMaterial(*material);
        }
        DestroySingleObject(material);
        if (failure != nullptr)
            return failure;
    }
    return nullptr;
}
} // namespace materialfuzz
