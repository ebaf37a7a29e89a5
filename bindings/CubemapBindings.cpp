// Native bodies of the script classes Cubemap, Texture3D and SparseTexture. Main thread (the
// textures reach the device). Cube faces are the images 0 ... 5 of the cube's pixel data.
#include <algorithm>
#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/SparseTexture.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// In all three aliases GetReference raises the exception itself and returns null, so the bodies
// below only have to leave early.
typedef ReadOnlyScriptingObjectOfType<Cubemap> ScriptCubemap;
typedef ReadOnlyScriptingObjectOfType<Texture3D> ScriptTexture3D;
typedef ReadOnlyScriptingObjectOfType<SparseTexture> ScriptSparseTexture;

// Shared by cube map and 3D texture creation; sparse textures report a wording of their own.
const char kInvalidParametersMessage[] = "Failed to create texture because of invalid parameters.";

// The cube map, or null with the exception pending: NullReferenceException for a null or
// destroyed wrapper, DerudException for a cube map without CPU pixels.
Cubemap* ReadableCubemap(ScriptCubemap self)
{
    Cubemap* cubemap = self.GetReference();
    if (cubemap == nullptr)
        return nullptr;
    // Tested only after the null check, since both the readable flag and the name in the message
    // are read from the object.
    if (!cubemap->IsReadable())
    {
        Scripting::RaiseMonoException(kTextureNotReadableMessage, cubemap->GetName());
        // Raising leaves the exception pending and control comes back here, so null must be
        // returned to stop the caller from touching the pixels.
        return nullptr;
    }
    return cubemap;
}

// One side of level `miplevel`: the shift capped at 31 (a negative level is not shifted), never
// below one texel.
int LevelSize(int size, int miplevel)
{
    // A side of 256 gives 32 at level 3. At level 9 the shift gives 0, which is raised to 1. Level
    // -2 is taken as 0 and gives 256, and level 40 is taken as 31 and gives 1. Without the clamp,
    // a negative shift or one of 32 and more would be undefined behaviour.
    return std::max(size >> std::clamp(miplevel, 0, 31), 1);
}

// An array's elements in place and its length (null and 0 for a null or empty array).
template<class T>
T* Elements(ScriptingArray* array, int& count)
{
    // The length is asked for only when there is an array, so a null one takes the same path as an
    // empty one.
    const uintptr_t length = array != nullptr ? scripting_array_length(array) : 0;
    // The texture calls take an int count, so a longer array is cut to INT32_MAX before the cast;
    // the count therefore never turns negative.
    count = int(std::min<uintptr_t>(length, INT32_MAX));
    // An empty array has no element 0 to take the address of, hence the null. Otherwise the
    // pointer leads into the array's own storage: it must not be freed, and T must match the
    // element type because sizeof(T) is used as the stride.
    return count == 0 ? nullptr : static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T)));
}

// Creation that failed takes the half-made texture with it: nothing unconnected stays
// registered.
void RefuseCreation(Object* texture, const char* message)
{
    // The object was registered when it was produced, so it must be destroyed explicitly;
    // returning alone would leave it behind. The message goes through "%s" so that a percent sign
    // in it is not read as a format.
    DestroySingleObject(texture);
    Scripting::RaiseMonoException("%s", message);
}
}

// ---- Cubemap --------------------------------------------------------------------------------

