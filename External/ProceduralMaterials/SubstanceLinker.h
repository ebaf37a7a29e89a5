#pragma once

#include <cstddef>
#include <cstdint>

#include "External/ProceduralMaterials/SubstanceTypes.h"

// The linker: joins the graphs of one or more assemblies into one linked data block, adds
// outputs that draw their channels from the graphs' outputs, turns inputs into constants and
// keeps only the selected outputs. Identifiers that collide with ones already in the link are
// replaced by fresh ones, and the collision callback hears of each replacement.
//
// Threads: a context and its handles belong to one thread at a time.

struct SubstanceLinkerContext_;
struct SubstanceLinkerHandle_;

enum SubstanceLinkerUIDCollisionType : unsigned
{
    Substance_Linker_UIDCollision_Output = 0,
    Substance_Linker_UIDCollision_Input = 1,
};

enum : unsigned
{
    kSubstanceLinkerCallbackUIDCollision = 4,
};

typedef void (*SubstanceLinkerUIDCollisionCallback)(SubstanceLinkerHandle_*, SubstanceLinkerUIDCollisionType,
                                                     unsigned previousUid, unsigned newUid);

// The record describing a created output's four channels, in the byte order of its format.
struct SubstanceLinkerOutputCreate_
{
    struct Channel
    {
        uint32_t outputUID = 0;
        uint32_t component = 0;
        float levelMin = 0.0f;
        float levelMax = 1.0f;
    };
    Channel channels[4];
    int32_t useLevels = 0;
};

// Selection modes of substanceLinkerHandleSelectOutputs.
enum : unsigned
{
    kSubstanceLinkerSelectOne = 1,   // keep this graph output (and what draws from it)
    kSubstanceLinkerSelectNone = 2,  // drop every selection; the identifier is not used
};

unsigned substanceLinkerContextInit(SubstanceLinkerContext_** context, unsigned version, unsigned target);
unsigned substanceLinkerContextSetCallback(SubstanceLinkerContext_* context, unsigned kind, void* function);
unsigned substanceLinkerContextRelease(SubstanceLinkerContext_* context);

unsigned substanceLinkerHandleInit(SubstanceLinkerHandle_** handle, SubstanceLinkerContext_* context);
unsigned substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle_* handle, const char* data, size_t size);
unsigned substanceLinkerHandleCreateOutput(SubstanceLinkerHandle_* handle, unsigned* outUid, unsigned format, unsigned mipmaps,
                                           unsigned options, const SubstanceLinkerOutputCreate_* create);
unsigned substanceLinkerConstifyInput(SubstanceLinkerHandle_* handle, unsigned inputUid, const int* values);
unsigned substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle_* handle, unsigned mode, unsigned uid);
// The data stays valid until the handle is released or linked again.
unsigned substanceLinkerHandleLink(SubstanceLinkerHandle_* handle, const unsigned char** data, size_t* size);
unsigned substanceLinkerHandleRelease(SubstanceLinkerHandle_* handle);
