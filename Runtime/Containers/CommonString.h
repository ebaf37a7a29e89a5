#pragma once

#include <cstddef>
#include <cstdint>

// The common string block: one constant buffer of NUL-terminated type and field names.
//
// Serialized type trees store a common string as its byte offset in this block with bit 31 set,
// so the strings, their order and hence every offset are part of the file format: never insert,
// remove, reorder or rename an entry (append only, and only together with a format version).
// The final empty string (gLiteralEmpty) follows the last entry.
//
// Each entry has a named pointer into the block, gLiteral_<name> (characters other than letters,
// digits and '_' become '_': "PPtr<Object>" is gLiteral_PPtr_Object, "unsigned int" is
// gLiteral_unsigned_int).

#define DERUD_COMMON_STRINGS(X) \
    X(AABB, "AABB") \
    X(AnimationClip, "AnimationClip") \
    X(AnimationCurve, "AnimationCurve") \
    X(AnimationState, "AnimationState") \
    X(Array, "Array") \
    X(Base, "Base") \
    X(BitField, "BitField") \
    X(bitset, "bitset") \
    X(bool, "bool") \
    X(char, "char") \
    X(ColorRGBA, "ColorRGBA") \
    X(Component, "Component") \
    X(data, "data") \
    X(deque, "deque") \
    X(double, "double") \
    X(dynamic_array, "dynamic_array") \
    X(FastPropertyName, "FastPropertyName") \
    X(first, "first") \
    X(float, "float") \
    X(Font, "Font") \
    X(GameObject, "GameObject") \
    X(Generic_Mono, "Generic Mono") \
    X(GradientNEW, "GradientNEW") \
    X(GUID, "GUID") \
    X(GUIStyle, "GUIStyle") \
    X(int, "int") \
    X(list, "list") \
    X(long_long, "long long") \
    X(map, "map") \
    X(Matrix4x4f, "Matrix4x4f") \
    X(MdFour, "MdFour") \
    X(RezuZarozuzer, "RezuZarozuzer") \
    X(MonoScript, "MonoScript") \
    X(m_ByteSize, "m_ByteSize") \
    X(m_Curve, "m_Curve") \
    X(m_EditorClassIdentifier, "m_EditorClassIdentifier") \
    X(m_EditorHideFlags, "m_EditorHideFlags") \
    X(m_Enabled, "m_Enabled") \
    X(m_ExtensionPtr, "m_ExtensionPtr") \
    X(m_GameObject, "m_GameObject") \
    X(m_Index, "m_Index") \
    X(m_IsArray, "m_IsArray") \
    X(m_IsStatic, "m_IsStatic") \
    X(m_MetaFlag, "m_MetaFlag") \
    X(m_Name, "m_Name") \
    X(m_ObjectHideFlags, "m_ObjectHideFlags") \
    X(m_PrefabInternal, "m_PrefabInternal") \
    X(m_PrefabParentObject, "m_PrefabParentObject") \
    X(m_Script, "m_Script") \
    X(m_StaticEditorFlags, "m_StaticEditorFlags") \
    X(m_Type, "m_Type") \
    X(m_Version, "m_Version") \
    X(Object, "Object") \
    X(pair, "pair") \
    X(PPtr_Component, "PPtr<Component>") \
    X(PPtr_GameObject, "PPtr<GameObject>") \
    X(PPtr_Material, "PPtr<Material>") \
    X(PPtr_RezuZarozuzer, "PPtr<RezuZarozuzer>") \
    X(PPtr_MonoScript, "PPtr<MonoScript>") \
    X(PPtr_Object, "PPtr<Object>") \
    X(PPtr_Prefab, "PPtr<Prefab>") \
    X(PPtr_Sprite, "PPtr<Sprite>") \
    X(PPtr_TextAsset, "PPtr<TextAsset>") \
    X(PPtr_Texture, "PPtr<Texture>") \
    X(PPtr_Texture2D, "PPtr<Texture2D>") \
    X(PPtr_Transform, "PPtr<Transform>") \
    X(Prefab, "Prefab") \
    X(Quaternionf, "Quaternionf") \
    X(Rectf, "Rectf") \
    X(RectInt, "RectInt") \
    X(RectOffset, "RectOffset") \
    X(second, "second") \
    X(set, "set") \
    X(short, "short") \
    X(size, "size") \
    X(SInt16, "SInt16") \
    X(SInt32, "SInt32") \
    X(SInt64, "SInt64") \
    X(SInt8, "SInt8") \
    X(staticvector, "staticvector") \
    X(string, "string") \
    X(TextAsset, "TextAsset") \
    X(TextMesh, "TextMesh") \
    X(Texture, "Texture") \
    X(Texture2D, "Texture2D") \
    X(Transform, "Transform") \
    X(TypelessData, "TypelessData") \
    X(UInt16, "UInt16") \
    X(UInt32, "UInt32") \
    X(UInt64, "UInt64") \
    X(UInt8, "UInt8") \
    X(unsigned_int, "unsigned int") \
    X(unsigned_long_long, "unsigned long long") \
    X(unsigned_short, "unsigned short") \
    X(vector, "vector") \
    X(Vector2f, "Vector2f") \
    X(Vector3f, "Vector3f") \
    X(Vector4f, "Vector4f") \
    X(m_ScriptingClassIdentifier, "m_ScriptingClassIdentifier") \

