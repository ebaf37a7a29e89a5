#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions.h"

// The particle system's stored form through both readers, with bytes from outside: the first
// byte picks the reader (even: the streamed reader, odd: the tolerant reader over the current
// form's type tree), the rest is the record. Whatever the bytes, the read ends without a crash
// and leaves the settings within what the consistency checks allow; a read that runs out of
// data leaves the system at its defaults. Shared by the harness and the corpus replay test.
namespace particlefuzz
{
// Read as an in-memory copy: the component's game object reference is not part of it.
constexpr TransferInstructionFlags kFlags = (TransferInstructionFlags)0x4000;

inline const char* CheckSettings(ParticleSystem& system)
{
    const ParticleSystemReadOnlyState& readOnly = system.GetReadOnlyState();
    if (!(readOnly.lengthInSec >= 0.1f && readOnly.lengthInSec <= 100000.0f))
        return "the duration is outside [0.1, 100000]";
    if (!(readOnly.speed >= 0.0f))
        return "the speed is negative";
    if (system.GetEmissionModule().GetEmissionData().burstCount > ParticleSystemEmissionData::kMaxBursts)
        return "more bursts than slots";
    const Vector2f rate = system.GetEmissionModule().GetEmissionData().rate.FindMinMax();
    if (!std::isfinite(rate.x) || !std::isfinite(rate.y))
        return "an emission rate that is no finite number";
    if (system.GetInitialModule().maxNumParticles < 0)
        return "a negative particle cap";
    const float lifetime = system.GetInitialModule().startLifetime.GetScalar();
    if (!(lifetime >= 0.05f && lifetime <= 100000.0f))
        return "the start lifetime is outside [0.05, 100000]";
    const ShapeModule& shape = system.GetShapeModule();
    if (shape.type < 0 || shape.type >= kShapeTypeCount || shape.placementMode < 0 || shape.placementMode > 2)
        return "a shape type or placement outside its list";
    if (!(shape.radius >= 0.01f) || !(shape.angle >= 0.0f && shape.angle <= 90.0f) || !(shape.arc >= 0.0f && shape.arc <= 360.0f))
        return "a shape size or angle outside its range";
    const UVModule& sheet = system.GetUVModule();
    if (sheet.tilesX < 1 || sheet.tilesY < 1 || sheet.rowIndex < 0 || sheet.rowIndex >= sheet.tilesY || !(sheet.cycles >= 1.0f))
        return "a sheet without tiles, or a row or cycle count outside them";
    const CollisionModule& collision = system.GetCollisionModule();
    if (!(collision.radiusScale >= 0.01f) || !(collision.bounce.GetScalar() >= 0.0f && collision.bounce.GetScalar() <= 2.0f))
        return "a collision radius or bounce outside its range";
    for (const Vector2f& range : {system.GetSizeBySpeedModule().range, system.GetColorBySpeedModule().GetRange(),
                                  system.GetRotationBySpeedModule().range})
        if (!(range.x < range.y))
            return "a speed range without width";
    return nullptr;
}

inline const char* FuzzParticleSystemRead(ParticleSystem& system, const uint8_t* data, size_t size)
{
    if (size == 0)
        return nullptr;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    bool ranOut = false;
    if ((data[0] & 1) == 0)
    {
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<false> reader;
        reader.Init(kFlags, kMemDefault).InitRead(source, 0, bytes.size());
        reader.Transfer(system, "Base");
        ranOut = reader.GetCachedReader().HasReadOutOfBounds();
        reader.GetCachedReader().End();
    }
    else
    {
        TypeTree tree(kMemTempAlloc);
        ProxyTransfer proxy(tree, kFlags, &system, sizeof(ParticleSystem));
        proxy.BeginTransfer("Base", "ParticleSystem", &system, kNoTransferFlags);
        system.Transfer(proxy);
        proxy.EndTransfer();
        MemoryCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
        SafeBinaryRead::ConversionFunction* converter = nullptr;
        if (reader.BeginTransfer("Base", "ParticleSystem", &converter, true) > 0)
        {
            system.Transfer(reader);
            reader.EndTransfer();
        }
        ranOut = reader.GetCachedReader().HasReadOutOfBounds();
        reader.GetCachedReader().End();
    }
    if (ranOut)
        system.ResetStoredForm();
    return CheckSettings(system);
}
}
