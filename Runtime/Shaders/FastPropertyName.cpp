#include "Runtime/Shaders/FastPropertyName.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Utilities/CRC.h"

namespace DuvoraDod
{
bool CStringCompare::operator()(const char* a, const char* b) const
{
    return std::strcmp(a, b) < 0;
}

namespace
{
typedef std::map<const char*, int32_t, CStringCompare, stl_allocator<std::pair<const char* const, int32_t>, kMemShader>> NameMap;

NameMap* gFastPropertyMap = nullptr;
dynamic_array<const char*>* gFastPropertyIndexArray = nullptr;
int32_t gFastPropertyFreeIndex = 0;

// Names initialised during static construction, before the map exists, and the persistent
// names (InitPersistent), which stay listed to be given their ids again at every start. The
// table grows instead of overflowing: modules may declare any number of static names. Its memory
// comes from the C heap because the engine allocator may not be up during static construction.
struct PendingName
{
    FastPropertyName* target;
    const char* name;
    bool persistent;
};
PendingName* gStaticInitializedFastProperties = nullptr;
size_t gStaticFastPropertyCount = 0;
size_t gStaticFastPropertyCapacity = 0;
constexpr size_t kInitialPendingCapacity = 500;

void QueuePending(FastPropertyName* target, const char* name, bool persistent)
{
    if (gStaticFastPropertyCount == gStaticFastPropertyCapacity)
    {
        size_t capacity = gStaticFastPropertyCapacity == 0 ? kInitialPendingCapacity : gStaticFastPropertyCapacity * 2;
        void* grown = std::realloc(gStaticInitializedFastProperties, capacity * sizeof(PendingName));
        if (grown == nullptr)
            return; // the name stays uninitialised; nothing else is harmed
        gStaticInitializedFastProperties = (PendingName*)grown;
        gStaticFastPropertyCapacity = capacity;
    }
    gStaticInitializedFastProperties[gStaticFastPropertyCount++] = {target, name, persistent};
}

// The graphics device's tables, unless a test or tool installs others.
BuiltinParamNameTables MakeDeviceTables()
{
    BuiltinParamNameTables tables;
    tables.initialize = &InitializeBuiltinShaderParamNames;
    tables.cleanup = &CleanupBuiltinShaderParamNames;
    tables.isVector = &IsVectorBuiltinParam;
    tables.isMatrix = &IsMatrixBuiltinParam;
    tables.isTexEnv = &IsTexEnvBuiltinParam;
    tables.vectorName = &GetBuiltinVectorParamName;
    tables.matrixName = &GetBuiltinMatrixParamName;
    tables.texEnvName = &GetBuiltinTexEnvParamName;
    tables.vectorCount = kShaderVecCount;
    tables.matrixCount = kShaderMatCount;
    tables.texEnvCount = kShaderTexEnvCount;
    return tables;
}
BuiltinParamNameTables gBuiltinTables = MakeDeviceTables();

int32_t RegisterName(const char* name)
{
    NameMap::iterator it = gFastPropertyMap->find(name);
    if (it != gFastPropertyMap->end())
        return it->second;

    size_t length = std::strlen(name);
    char* copy = (char*)DERUD_MALLOC(kMemShader, length + 1);
    std::memcpy(copy, name, length + 1);

    int32_t id;
    int index = 0;
    if (gBuiltinTables.isVector != nullptr && gBuiltinTables.isVector(copy, &index))
        id = (int32_t)((uint32_t)index | FastPropertyName::kBuiltinVector);
    else if (gBuiltinTables.isMatrix != nullptr && gBuiltinTables.isMatrix(copy, &index))
        id = (int32_t)((uint32_t)index | FastPropertyName::kBuiltinMatrix);
    else if (gBuiltinTables.isTexEnv != nullptr && gBuiltinTables.isTexEnv(copy, &index))
        id = (int32_t)((uint32_t)index | FastPropertyName::kBuiltinTexEnv);
    else
    {
        id = gFastPropertyFreeIndex++;
        gFastPropertyIndexArray->push_back(copy);
    }
    gFastPropertyMap->insert(std::make_pair((const char*)copy, id));
    return id;
}
} // namespace

void SetBuiltinParamNameTables(const BuiltinParamNameTables& tables)
{
    gBuiltinTables = tables;
}

const BuiltinParamNameTables& GetBuiltinParamNameTables()
{
    return gBuiltinTables;
}

bool IsValidBuiltinVector(FastPropertyName id)
{
    return id.IsBuiltinVector() && id.BuiltinIndex() < gBuiltinTables.vectorCount;
}

bool IsValidBuiltinMatrix(FastPropertyName id)
{
    return id.IsBuiltinMatrix() && id.BuiltinIndex() < gBuiltinTables.matrixCount;
}

bool IsValidBuiltinTexEnv(FastPropertyName id)
{
    return id.IsBuiltinTexEnv() && id.BuiltinIndex() < gBuiltinTables.texEnvCount;
}

void FastPropertyName::Init(const char* name)
{
    if (gFastPropertyMap == nullptr)
    {
        QueuePending(this, name, false);
        return;
    }
    index = RegisterName(name != nullptr ? name : "");
}

void FastPropertyName::InitPersistent(const char* name)
{
    if (name == nullptr)
        name = "";
    index = kNotInitialized;
    QueuePending(this, name, true);
    if (gFastPropertyMap != nullptr)
        index = RegisterName(name);
}

int32_t GetFastPropertyIndexByName(const char* name)
{
    if (gFastPropertyMap == nullptr)
        return FastPropertyName::kNotInitialized;
    return RegisterName(name != nullptr ? name : "");
}

const char* FastPropertyName::GetName() const
{
    static const char* const kNonInit = "<noninit>";
    if (index == kNotInitialized)
        return kNonInit;
    const char* text = nullptr;
    int builtin = BuiltinIndex();
    if (IsBuiltinMatrix())
        text = IsValidBuiltinMatrix(*this) && gBuiltinTables.matrixName ? gBuiltinTables.matrixName(builtin) : nullptr;
    else if (IsBuiltinTexEnv())
        text = IsValidBuiltinTexEnv(*this) && gBuiltinTables.texEnvName ? gBuiltinTables.texEnvName(builtin) : nullptr;
    else if (IsBuiltinVector())
        text = IsValidBuiltinVector(*this) && gBuiltinTables.vectorName ? gBuiltinTables.vectorName(builtin) : nullptr;
    else if (gFastPropertyIndexArray != nullptr && (size_t)index < gFastPropertyIndexArray->size())
        text = (*gFastPropertyIndexArray)[index];
    return text != nullptr ? text : kNonInit;
}

uint32_t GenerateFastPropertyName28BitHash(const char* name)
{
    if (name == nullptr)
        name = "";
    return ComputeCRC32(name, std::strlen(name)) & 0x0FFFFFFFu;
}

void FastPropertyName::InitBy28BitHash(uint32_t hash)
{
    index = kNotInitialized;
    if (gFastPropertyMap == nullptr)
        return;
    // Binding time, not drawing: a linear scan, and the last match in byte order wins.
    for (NameMap::const_iterator it = gFastPropertyMap->begin(); it != gFastPropertyMap->end(); ++it)
        if (GenerateFastPropertyName28BitHash(it->first) == hash)
            index = it->second;
}
} // namespace DuvoraDod

