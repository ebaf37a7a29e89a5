/*
 * Finds shaders by declared name, both for the global ScriptMapper and for lookups made while
 * another shader is being parsed. NameToObjectMap keeps the stored reference-to-name map and a
 * name-to-reference map derived from it, and the two must change together. A name that isn't found
 * as it stands gets a second chance through a fixed table of renamed built-in shaders.
 * FindDuvoraDodShader searches either a shader's own dependency list or the ScriptMapper, then has
 * the result parsed. Parsing can overwrite the global last-parsed name, so the parsing helpers
 * save that name first and put it back afterwards.
 */
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"

#include <cstring>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderParserState.h"

namespace
{
// Hidden and never saved: the flags of objects made for the engine's own use.
constexpr int kHideAndDontSaveFlags = 61;

// One rename. Both strings are literals, so a row owns nothing and the pointers stay valid for the
// whole run.
struct OldShaderName
{
    // Compared in full, including any leading blank: " Glossy" and "Specular" are separate rows
    // that lead to the same shader.
    const char* oldName;
    // Used as the next name to look up. It is not sent through the table again, so it must be the
    // final name and not another old one.
    const char* currentName;
};

// Old names of built-in shaders that were renamed. Unique old names, so order does not matter.
const OldShaderName kBackwardsCompatShaderNames[] = {
    {"Diffuse", "Legacy Shaders/Diffuse"},
    {"Bumped Specular", "Legacy Shaders/Bumped Specular"},
    {"Bumped Diffuse", "Legacy Shaders/Bumped Diffuse"},
    {"VertexLit", "Legacy Shaders/VertexLit"},
    {"Parallax Specular", "Legacy Shaders/Parallax Specular"},
    {"Parallax Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"Specular", "Legacy Shaders/Specular"},
    {"Diffuse Detail", "Legacy Shaders/Diffuse Detail"},
    {"Decal", "Legacy Shaders/Decal"},
    {"Reflective/Bumped Diffuse", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/VertexLit", "Legacy Shaders/Reflective/VertexLit"},
    {"Reflective/Parallax Specular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Reflective/Parallax Diffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"Reflective/Specular", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Diffuse", "Legacy Shaders/Reflective/Diffuse"},
    {"Reflective/Bumped VertexLit", "Legacy Shaders/Reflective/Bumped VertexLit"},
    {"Reflective/Bumped Specular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"Reflective/Bumped Unlit", "Legacy Shaders/Reflective/Bumped Unlit"},
    {"Self-Illumin/Bumped Diffuse", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/Parallax Specular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {"Self-Illumin/Parallax Diffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"Self-Illumin/Specular", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Diffuse", "Legacy Shaders/Self-Illumin/Diffuse"},
    {"Self-Illumin/Bumped Specular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"Self-Illumin/VertexLit", "Legacy Shaders/Self-Illumin/VertexLit"},
    {"Transparent/Bumped Diffuse", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Transparent/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Transparent/Parallax Specular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Transparent/Parallax Diffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"Transparent/Specular", "Legacy Shaders/Transparent/Specular"},
    {"Transparent/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Transparent/Bumped Specular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"Transparent/Cutout/VertexLit", "Legacy Shaders/Transparent/Cutout/VertexLit"},
    {"Transparent/Cutout/Soft Edge Unlit", "Legacy Shaders/Transparent/Cutout/Soft Edge Unlit"},
    {"Transparent/Cutout/Specular", "Legacy Shaders/Transparent/Cutout/Specular"},
    {"Transparent/Cutout/Diffuse", "Legacy Shaders/Transparent/Cutout/Diffuse"},
    {"Transparent/Cutout/Bumped Specular", "Legacy Shaders/Transparent/Cutout/Bumped Specular"},
    {"Transparent/Cutout/Bumped Diffuse", "Legacy Shaders/Transparent/Cutout/Bumped Diffuse"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};
// Adding or removing a row stops the build until this count is changed as well, which catches rows
// lost or doubled by accident in an edit.
static_assert(sizeof(kBackwardsCompatShaderNames) / sizeof(kBackwardsCompatShaderNames[0]) == 78);
} // namespace

// Scans the table from the top and returns on the first match, so "RenderFX/Skybox" gives
// "Skybox/6 Sided". The result points to a string literal: callers may keep it and must not free
// it. Whether a shader of the new name is loaded is not checked here.
const char* GetNonLegacyShaderName(const std::string& name)
{
    for (const OldShaderName& row : kBackwardsCompatShaderNames)
    {
        if (name == row.oldName)
            return row.currentName;
    }
    return nullptr;
}

// --- NameToObjectMap -------------------------------------------------------------------------------

void NameToObjectMap::Rebuild()
{
    // Without the clear, a second rebuild would enter each pair again, because a multimap accepts
    // duplicates.
    m_NameToObject.clear();
    // A multimap inserts an equal key after those already there, so shaders sharing a name end up
    // in the order of m_ObjectToName. Find depends on that order when it chooses between them.
    for (const auto& [reference, name] : m_ObjectToName)
        m_NameToObject.insert({name, reference});
}

void NameToObjectMap::Add(Shader* shader, const std::string& name)
{
    // The insert reports false when the reference is already a key. The lookup map is then left
    // alone too, otherwise the shader could be found under a name the stored map doesn't hold.
    if (m_ObjectToName.insert({PPtr<Shader>(shader), DerudStr(name.c_str(), name.size())}).second)
        m_NameToObject.insert({DerudStr(name.c_str(), name.size()), PPtr<Shader>(shader)});
}

// Goes through all entries of the name instead of stopping at the first. The outcome is the last
// shader that isn't fully hidden, or the first resolving one if all of them are hidden.
Shader* NameToObjectMap::Find(const std::string& name) const
{
    Shader* result = nullptr;
    // An unknown name gives an empty range, so the loop doesn't run and null is returned.
    auto range = m_NameToObject.equal_range(DerudStr(name.c_str(), name.size()));
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second.Resolve();
        // A reference may have no object behind it; such an entry is skipped so that a later one
        // of the same name can still be found.
        if (shader == nullptr)
            continue;
        // All bits of 61 must be set for a shader to count as hidden: flags 61 are passed over,
        // while flags 60 lack the lowest bit and still replace the result. With visible A, hidden
        // B and visible C in that order, A is taken, B is ignored and C wins.
        if (result == nullptr || (shader->GetHideFlags() & kHideAndDontSaveFlags) != kHideAndDontSaveFlags)
            result = shader;
    }
    return result;
}

// --- ScriptMapper ----------------------------------------------------------------------------------

ScriptMapper::ScriptMapper(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

ScriptMapper::~ScriptMapper() = default;

// The exact name goes first, so a loaded shader that really is called "Diffuse" wins over "Legacy
// Shaders/Diffuse". The shader is returned as it is, possibly still unparsed; FindDuvoraDodShader
// takes care of that for its callers.
Shader* ScriptMapper::FindShader(const std::string& name) const
{
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    if (const char* current = GetNonLegacyShaderName(name))
        return m_Shaders.Find(current);
    return nullptr;
}

DEFINE_MANAGER_ACCESSORS(ScriptMapper, ManagerContext::kScriptMapper)

// --- lookups while parsing -------------------------------------------------------------------------

void ParseShaderIfNeeded(Shader* shader)
{
    // Null is accepted, and a shader that no longer needs parsing costs only this check, so
    // callers can call this freely.
    if (shader == nullptr || !shader->NeedsParse())
        return;
    // Must be a copy. The accessor returns a reference to the global, and a reference kept here
    // would show the new name after the parse and restore nothing.
    const std::string saved = DuvoraDod::g_LastParsedShaderName();
    shader->ParseAndPostLoad();
    DuvoraDod::g_LastParsedShaderName() = saved;
}

// The search and the parse of the result are separate steps, and the global name is back in place
// before the second begins. Returns null when nothing matches, and the dependency list is then
// unchanged by this function.
Shader* FindDuvoraDodShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked)
{
    const std::string saved = DuvoraDod::g_LastParsedShaderName();
    Shader* result = nullptr;
    if (baked)
    {
        // Worked out once for the whole list; null for a name that isn't an old one, which
        // switches off the second comparison below.
        const char* current = GetNonLegacyShaderName(name);
        // The list may grow while a found shader parses (its own lookups use its own list, but
        // stay safe): index, not iterator.
        for (size_t i = 0; i < dependencies.size() && result == nullptr; ++i)
        {
            Shader* shader = dependencies[i].Resolve();
            if (shader == nullptr)
                continue;
            // Parsed before its name is compared, so shaders listed ahead of the match are parsed
            // too, even though they are not the one wanted.
            ParseShaderIfNeeded(shader);
            const DerudStr& declared = shader->GetScriptClassName();
            // The lengths are compared first, which keeps memcmp within both strings.
            const bool exact = declared.size() == name.size() && std::memcmp(declared.data(), name.data(), name.size()) == 0;
            // Either name is accepted on each entry, so list order decides: for "Diffuse", an
            // earlier "Legacy Shaders/Diffuse" is taken before a later "Diffuse". FindShader
            // differs, as it tries the exact name on all its shaders first.
            if (exact || (current != nullptr && declared == current))
                result = shader;
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapperPtr())
        result = mapper->FindShader(name);
    DuvoraDod::g_LastParsedShaderName() = saved;

    if (result != nullptr)
    {
        // Needed for a shader that came from the ScriptMapper, which doesn't parse. A baked result
        // has already been through this call in the loop.
        ParseShaderIfNeeded(result);
        // A baked list is only read. An unbaked one is filled here, one lookup at a time.
        if (!baked)
        {
            bool listed = false;
            // Compared by instance id, so asking for the same fallback twice, or once by its old
            // and once by its current name, leaves a single entry.
            for (const PPtr<Shader>& dependency : dependencies)
                listed = listed || dependency.GetInstanceID() == result->GetInstanceID();
            if (!listed)
                dependencies.push_back(PPtr<Shader>(result));
        }
    }
    return result;
}

IMPLEMENT_CLASS(ScriptMapper)
IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)
