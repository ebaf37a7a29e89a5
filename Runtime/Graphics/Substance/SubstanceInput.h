#pragma once

#include <set>
#include <string>
#include <vector>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/Hash128.h"

// The inputs of a procedural material's graph: value, how the engine addresses it, range,
// enumeration items and state flags. Plain records, copied whole into the snapshots the
// procedural worker runs on.

// The value of one input: four components (integers are stored as floats) and, for an image
// input, its texture.
struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;

    DECLARE_SERIALIZE(SubstanceValue)
};

struct SubstanceEnumItem
{
    int value = 0;
    std::string text;

    DECLARE_SERIALIZE(SubstanceEnumItem)
};

// "type" values the input operations treat specially.
enum ProceduralPropertyType : int
{
    kProceduralPropertyBoolean = 0,
    kProceduralPropertyEnum = 7,
    kProceduralPropertyTexture = 8,
};

// Engine input types ("internalType") the generation pass tells apart.
enum : int
{
    kSubstanceInternalImage = 5,
};

enum SubstanceInputFlags : unsigned
{
    kSubstanceInputNoHint = 0x1,
    kSubstanceInputModified = 0x2,
    kSubstanceInputCached = 0x4,
    kSubstanceInputForce = 0x8,
    kSubstanceInputHasRange = 0x10,
};

struct SubstanceInput
{
    std::string name;
    std::string label;
    std::string group;
    std::string visibleIf;
    int type = 0;
    SubstanceValue value;
    int internalType = 0;
    unsigned internalIndex = 0;
    unsigned internalIdentifier = 0;
    // The identifier in the linked graph after collisions were resolved; not stored.
    unsigned shuffledIdentifier = 0;
    std::vector<std::string> componentLabels;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    std::vector<SubstanceEnumItem> enumValues;
    unsigned flags = 0;
    // Output identifiers (high halves of "m_SubstanceTextureUID") of the outputs this input changes.
    std::set<unsigned> alteredTexturesUID;

    bool IsSpecialSizeOrSeed() const { return name == "$outputsize" || name == "$randomseed"; }

    DECLARE_SERIALIZE(SubstanceInput)
};

typedef std::vector<SubstanceInput> SubstanceInputs;

// Components of an engine input type (0 for images and other kinds): 0-3 float1-4, 4 int1,
// 8-10 int2-4.
int GetSubstanceInputComponentCount(int internalType);
bool IsSubstanceInputIntegerType(int internalType);

// The material's cache key as it is stored: "Hash128" with sixteen "bytes[i]".
struct SerializedHash128
{
    uint8_t bytes[16] = {};

    DECLARE_SERIALIZE(Hash128)
};

template<class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
}

template<class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
    transfer.Align();
}

template<class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(value, "value");
        return;
    }
    else
    {
        transfer.Transfer(name, "name");
        transfer.Align();
        transfer.Transfer(label, "label");
        transfer.Align();
        transfer.Transfer(group, "group");
        transfer.Align();
        transfer.Transfer(visibleIf, "visibleIf");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(value, "value");
        transfer.Transfer(internalType, "internalType");
        transfer.Transfer(internalIndex, "internalIndex");
        transfer.Transfer(internalIdentifier, "internalIdentifier");
        transfer.Transfer(componentLabels, "componentLabels");
        transfer.Transfer(minimum, "minimum");
        transfer.Transfer(maximum, "maximum");
        transfer.Transfer(step, "step");
        transfer.Transfer(flags, "flags");
        transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
        transfer.Transfer(enumValues, "enumValues");
        // A cached hint never survives a load, and the first pass pushes every value.
        if constexpr (TransferFunction::IsReading())
            flags = (flags & ~kSubstanceInputCached) | kSubstanceInputForce;
    }
}

template<class TransferFunction>
void SerializedHash128::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]", "bytes[3]", "bytes[4]", "bytes[5]",
                                           "bytes[6]", "bytes[7]", "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]",
                                           "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
    for (int i = 0; i < 16; ++i)
        transfer.Transfer(bytes[i], kNames[i]);
}
