#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/Fuzz/MeshFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One object model and one null device for the whole run: meshes upload to the current device
// when awakened and give their buffers back to it when destroyed.
const char* ReadMeshes(const uint8_t* data, size_t size)
{
    ProcessNullGfxDevice();
    static ScopedObjectModel* const model = new ScopedObjectModel();
    (void)model;
    return meshfuzz::FuzzMesh(data, size);
}
}

DERUD_FUZZ_HARNESS(ReadMeshes)
