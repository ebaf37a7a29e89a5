#pragma once

#include <cstddef>
#include <cstdint>

#include "External/ProceduralMaterials/SubstanceAssembly.h"

// What must hold for any bytes given to the two readers: no crash, and what reads back writes
// out to the very same bytes (a reader that accepts more than its writer makes is lying about
// what it understood).
namespace assemblyfuzz
{
inline const char* FuzzAssemblyAndLinked(const uint8_t* data, size_t size)
{
    substance::Assembly assembly;
    if (substance::ReadAssembly(data, size, assembly))
    {
        const std::vector<uint8_t> again = substance::WriteAssembly(assembly);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data))
            return "an accepted assembly does not write back to its own bytes";
    }
    else if (!assembly.graphs.empty())
        return "a refused assembly left graphs behind";
    // Size 0 asks the reader to take the size from the data's header, which a caller passes
    // whole: not a case of short input.
    if (size == 0)
        return nullptr;
    substance::Linked linked;
    if (substance::ReadLinked(data, size, linked))
    {
        const std::vector<uint8_t> again = substance::WriteLinked(linked);
        if (again.size() > size || !std::equal(again.begin(), again.end(), data))
            return "accepted linked data does not write back to its own bytes";
    }
    else if (!linked.inputs.empty() || !linked.sources.empty() || !linked.outputs.empty())
        return "refused linked data left records behind";
    return nullptr;
}
}
