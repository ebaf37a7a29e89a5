#pragma once

#include <cstddef>
#include <map>
#include <set>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Misc/ThreadSharedObject.h"

// What a procedural package keeps for its materials: the package's assembly (the graphs the
// linker reads) and the linked data of clones, one block per prototype name, so that a clone
// linked again reuses its block instead of linking anew.
//
// Threads: shared by reference between the materials (main thread) and the procedural worker;
// the store and the two packing fields are used by the worker's packing only.
class SubstanceArchiveData : public ThreadSharedObject
{
public:
    // `assembly` is copied (label Substance).
    SubstanceArchiveData(const void* assembly = nullptr, size_t size = 0);

    // A copy of the data under `name` (label Substance, 32-byte aligned); false with a warning
    // when the name is stored already or the copy cannot be made.
    bool SaveLinkedBinaryData(const DerudStr& name, const unsigned char* data, int size);
    bool IsCloneDataAvailable(const DerudStr& name) const;
    // Only for a name IsCloneDataAvailable reports.
    const unsigned char* GetLinkedBinaryData(const DerudStr& name) const;

    const unsigned char* GetAssemblyData() const { return m_Assembly; }
    size_t GetAssemblySize() const { return m_AssemblySize; }

    // Live for one packing only (ProceduralLinker.cpp).
    bool m_Pushed = false;
    std::set<DerudStr> m_PushedNames;

protected:
    ~SubstanceArchiveData() override;

private:
    unsigned char* m_Assembly = nullptr;
    size_t m_AssemblySize = 0;
    std::map<DerudStr, unsigned char*> m_LinkedData;
};

// The package object a material references is not a class this player registers, so its
// reference resolves to nothing. Tests (and a build that adds the class) answer here with the
// archive data of a package instance id; the answer carries one reference for the caller.
typedef SubstanceArchiveData* (*SubstancePackageResolver)(int packageInstanceID);
void SetSubstancePackageResolver(SubstancePackageResolver resolver);
SubstanceArchiveData* ResolveSubstancePackage(int packageInstanceID);
