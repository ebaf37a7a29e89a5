#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"

class Shader;

// Shaders by the name declared in their text. The stored map is reference -> name (ordered by
// instance id); the lookup map name -> reference is rebuilt from it after every read and never
// stored. Several shaders may carry one name.
class NameToObjectMap
{
public:
    DECLARE_SERIALIZE(NameToObjectMap)

    typedef std::map<PPtr<Shader>, DerudStr> ObjectToName;
    typedef std::multimap<DerudStr, PPtr<Shader>> NameToObject;

    // The first resolving shader of that name; a later one replaces it unless that later one is
    // hidden and never saved (hide flags holding all of 61).
    Shader* Find(const std::string& name) const;
    void Rebuild();
    // Enters a shader under a name (a reference already present keeps its first name).
    void Add(Shader* shader, const std::string& name);
    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }

private:
    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;
};

template<class TransferFunction>
void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    if constexpr (TransferFunction::IsReading())
        Rebuild();
}

// The transfer option under which the map is stored only when shaders are preloaded.
constexpr TransferInstructionFlags kShaderMapOnlyWhenPreloading = (TransferInstructionFlags)0x2000000u;

// The global manager of shader names (class 94, "ScriptMapper", context slot 4): the shaders the
// build included, by declared name, for Shader.Find and engine code that needs a built-in hidden
// shader. Loaded with the global managers and only read afterwards. Main thread only.
class ScriptMapper : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ScriptMapper, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    ScriptMapper(MemLabelIdentifier label, ObjectCreationMode mode);

    // By name, then by the current name of an old built-in name; null when neither is loaded.
    Shader* FindShader(const std::string& name) const;
    // Build tools: enters a shader under its declared name.
    void AddShader(Shader* shader, const std::string& name) { m_Shaders.Add(shader, name); }
    const NameToObjectMap& GetShaders() const { return m_Shaders; }

    bool m_PreloadShaders = false;

protected:
    ~ScriptMapper() override;

private:
    NameToObjectMap m_Shaders;
};

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Decided on the value held before the transfer.
    const bool withMap = (transfer.GetFlags() & kShaderMapOnlyWhenPreloading) == 0 || m_PreloadShaders;
    if (withMap)
        transfer.Transfer(m_Shaders, "m_Shaders");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
        transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}

ScriptMapper* GetScriptMapperPtr();
ScriptMapper& GetScriptMapper();

// The current name of an old built-in shader name ("Diffuse" -> "Legacy Shaders/Diffuse"), or
// null when the name is not an old one. Exact byte comparison: a leading blank counts.
const char* GetNonLegacyShaderName(const std::string& name);

// The lookup made while shaders are parsed and linked (fallback, UsePass, Dependency). Baked: only
// `dependencies` is searched (by declared name, old names mapped); unbaked: the ScriptMapper is
// asked and what it finds is appended to `dependencies` once. The found shader is parsed when it
// needs it; g_LastParsedShaderName is the same after the call as before.
Shader* FindDuvoraDodShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked);

// Parses a shader that still needs it, keeping g_LastParsedShaderName as it was.
void ParseShaderIfNeeded(Shader* shader);