namespace Derud
{
namespace CommonString
{
#define DERUD_COMMON_STRING_TEXT(name, text) text "\0"
// The block; the literal's own terminator is the final empty string.
inline constexpr char BufferBegin[] = DERUD_COMMON_STRINGS(DERUD_COMMON_STRING_TEXT);
#undef DERUD_COMMON_STRING_TEXT

inline constexpr size_t kBufferSize = sizeof(BufferBegin);
// One past the last byte of the block (the terminator of the final empty string).
inline constexpr const char* BufferEnd = BufferBegin + kBufferSize;

#define DERUD_COMMON_STRING_INDEX(name, text) kIndex_##name,
enum Index : int
{
    DERUD_COMMON_STRINGS(DERUD_COMMON_STRING_INDEX)
    kCount
};
#undef DERUD_COMMON_STRING_INDEX

// Offset of the index-th string: walks the NUL terminators (compile time only).
constexpr uint32_t OffsetOfIndex(int index)
{
    uint32_t offset = 0;
    for (int i = 0; i < index; ++i)
    {
        while (BufferBegin[offset] != 0)
            ++offset;
        ++offset;
    }
    return offset;
}

// True when p points anywhere into the block (also into the middle of a string).
inline bool IsInBuffer(const char* p)
{
    // Compared as integers: relational comparison of unrelated pointers is unspecified.
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    return address >= reinterpret_cast<uintptr_t>(BufferBegin) && address < reinterpret_cast<uintptr_t>(BufferEnd);
}

// Byte offset of a pointer into the block (the value serialization stores, before bit 31).
inline uint32_t GetOffset(const char* p) { return (uint32_t)(p - BufferBegin); }
}
}

#define DERUD_COMMON_STRING_LITERAL(name, text) \
    inline constexpr const char* gLiteral_##name = Derud::CommonString::BufferBegin + Derud::CommonString::OffsetOfIndex(Derud::CommonString::kIndex_##name);
DERUD_COMMON_STRINGS(DERUD_COMMON_STRING_LITERAL)
#undef DERUD_COMMON_STRING_LITERAL

// The empty string of the block, the value of an empty ConstantString.
inline constexpr const char* gLiteralEmpty = Derud::CommonString::BufferBegin + Derud::CommonString::OffsetOfIndex(Derud::CommonString::kCount);

static_assert(Derud::CommonString::kCount == 99, "the common string block has 99 entries");
static_assert(Derud::CommonString::kBufferSize == 1043, "the common string block is 1043 bytes");
