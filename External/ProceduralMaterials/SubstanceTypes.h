#pragma once

#include <cstddef>
#include <cstdint>

// The records and codes shared by the procedural generator (SubstanceEngine.h) and its linker
// (SubstanceLinker.h). Plain structs: the engine hands them across its callbacks.

enum SubstanceErrorCode : unsigned
{
    kSubstanceOk = 0,
    kSubstanceErrorInvalidArgument = 1,
    kSubstanceErrorBadData = 2,
    kSubstanceErrorUnknownIdentifier = 3,
    kSubstanceErrorOutOfMemory = 4,
    kSubstanceErrorWrongType = 5,
    kSubstanceErrorNothingComputed = 6,
};

// Input types of a graph; the number of value components each reads.
enum SubstanceInputType : unsigned
{
    kSubstanceInputFloat1 = 0,
    kSubstanceInputFloat2 = 1,
    kSubstanceInputFloat3 = 2,
    kSubstanceInputFloat4 = 3,
    kSubstanceInputInteger1 = 4,
    kSubstanceInputImage = 5,
    kSubstanceInputString = 6,
    kSubstanceInputFont = 7,
    kSubstanceInputInteger2 = 8,
    kSubstanceInputInteger3 = 9,
    kSubstanceInputInteger4 = 10,
};

// Components an input type carries (0 for images and other kinds).
int SubstanceInputComponentCount(unsigned type);
bool SubstanceInputIsInteger(unsigned type);

// One generated (or supplied) texture. The buffer of a delivered output was allocated through
// the context's allocation callback and belongs to whoever fetched it.
struct SubstanceTexture_
{
    void* buffer = nullptr;
    uint16_t level0Width = 0;
    uint16_t level0Height = 0;
    uint8_t pixelFormat = 0;
    uint8_t channelsOrder = 0;
    uint8_t mipmapCount = 0;
};

// An image input as the engine asks for it (level-0 size, format, mipmaps) and as the caller
// supplies it (the embedded texture record with its pixels).
struct SubstanceTextureInput_
{
    SubstanceTexture_ mTexture;
    uint32_t level0Width = 0;
    uint32_t level0Height = 0;
    uint8_t pixelFormat = 0;
    uint8_t mipmapCount = 0;
};

// Pixel formats. Outputs are always delivered as kSubstancePF_RGBA (8 bits per channel, RGBA
// byte order): this generator has no block encoder. Image inputs may come as RGBA, RGB or one
// grey channel, each at 8 or (with kSubstancePF_16b) 16 bits per channel.
enum SubstancePixelFormat : uint8_t
{
    kSubstancePF_RGBA = 0,
    kSubstancePF_RGB = 8,
    kSubstancePF_L = 12,
    kSubstancePF_16b = 16,
};

// The hardware the engine may use: byte i of cpusUse is 9 to run on core i, 1 to keep off it;
// a budget of 0 means no memory limit. 88 bytes, budget at byte 68.
struct SubstanceHardResources_
{
    uint8_t reserved0[4];
    uint8_t cpusUse[32];
    uint8_t reserved1[32];
    uint32_t systemMemoryBudget;
    uint8_t reserved2[16];
};
static_assert(sizeof(SubstanceHardResources_) == 88, "hardware record layout");
static_assert(offsetof(SubstanceHardResources_, systemMemoryBudget) == 68, "hardware record layout");

enum : uint8_t
{
    kSubstanceCpuUse = 9,
    kSubstanceCpuIdle = 1,
};

struct SubstanceInputDesc_
{
    uint32_t inputId = 0;
    uint32_t inputType = 0;
};

struct SubstanceOutputDesc_
{
    uint32_t outputId = 0;
    uint32_t format = 0;
    uint32_t mipmaps = 0;
};

// Options of substanceHandlePushSetInput / substanceHandlePushOutputs.
enum : unsigned
{
    kSubstancePushHint = 0x800,
};

// The empty device record: its address is all the context keeps.
struct SubstanceDevice_
{
    int reserved = 0;
};
