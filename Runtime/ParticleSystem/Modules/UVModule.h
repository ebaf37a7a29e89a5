#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Texture-sheet animation: the sheet of "tilesX" × "tilesY" frames the renderer cuts the
// texture into, and which frame a particle shows over its life.
struct ParticleSystemParticles;

const uint32_t kUVModuleCurveSeedOffset = 0x13740583u;
const uint32_t kUVModuleRowSeedOffset = 0xAF502044u;

class UVModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "UVModule"; }
    UVModule() : ParticleSystemModule(false) {}

    // The sheet position (0 to 1 over the whole sheet) of particles [from, to): the frame over
    // time, "cycles" times over the life, across the sheet or along one row.
    void Update(const ParticleSystemParticles& particles, float* sheetPositions, size_t from, size_t to) const;

    // The animation type, tile counts, whole cycles, row and frame scalar within their ranges.
    void CheckConsistency();

    MinMaxCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = 0;  // 0 whole sheet, 1 single row
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
};