void Cubemap_CUSTOM_Internal_Create(ScriptingObject* wrapper, int size, int format, unsigned char mipmap)
{
    // The order matters in all three creators: produce, assign an instance ID, reset, initialize,
    // connect the wrapper, awake. Failure is handled before the wrapper is connected, so a script
    // object is never tied to a texture that is then destroyed.
    Cubemap* cubemap = static_cast<Cubemap*>(Cubemap::PRODUCE(kMemTexture, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(cubemap);
    cubemap->Reset();
    // Faces are square, so size serves as both width and height, and 6 is the number of faces. The
    // mipmap byte becomes the mask or 0, because this call takes option bits and not a boolean.
    if (!cubemap->InitTexture(size, size, static_cast<TextureFormat>(format), mipmap ? int(Texture2D::kMipmapMask) : 0, 6, -1, 0))
    {
        RefuseCreation(cubemap, kInvalidParametersMessage);
        return;
    }
    // From here on the script object and the texture belong together. The awake call comes last,
    // when dimensions, format and wrapper are all in place.
    Scripting::ConnectScriptingWrapperToObject(wrapper, cubemap);
    cubemap->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// Face and coordinates are passed on as given; this body only makes sure that there are CPU pixels
// to write to.
void Cubemap_CUSTOM_INTERNAL_CALL_SetPixel(ScriptCubemap self, int face, int x, int y, const ColorRGBAf* color)
{
    if (Cubemap* cubemap = ReadableCubemap(self))
        cubemap->SetPixel(face, x, y, *color);
}

// When the cube map is refused, the output color is left as it was.
void Cubemap_CUSTOM_INTERNAL_CALL_GetPixel(ScriptCubemap self, int face, int x, int y, ColorRGBAf* color)
{
    if (Cubemap* cubemap = ReadableCubemap(self))
        *color = cubemap->GetPixel(face, x, y);
}

// Returns one face of one level. For a cube of side 64, level 2 has a side of 16, so the array
// holds 256 colors.
ScriptingArray* Cubemap_CUSTOM_GetPixels(ScriptCubemap self, int face, int miplevel)
{
    Cubemap* cubemap = ReadableCubemap(self);
    if (cubemap == nullptr)
        return nullptr;
    const int size = LevelSize(cubemap->GetDataWidth(), miplevel);
    const uintptr_t count = uintptr_t(size) * uintptr_t(size);
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().color, sizeof(ColorRGBAf), count);
    // The texture writes straight into the new array, with no buffer between. Element 0 exists
    // even at the smallest level, because LevelSize never goes below 1.
    cubemap->GetPixels(0, 0, size, size, miplevel, static_cast<ColorRGBAf*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBAf))),
                       face);
    return array;
}

// The texture checks the array against the face: a shorter one is an error and writes nothing.
void Cubemap_CUSTOM_SetPixels(ScriptCubemap self, ScriptingArray* colors, int face, int miplevel)
{
    Cubemap* cubemap = ReadableCubemap(self);
    if (cubemap == nullptr)
        return;
    // Computed just as in GetPixels, so an array read from a face and level has the length that
    // writing it back there asks for.
    const int size = LevelSize(cubemap->GetDataWidth(), miplevel);
    int count = 0;
    // A null array is not refused here; it arrives at the texture as null with count 0 and falls
    // under its length check.
    const ColorRGBAf* elements = Elements<ColorRGBAf>(colors, count);
    cubemap->SetPixels(0, 0, size, size, count, elements, miplevel, face);
}

// Uses GetReference and not ReadableCubemap, so the count can also be read from a cube map without
// CPU pixels.
int Cubemap_Get_Custom_PropMipmapCount(ScriptCubemap self)
{
    Cubemap* cubemap = self.GetReference();
    return cubemap != nullptr ? cubemap->CountMipmaps() : 0;
}

// As Texture2D reports it: the pixel data's format, else the stored one ("not set" as ARGB32).
int Cubemap_Get_Custom_PropFormat(ScriptCubemap self)
{
    Cubemap* cubemap = self.GetReference();
    if (cubemap == nullptr)
        return 0;
    // The pixel data is asked first because it describes what is really held; the stored format
    // counts only when there is no such data.
    if (const SharedTextureData* data = cubemap->GetTextureData())
        return data->GetFormat();
    const TextureFormat stored = cubemap->GetDataFormat();
    // The stored -1 must not reach the script as a format, so it is replaced; any other stored
    // value is returned unchanged.
    return stored == static_cast<TextureFormat>(-1) ? kTexFormatARGB32 : stored;
}

