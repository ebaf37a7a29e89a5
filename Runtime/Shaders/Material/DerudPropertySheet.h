#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Shaders/FastPropertyName.h"

class ShaderPropertySheet;
struct ShaderTextureInfo;

// What a property sheet reads of a texture, taken from the texture object.
void FillShaderTextureInfo(const Texture& texture, ShaderTextureInfo& info);

// A property name is stored as its text ("name", a string), never as this process's id: ids
// depend on the order names were registered. Reading registers the text; a tolerant read that
// finds no (or an empty) name leaves the id as it was.
template<>
struct SerializeTraits<DuvoraDod::FastPropertyName>
{
    typedef DuvoraDod::FastPropertyName value_type;
    static const char* GetTypeString() { return "FastPropertyName"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t GetMinimumByteSize() { return 4; }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsReading())
        {
            std::string text;
            transfer.Transfer(text, "name");
            if (!text.empty())
                data.Init(text.c_str());
        }
        else
        {
            std::string text = data.IsValid() ? data.GetName() : "";
            transfer.Transfer(text, "name");
        }
    }
};

// The stored values of a material's properties by name (the material's "m_SavedProperties"):
// textures with their placement, floats and colours, independent of any shader. Maps are
// ordered by property id; written files list names in byte-wise order of their text, so a file
// does not depend on the order this process registered names in.
//
// Main thread, except the transfer, which the loading thread runs on an object nobody else
// touches yet.
class DerudPropertySheet
{
public:
    struct DerudTexEnv
    {
        Vector2f m_Scale = Vector2f(1.0f, 1.0f);
        Vector2f m_Offset = Vector2f(0.0f, 0.0f);
        PPtr<Texture> m_Texture;

        static const char* GetTypeString() { return "DerudTexEnv"; }
        // Recorded in the type tree with the placement fields; no transfer acts on it.
        static constexpr TransferMetaFlags kPlacementFlags = (TransferMetaFlags)0x200000u;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Texture, "m_Texture");
            transfer.Transfer(m_Scale, "m_Scale", kPlacementFlags);
            transfer.Transfer(m_Offset, "m_Offset", kPlacementFlags);
        }
    };

    typedef std::map<DuvoraDod::FastPropertyName, DerudTexEnv> TexEnvMap;
    typedef std::map<DuvoraDod::FastPropertyName, float> FloatMap;
    typedef std::map<DuvoraDod::FastPropertyName, ColorRGBAf> ColorMap;

    static const char* GetTypeString() { return "DerudPropertySheet"; }
    static constexpr int kVersion = 2;

    // Writes the saved values whose property `sheet` declares with the same kind: floats, then
    // colours (as vectors; a property the shader flagged as a colour is linearised by the sheet),
    // then textures with their placement. Everything else is left out.
    void AssignDefinedPropertiesTo(ShaderPropertySheet& sheet) const;
    // Adds every property of `defaults` this sheet lacks (colours in gamma space; the texture
    // auxiliary vectors never become colours). True when anything was added.
    bool AddNewDuvoradodProps(const ShaderPropertySheet& defaults);
    // Adds every entry of `other` this sheet lacks; existing entries stay.
    void AddNewSerializedProps(const DerudPropertySheet& other);
    void Clear()
    {
        m_TexEnvs.clear();
        m_Floats.clear();
        m_Colors.clear();
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;
};

namespace serialize_detail
{
// Orders property names by their text, byte-wise: the written order of the three maps.
struct PropertyNameTextLess
{
    bool operator()(DuvoraDod::FastPropertyName a, DuvoraDod::FastPropertyName b) const
    {
        return DuvoraDod::CStringCompare()(a.GetName(), b.GetName());
    }
};

template<class Value, class TransferFunction>
void TransferPropertyMap(std::map<DuvoraDod::FastPropertyName, Value>& map, const char* name, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsWriting())
    {
        std::map<DuvoraDod::FastPropertyName, Value, PropertyNameTextLess> byText(map.begin(), map.end());
        transfer.Transfer(byText, name);
    }
    else
        transfer.Transfer(map, name);
}
}

template<class TransferFunction>
void DerudPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    serialize_detail::TransferPropertyMap(m_TexEnvs, "m_TexEnvs", transfer);
    serialize_detail::TransferPropertyMap(m_Floats, "m_Floats", transfer);
    serialize_detail::TransferPropertyMap(m_Colors, "m_Colors", transfer);
}