namespace CommonPropertyNames
{
using namespace DuvoraDod;

void StaticInitialize(void*)
{
    if (gFastPropertyMap != nullptr)
        return;
    if (gBuiltinTables.initialize != nullptr)
        gBuiltinTables.initialize();
    gFastPropertyMap = DERUD_NEW(NameMap, kMemShader)();
    gFastPropertyIndexArray = DERUD_NEW(dynamic_array<const char*>, kMemShader)(kMemDynamicArray);
    // A new registry numbers from 0 again, so that an ordinary id always is its name's position
    // in the name array (ids of an earlier run mean nothing to this one).
    gFastPropertyFreeIndex = 0;
    // The device names the properties of GPU programs through this registry.
    SetShaderPropertyNameInterner(&GetFastPropertyIndexByName);
    // In the order of recording; afterwards only the persistent names stay listed, for the next
    // start. A name queued after a later shut-down is queued anew.
    size_t kept = 0;
    for (size_t i = 0; i < gStaticFastPropertyCount; ++i)
    {
        const PendingName entry = gStaticInitializedFastProperties[i];
        entry.target->index = RegisterName(entry.name);
        if (entry.persistent)
            gStaticInitializedFastProperties[kept++] = entry;
    }
    gStaticFastPropertyCount = kept;
    if (kept == 0)
    {
        std::free(gStaticInitializedFastProperties);
        gStaticInitializedFastProperties = nullptr;
        gStaticFastPropertyCapacity = 0;
    }
}

void StaticCleanup(void*)
{
    if (gFastPropertyMap == nullptr)
        return;
    for (NameMap::iterator it = gFastPropertyMap->begin(); it != gFastPropertyMap->end(); ++it)
        DERUD_FREE(kMemShader, (void*)it->first);
    DERUD_DELETE(gFastPropertyMap, kMemShader);
    gFastPropertyMap = nullptr;
    DERUD_DELETE(gFastPropertyIndexArray, kMemShader);
    gFastPropertyIndexArray = nullptr;
    // A persistent name has no id until the next start gives it one of that registry.
    for (size_t i = 0; i < gStaticFastPropertyCount; ++i)
        if (gStaticInitializedFastProperties[i].persistent)
            gStaticInitializedFastProperties[i].target->index = FastPropertyName::kNotInitialized;
    SetShaderPropertyNameInterner(nullptr);
    if (gBuiltinTables.cleanup != nullptr)
        gBuiltinTables.cleanup();
}

bool IsInitialized()
{
    return gFastPropertyMap != nullptr;
}

size_t GetRegisteredNameCount()
{
    return gFastPropertyMap != nullptr ? gFastPropertyMap->size() : 0;
}

int32_t GetNextOrdinaryIndex()
{
    return gFastPropertyFreeIndex;
}

static RegisterRuntimeInitializeAndCleanup s_CommonPropertyNamesRegistration(StaticInitialize, StaticCleanup, 0);
} // namespace CommonPropertyNames
