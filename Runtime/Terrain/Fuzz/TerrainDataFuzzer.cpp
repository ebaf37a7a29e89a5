/*
 * Connects the terrain data check to the fuzz harness: each input goes to FuzzTerrainDataRecord,
 * and the object model built for the first input is kept for the later ones.
 */
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Terrain/Fuzz/TerrainDataFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One object model for the whole run.
const char* ReadTerrainData(const uint8_t* data, size_t size)
{
    static ScopedObjectModel* const model = [] {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return new ScopedObjectModel(options);
    }();
    (void)model;
    return terrainfuzz::FuzzTerrainDataRecord(data, size);
}
}

DERUD_FUZZ_HARNESS(ReadTerrainData)
