/*
 * Translates between the names of engine-supplied shader parameters and their table indices, and
 * gives a device's built-in values their starting contents. The first name query or the explicit
 * initialisation builds four sorted lookups under a lock, one for each kind, and name queries then
 * binary search them. Index-to-name queries read the name tables directly and need no lookups.
 * Cleanup frees the lookups, and a later name query builds them again.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.inc"

namespace
{
struct NameIndex
{
    const char* name;
    int index;
};

// One kind's names and synonyms, sorted by strcmp order.
struct ParamNameLookup
{
    // Add appends without ordering, so Sort must follow the last Add before Find is used. Names
    // are kept as pointers, not copies, and must outlive the lookup.
    std::vector<NameIndex> entries;

    void Add(const char* name, int index) { entries.push_back({name, index}); }
    void Sort()
    {
        std::sort(entries.begin(), entries.end(),
                  [](const NameIndex& a, const NameIndex& b) { return std::strcmp(a.name, b.name) < 0; });
    }
    bool Find(const char* name, int* index) const
    {
        if (!name)
            return false;
        // lower_bound gives the first entry not below the name, which may be the next larger one,
        // so equality is tested afterwards.
        auto it = std::lower_bound(entries.begin(), entries.end(), name,
                                   [](const NameIndex& e, const char* n) { return std::strcmp(e.name, n) < 0; });
        if (it == entries.end() || std::strcmp(it->name, name) != 0)
            return false;
        if (index)
            *index = it->index;
        return true;
    }
};

struct Lookups
{
    ParamNameLookup instanceMatrices, vectors, matrices, texEnvs;
};

struct VectorSynonym
{
    const char* name;
    int index;
};

// The values are indices into the vector table: light n has its diffuse colour at n, position at 8
// + n, spot direction at 16 + n and attenuation at 24 + n, so glstate_light2_position gives 10.
// Only lights 0 to 3 have synonyms here.
const VectorSynonym kVectorSynonyms[] = {
    {"glstate_light0_diffuse", 0}, {"glstate_light1_diffuse", 1}, {"glstate_light2_diffuse", 2}, {"glstate_light3_diffuse", 3},
    {"glstate_light0_position", 8}, {"glstate_light1_position", 9}, {"glstate_light2_position", 10}, {"glstate_light3_position", 11},
    {"glstate_light0_attenuation", 24}, {"glstate_light1_attenuation", 25}, {"glstate_light2_attenuation", 26},
    {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17}, {"glstate_light2_spotDirection", 18},
    {"glstate_light3_spotDirection", 19},
};

// Indices 5 to 8 are the four slots from kShaderMatWorldToShadow on; the name without a digit
// means the first of them.
const VectorSynonym kMatrixSynonyms[] = {
    {"derud_World2Shadow", 5}, {"derud_World2Shadow0", 5}, {"derud_World2Shadow1", 6}, {"derud_World2Shadow2", 7},
    {"derud_World2Shadow3", 8},
};

std::mutex s_LookupLock;
Lookups* s_Lookups = nullptr;

Lookups* BuildLookups()
{
    using namespace builtin_names;
    Lookups* l = new Lookups();
    for (int i = 0; i < kShaderInstanceMatCount; ++i)
        l->instanceMatrices.Add(kInstanceMatrixNames[i], i);
    for (int i = 0; i < kShaderVecCount; ++i)
        l->vectors.Add(kVectorNames[i], i);
    for (const VectorSynonym& s : kVectorSynonyms)
        l->vectors.Add(s.name, s.index);
    for (int i = 0; i < kShaderMatCount; ++i)
        l->matrices.Add(kMatrixNames[i], i);
    for (const VectorSynonym& s : kMatrixSynonyms)
        l->matrices.Add(s.name, s.index);
    for (int i = 0; i < kShaderTexEnvCount; ++i)
        l->texEnvs.Add(kTexEnvNames[i], i);
    l->instanceMatrices.Sort();
    l->vectors.Sort();
    l->matrices.Sort();
    l->texEnvs.Sort();
    return l;
}

// The lock covers the build, not the search made through the returned reference, so cleanup must
// not overlap a query.
const Lookups& GetLookups()
{
    std::lock_guard<std::mutex> lock(s_LookupLock);
    if (!s_Lookups)
        s_Lookups = BuildLookups();
    return *s_Lookups;
}
}

void InitializeBuiltinShaderParamNames()
{
    GetLookups();
}

void CleanupBuiltinShaderParamNames()
{
    std::lock_guard<std::mutex> lock(s_LookupLock);
    delete s_Lookups;
    s_Lookups = nullptr;
}

bool IsShaderInstanceMatrixParam(const char* name, int* index) { return GetLookups().instanceMatrices.Find(name, index); }
bool IsVectorBuiltinParam(const char* name, int* index) { return GetLookups().vectors.Find(name, index); }
bool IsMatrixBuiltinParam(const char* name, int* index) { return GetLookups().matrices.Find(name, index); }
bool IsTexEnvBuiltinParam(const char* name, int* index) { return GetLookups().texEnvs.Find(name, index); }

const char* GetShaderInstanceMatrixParamName(int i)
{
    return (i >= 0 && i < kShaderInstanceMatCount) ? builtin_names::kInstanceMatrixNames[i] : nullptr;
}
const char* GetBuiltinMatrixParamName(int i)
{
    return (i >= 0 && i < kShaderMatCount) ? builtin_names::kMatrixNames[i] : nullptr;
}
const char* GetBuiltinVectorParamName(int i)
{
    return (i >= 0 && i < kShaderVecCount) ? builtin_names::kVectorNames[i] : nullptr;
}
const char* GetBuiltinTexEnvParamName(int i)
{
    return (i >= 0 && i < kShaderTexEnvCount) ? builtin_names::kTexEnvNames[i] : nullptr;
}

bool BuiltinShaderParamIndices::CheckMatrixParam(const char* name, int location, int rows, int cols, ConstantBufferKey cbKey)
{
    // Find leaves this unset on a miss, so it is read only after a match.
    int index;
    if (!IsShaderInstanceMatrixParam(name, &index))
        return false;
    MatrixParamData& d = mat[index];
    d.location = location;
    d.rows = static_cast<uint16_t>(rows);
    d.cols = static_cast<uint16_t>(cols);
    d.cbKey = cbKey;
    return true;
}

// Matrices start as all zeros, not identity. The eight light positions, vector indices 8 to 15,
// start with x = 1.
BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    for (Matrix4x4f& m : m_Matrices)
        std::memset(m.m_Data, 0, sizeof(m.m_Data));
    for (int i = 0; i < 8; ++i)
        m_Vectors[kShaderVecLightPosition0 + i].x = 1.0f;
}