// Readability is checked before anything else, so a cube map without CPU pixels raises the
// exception and Apply is not reached.
void Cubemap_CUSTOM_Apply(ScriptCubemap self, unsigned char updateMipmaps, unsigned char makeNoLongerReadable)
{
    if (Cubemap* cubemap = ReadableCubemap(self))
        cubemap->Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

// Only a missing cube map is caught here. No readability exception is raised from this body,
// unlike in the pixel calls.
void Cubemap_CUSTOM_SmoothEdges(ScriptCubemap self, int smoothRegionWidthInPixels)
{
    if (Cubemap* cubemap = self.GetReference())
        cubemap->FixupEdges(smoothRegionWidthInPixels);
}

// ---- Texture3D ------------------------------------------------------------------------------

void Texture3D_CUSTOM_Internal_Create(ScriptingObject* wrapper, int width, int height, int depth, int format, unsigned char mipmap)
{
    // Follows the same order as cube map creation. Here InitTexture takes the mipmap choice as a
    // boolean and not as option bits.
    Texture3D* texture = static_cast<Texture3D*>(Texture3D::PRODUCE(kMemTexture, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    if (!texture->InitTexture(width, height, depth, static_cast<TextureFormat>(format), mipmap != 0))
    {
        RefuseCreation(texture, kInvalidParametersMessage);
        return;
    }
    Scripting::ConnectScriptingWrapperToObject(wrapper, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

int Texture3D_Get_Custom_PropDepth(ScriptTexture3D self)
{
    Texture3D* texture = self.GetReference();
    return texture != nullptr ? texture->GetDepth() : 0;
}

// Reports the texture's own format directly, without the two-step choice made for cube maps. The 0
// only accompanies the pending exception.
int Texture3D_Get_Custom_PropFormat(ScriptTexture3D self)
{
    Texture3D* texture = self.GetReference();
    return texture != nullptr ? texture->GetTextureFormat() : 0;
}

namespace
{
// The level's texel count (each side at least 1); the texture's total size bounds it well
// inside 32 bits.
uintptr_t VolumeLevelCount(const Texture3D& texture, int miplevel)
{
    // Each side is widened before multiplying, so the product is not formed in int. Depth shrinks
    // with the level too: 64 x 32 x 16 at level 3 gives 8 x 4 x 2 = 64 texels, and at level 5 it
    // gives 2 x 1 x 1 = 2.
    return uintptr_t(LevelSize(texture.GetDataWidth(), miplevel)) * uintptr_t(LevelSize(texture.GetDataHeight(), miplevel)) *
           uintptr_t(LevelSize(texture.GetDepth(), miplevel));
}
}

// Reads the whole volume of a level at once, all depth slices in one array. Only a missing texture
// is refused here; there is no readability test as for cube maps.
ScriptingArray* Texture3D_CUSTOM_GetPixels(ScriptTexture3D self, int miplevel)
{
    Texture3D* texture = self.GetReference();
    if (texture == nullptr)
        return nullptr;
    const uintptr_t count = VolumeLevelCount(*texture, miplevel);
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().color, sizeof(ColorRGBAf), count);
    texture->GetPixels(static_cast<ColorRGBAf*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBAf))), miplevel);
    return array;
}

ScriptingArray* Texture3D_CUSTOM_GetPixels32(ScriptTexture3D self, int miplevel)
{
    Texture3D* texture = self.GetReference();
    if (texture == nullptr)
        return nullptr;
    const uintptr_t count = VolumeLevelCount(*texture, miplevel);
    // The element class and the element size must change together: color32 goes with ColorRGBA32,
    // as color goes with ColorRGBAf in GetPixels. A mismatch would make the texture write past the
    // elements or between them.
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().color32, sizeof(ColorRGBA32), count);
    texture->GetPixels32(static_cast<ColorRGBA32*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBA32))), miplevel);
    return array;
}

// The array's length is not compared with the level here. The true count is passed along so that
// the texture can judge it.
void Texture3D_CUSTOM_SetPixels(ScriptTexture3D self, ScriptingArray* colors, int miplevel)
{
    Texture3D* texture = self.GetReference();
    if (texture == nullptr)
        return;
    int count = 0;
    const ColorRGBAf* elements = Elements<ColorRGBAf>(colors, count);
    texture->SetPixels(count, elements, miplevel);
}

