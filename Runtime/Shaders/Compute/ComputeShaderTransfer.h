/*
 * Gives the serializer a way to read and write the plain structs that describe what a compute
 * kernel binds, without adding anything to those structs. A macro declares one SerializeTraits
 * specialisation per struct, and the Transfer bodies after it list the fields. One body serves
 * both reading and writing, so the order of its calls is the stored layout, and reordering them
 * makes existing data unreadable. The records nest: a kernel holds resources and samplers, a
 * resource holds a counter, and a constant buffer holds params.
 */
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/ComputeShaderTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"

// The stored form of the device's compute reflection records. Names are stored as property
// names (their text, re-interned when read), never as this process's ids.
namespace compute_transfer
{
// The temporary serves both directions. When writing, it is built from the id and sends out its
// text; when reading, it is filled from the stored text, and the id it then has in this process is
// copied back.
template<class TransferFunction>
void TransferName(int32_t& id, const char* field, TransferFunction& transfer)
{
    DuvoraDod::FastPropertyName name(id);
    transfer.Transfer(name, field);
    id = name.index;
}
}

// The specialisations are declared together, ahead of the bodies, because the kernel and
// constant-buffer bodies transfer vectors of the other types. The language requires a
// specialisation to be declared before its first use.
#define DERUD_COMPUTE_SERIALIZE_TRAITS(Type, MinimumBytes)                                          \
    template<>                                                                                      \
    struct SerializeTraits<Type>                                                                    \
    {                                                                                               \
        typedef Type value_type;                                                                    \
        static const char* GetTypeString() { return #Type; }                                        \
        static constexpr bool IsBasicType() { return false; }                                       \
        static constexpr bool MightContainPPtr() { return false; }                                  \
        static constexpr bool AllowTransferOptimization() { return false; }                         \
        static constexpr size_t GetMinimumByteSize() { return MinimumBytes; }                       \
        template<class TransferFunction>                                                            \
        static void Transfer(value_type& data, TransferFunction& transfer);                         \
    };

// The minimum is the stored size when names and arrays are empty and cost only a 4-byte length. A
// resource has two names (8), a bind point (4) and a counter (8), which makes 20; a kernel has one
// name and six arrays, 7 * 4 = 28. Adding or removing a field means updating its number here.
DERUD_COMPUTE_SERIALIZE_TRAITS(ComputeBufferCounter, 8)
DERUD_COMPUTE_SERIALIZE_TRAITS(ComputeShaderResource, 20)
DERUD_COMPUTE_SERIALIZE_TRAITS(ComputeShaderBuiltinSampler, 8)
DERUD_COMPUTE_SERIALIZE_TRAITS(ComputeShaderParam, 24)
DERUD_COMPUTE_SERIALIZE_TRAITS(ComputeShaderCB, 12)
DERUD_COMPUTE_SERIALIZE_TRAITS(ComputeShaderKernel, 28)
#undef DERUD_COMPUTE_SERIALIZE_TRAITS

template<class TransferFunction>
void SerializeTraits<ComputeBufferCounter>::Transfer(value_type& data, TransferFunction& transfer)
{
    transfer.Transfer(data.bindpoint, "bindpoint");
    transfer.Transfer(data.offset, "offset");
}

template<class TransferFunction>
void SerializeTraits<ComputeShaderResource>::Transfer(value_type& data, TransferFunction& transfer)
{
    compute_transfer::TransferName(data.name, "name", transfer);
    compute_transfer::TransferName(data.generatedName, "generatedName", transfer);
    transfer.Transfer(data.bindPoint, "bindPoint");
    transfer.Transfer(data.counter, "counter");
}

template<class TransferFunction>
void SerializeTraits<ComputeShaderBuiltinSampler>::Transfer(value_type& data, TransferFunction& transfer)
{
    transfer.Transfer(data.sampler, "sampler");
    transfer.Transfer(data.bindPoint, "bindPoint");
}

template<class TransferFunction>
void SerializeTraits<ComputeShaderParam>::Transfer(value_type& data, TransferFunction& transfer)
{
    compute_transfer::TransferName(data.name, "name", transfer);
    transfer.Transfer(data.type, "type");
    transfer.Transfer(data.offset, "offset");
    transfer.Transfer(data.arraySize, "arraySize");
    transfer.Transfer(data.rowCount, "rowCount");
    transfer.Transfer(data.colCount, "colCount");
}

template<class TransferFunction>
void SerializeTraits<ComputeShaderCB>::Transfer(value_type& data, TransferFunction& transfer)
{
    compute_transfer::TransferName(data.name, "name", transfer);
    transfer.Transfer(data.byteSize, "byteSize");
    transfer.Transfer(data.params, "params");
}

template<class TransferFunction>
void SerializeTraits<ComputeShaderKernel>::Transfer(value_type& data, TransferFunction& transfer)
{
    compute_transfer::TransferName(data.name, "name", transfer);
    transfer.Transfer(data.cbs, "cbs");
    transfer.Transfer(data.textures, "textures");
    transfer.Transfer(data.builtinSamplers, "builtinSamplers");
    transfer.Transfer(data.inBuffers, "inBuffers");
    transfer.Transfer(data.outBuffers, "outBuffers");
    transfer.Transfer(data.code, "code");
    // The code is a run of bytes of any length, so padding is needed to start the next kernel on a
    // 4-byte boundary: 5 bytes of code are followed by 3 of padding.
    transfer.Align();
}
