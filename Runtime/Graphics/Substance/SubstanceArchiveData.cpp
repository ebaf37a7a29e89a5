/*
 * Keeps private copies of a package's assembly and of the linked blocks of its clones, and frees
 * them when the package object is destroyed. Blocks are stored by name and stay put until then, so
 * the pointers given out remain valid as long as the caller holds a reference. A process-wide
 * resolver turns a package id into such an object.
 */
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
SubstancePackageResolver gResolver = nullptr;
}

// A null or empty assembly, or a failed allocation, leaves the object empty. The size is set only
// once the copy exists, so a size above zero means a valid pointer.
SubstanceArchiveData::SubstanceArchiveData(const void* assembly, size_t size)
{
    if (assembly == nullptr || size == 0)
        return;
    m_Assembly = static_cast<unsigned char*>(malloc_internal(size, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Assembly == nullptr)
        return;
    std::memcpy(m_Assembly, assembly, size);
    m_AssemblySize = size;
}

SubstanceArchiveData::~SubstanceArchiveData()
{
    for (auto& [name, data] : m_LinkedData)
        DERUD_FREE(kMemSubstance, data);
    DERUD_FREE(kMemSubstance, m_Assembly);
}

bool SubstanceArchiveData::SaveLinkedBinaryData(const DerudStr& name, const unsigned char* data, int size)
{
    if (m_LinkedData.count(name) != 0)
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    unsigned char* copy = size > 0 ? static_cast<unsigned char*>(malloc_internal(static_cast<size_t>(size), 32, kMemSubstance,
                                                                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__))
                                   : nullptr;
    if (copy == nullptr)
    {
        WarningString("Could not allocate memory for a Substance package linked data");
        return false;
    }
    std::memcpy(copy, data, static_cast<size_t>(size));
    m_LinkedData[name] = copy;
    return true;
}

bool SubstanceArchiveData::IsCloneDataAvailable(const DerudStr& name) const
{
    return m_LinkedData.count(name) != 0;
}

const unsigned char* SubstanceArchiveData::GetLinkedBinaryData(const DerudStr& name) const
{
    auto found = m_LinkedData.find(name);
    return found != m_LinkedData.end() ? found->second : nullptr;
}

void SetSubstancePackageResolver(SubstancePackageResolver resolver)
{
    gResolver = resolver;
}

// Id 0 and an unset resolver both give null, so callers must be ready for it.
SubstanceArchiveData* ResolveSubstancePackage(int packageInstanceID)
{
    if (packageInstanceID == 0 || gResolver == nullptr)
        return nullptr;
    return gResolver(packageInstanceID);
}