// Differs from SetPixels in the element type alone, which also sets the stride that Elements uses.
void Texture3D_CUSTOM_SetPixels32(ScriptTexture3D self, ScriptingArray* colors, int miplevel)
{
    Texture3D* texture = self.GetReference();
    if (texture == nullptr)
        return;
    int count = 0;
    const ColorRGBA32* elements = Elements<ColorRGBA32>(colors, count);
    texture->SetPixels32(count, elements, miplevel);
}

void Texture3D_CUSTOM_Apply(ScriptTexture3D self, unsigned char updateMipmaps)
{
    if (Texture3D* texture = self.GetReference())
        texture->UpdateImageData(updateMipmaps != 0);
}

// ---- SparseTexture --------------------------------------------------------------------------

void SparseTexture_CUSTOM_Internal_Create(ScriptingObject* wrapper, int width, int height, int format, int mipCount,
                                          unsigned char linear)
{
    // Same creation order as above, but the caller gives a number of mip levels instead of a yes
    // or no, and also chooses linear.
    SparseTexture* texture = static_cast<SparseTexture*>(SparseTexture::PRODUCE(kMemTexture, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    if (!texture->InitTexture(width, height, static_cast<TextureFormat>(format), mipCount, linear != 0))
    {
        RefuseCreation(texture, "Failed to create sparse texture because of invalid parameters.");
        return;
    }
    Scripting::ConnectScriptingWrapperToObject(wrapper, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

int SparseTexture_Get_Custom_PropTileWidth(ScriptSparseTexture self)
{
    SparseTexture* texture = self.GetReference();
    return texture != nullptr ? texture->GetTileWidth() : 0;
}

int SparseTexture_Get_Custom_PropTileHeight(ScriptSparseTexture self)
{
    SparseTexture* texture = self.GetReference();
    return texture != nullptr ? texture->GetTileHeight() : 0;
}

// A missing texture answers false with the exception pending, so false alone does not tell the two
// cases apart.
bool SparseTexture_Get_Custom_PropIsCreated(ScriptSparseTexture self)
{
    SparseTexture* texture = self.GetReference();
    return texture != nullptr && texture->IsCreated();
}

void SparseTexture_CUSTOM_UpdateTile(ScriptSparseTexture self, int tileX, int tileY, int miplevel, ScriptingArray* colors)
{
    SparseTexture* texture = self.GetReference();
    if (texture == nullptr)
        return;
    int count = 0;
    const ColorRGBA32* elements = Elements<ColorRGBA32>(colors, count);
    // Pointer first and count second, the reverse of SetPixels on the 3D texture. Tile position
    // and level are passed on as given, without LevelSize.
    texture->UploadTileColor32(tileX, tileY, miplevel, elements, count);
}

void SparseTexture_CUSTOM_UpdateTileRaw(ScriptSparseTexture self, int tileX, int tileY, int miplevel, ScriptingArray* data)
{
    SparseTexture* texture = self.GetReference();
    if (texture == nullptr)
        return;
    int count = 0;
    // With uint8_t as the element type, the element count is also the byte count, which is what
    // UploadTile takes.
    const uint8_t* bytes = Elements<uint8_t>(data, count);
    texture->UploadTile(tileX, tileY, miplevel, bytes, size_t(count));
}

// Unloading is an upload of null with size 0. UpdateTileRaw makes the very same call when its
// array is null or empty, because Elements then returns null and 0.
void SparseTexture_CUSTOM_UnloadTile(ScriptSparseTexture self, int tileX, int tileY, int miplevel)
{
    if (SparseTexture* texture = self.GetReference())
        texture->UploadTile(tileX, tileY, miplevel, nullptr, 0);
}

namespace
{
struct CubemapInternalCall
{
    const char* name;
    // Any body fits this field because its type is erased; a signature that differs from the
    // script's declaration is not caught when compiling.
    const void* function;
};

// The prefix is joined to the name by the compiler, so the name must be a string literal:
// "Cubemap::Apply" becomes "VuzerAroved.Cubemap::Apply".
#define DERUD_CUBEMAP_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

// One table serves all three classes. A new body needs a row here, and the part after the prefix
// must match the script class and method exactly.
const CubemapInternalCall kCubemapInternalCalls[] = {
    DERUD_CUBEMAP_ICALL("Cubemap::Internal_Create", Cubemap_CUSTOM_Internal_Create),
    DERUD_CUBEMAP_ICALL("Cubemap::INTERNAL_CALL_SetPixel", Cubemap_CUSTOM_INTERNAL_CALL_SetPixel),
    DERUD_CUBEMAP_ICALL("Cubemap::INTERNAL_CALL_GetPixel", Cubemap_CUSTOM_INTERNAL_CALL_GetPixel),
    DERUD_CUBEMAP_ICALL("Cubemap::GetPixels", Cubemap_CUSTOM_GetPixels),
    DERUD_CUBEMAP_ICALL("Cubemap::SetPixels", Cubemap_CUSTOM_SetPixels),
    DERUD_CUBEMAP_ICALL("Cubemap::get_mipmapCount", Cubemap_Get_Custom_PropMipmapCount),
    DERUD_CUBEMAP_ICALL("Cubemap::get_format", Cubemap_Get_Custom_PropFormat),
    DERUD_CUBEMAP_ICALL("Cubemap::Apply", Cubemap_CUSTOM_Apply),
    DERUD_CUBEMAP_ICALL("Cubemap::SmoothEdges", Cubemap_CUSTOM_SmoothEdges),
    DERUD_CUBEMAP_ICALL("Texture3D::Internal_Create", Texture3D_CUSTOM_Internal_Create),
    DERUD_CUBEMAP_ICALL("Texture3D::get_depth", Texture3D_Get_Custom_PropDepth),
    DERUD_CUBEMAP_ICALL("Texture3D::get_format", Texture3D_Get_Custom_PropFormat),
    DERUD_CUBEMAP_ICALL("Texture3D::GetPixels", Texture3D_CUSTOM_GetPixels),
    DERUD_CUBEMAP_ICALL("Texture3D::GetPixels32", Texture3D_CUSTOM_GetPixels32),
    DERUD_CUBEMAP_ICALL("Texture3D::SetPixels", Texture3D_CUSTOM_SetPixels),
    DERUD_CUBEMAP_ICALL("Texture3D::SetPixels32", Texture3D_CUSTOM_SetPixels32),
    DERUD_CUBEMAP_ICALL("Texture3D::Apply", Texture3D_CUSTOM_Apply),
    DERUD_CUBEMAP_ICALL("SparseTexture::Internal_Create", SparseTexture_CUSTOM_Internal_Create),
    DERUD_CUBEMAP_ICALL("SparseTexture::get_tileWidth", SparseTexture_Get_Custom_PropTileWidth),
    DERUD_CUBEMAP_ICALL("SparseTexture::get_tileHeight", SparseTexture_Get_Custom_PropTileHeight),
    DERUD_CUBEMAP_ICALL("SparseTexture::get_isCreated", SparseTexture_Get_Custom_PropIsCreated),
    DERUD_CUBEMAP_ICALL("SparseTexture::UpdateTile", SparseTexture_CUSTOM_UpdateTile),
    DERUD_CUBEMAP_ICALL("SparseTexture::UpdateTileRaw", SparseTexture_CUSTOM_UpdateTileRaw),
    DERUD_CUBEMAP_ICALL("SparseTexture::UnloadTile", SparseTexture_CUSTOM_UnloadTile),
};

#undef DERUD_CUBEMAP_ICALL

void RegisterCubemapBindings()
{
    for (const CubemapInternalCall& call : kCubemapInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Defined after the table, so the table is already initialized when this object is constructed and
// hands over the function.
InternalCallRegistration sCubemapBindingsRegistration(&RegisterCubemapBindings);
}
