// Native bodies of the script classes Texture and Texture2D, atlas packing among them. Main thread
// (textures reach the device). Pixel arrays run row by row, bottom row first, as the texture stores them.
#include "bindings/TextureBindings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/ImageLoading.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureAtlas.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Each entry point receives script wrappers as these handles and turns them into native textures
// before anything else. Calls that touch CPU pixels mostly go through ReadableTexture, the others
// call GetReference and do without the readable check. Failures leave by two routes: a pending
// script exception, or a logged error with nothing written or null returned. The bodies at global
// scope are reached through the name table at the end, which a static registration object hands to
// the scripting runtime.
typedef ReadOnlyScriptingObjectOfType<Texture> ScriptTexture;
typedef ReadOnlyScriptingObjectOfType<Texture2D> ScriptTexture2D;

// The texture, or null with the exception pending: NullReferenceException for a null or
// destroyed wrapper, DerudException for a texture without CPU pixels.
Texture2D* ReadableTexture(ScriptTexture2D self)
{
    // On null the exception is already pending, so callers only have to return; they must not
    // raise a second one or touch the texture.
    Texture2D* texture = self.GetReference();
    if (texture == nullptr)
        return nullptr;
    if (!texture->IsReadable())
    {
        // Raising only marks the exception as pending and control comes back here, so the return
        // below is what keeps callers away from the pixels.
        Scripting::RaiseMonoException(kTextureNotReadableMessage, texture->GetName());
        return nullptr;
    }
    return texture;
}

// The format as script code sees it: the image data's when there is some, else the stored one
// with "not set" (-1) read as ARGB32.
TextureFormat ReportedFormat(const Texture2D& texture)
{
    // The image data wins because its format describes the bytes that are really there; the stored
    // format matters only while there are none.
    if (const SharedTextureData* data = texture.GetTextureData())
        return data->GetFormat();
    const TextureFormat stored = texture.GetDataFormat();
    // Example: a texture without image data and a stored format of -1 reports ARGB32, so the
    // resize and the mip size calculation that use this result are not handed -1.
    return stored == static_cast<TextureFormat>(-1) ? kTexFormatARGB32 : stored;
}

// A sampling setting as script code reads it (0 for a gone texture) and writes it (nothing for
// a gone texture).
template<class T>
T SamplingSetting(ScriptTexture self, T (Texture::*get)() const)
{
    Texture* texture = self.GetReference();
    // T is deduced from the getter, so one body serves the int settings and the float mip bias;
    // T(0) is then 0 or 0.0f.
    return texture != nullptr ? (texture->*get)() : T(0);
}

// T is deduced from the setter and from the value, and both must agree exactly: passing an int to
// a float setter through here does not compile.
template<class T>
void SetSamplingSetting(ScriptTexture self, void (Texture::*set)(T), T value)
{
    if (Texture* texture = self.GetReference())
        (texture->*set)(value);
}

// An array's elements in place, or null when it holds fewer than `needed`.
template<class T>
T* Elements(ScriptingArray* array, uint64_t needed)
{
    // Comparing the length first means the pointer handed out covers at least the needed elements.
    // sizeof(T) must match the script array's element size, since nothing here converts elements.
    if (array == nullptr || scripting_array_length(array) < needed)
        return nullptr;
    // Asking for zero elements gives null as well, because an empty array has no element 0 to take
    // the address of. Callers therefore settle the empty case before they read null as a failure.
    return needed == 0 ? nullptr : static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T)));
}

// 0 ... mip count - 1, else the message with the mip count and false.
bool CheckMipLevel(const Texture2D& texture, int miplevel, const char* message)
{
    // Example: with 4 mip levels, 0 to 3 pass, while -1 and 4 are logged against the texture and
    // refused. The result must be tested before the level is used in a shift or passed on.
    const int count = texture.CountMipmaps();
    if (miplevel >= 0 && miplevel < count)
        return true;
    ErrorStringObject(Format(message, count), texture.GetInstanceID());
    return false;
}

// Copies the bytes, so the source buffer may be released after the call. A count of 0 gives an
// empty array rather than null, and bytes may then be null.
ScriptingArray* NewByteArray(const uint8_t* bytes, size_t count)
{
    // The 1 is the element size in bytes, which is why the count can serve as the byte count of
    // the copy below.
    ScriptingArray* array = scripting_array_new(GetMonoManager().GetCommonClasses().byte, 1, count);
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, 1), bytes, count);
    return array;
}

// Level 0 of image 0 as the encoders read it; false, with the reason logged, when the texture's
// pixels are compressed or cannot be viewed.
bool EncodableLevel(const Texture2D& texture, ImageReference& view)
{
    // The compressed case is tested first so that it gets its own message. A texture without image
    // data skips this test and is reported by the next one.
    const SharedTextureData* data = texture.GetTextureData();
    if (data != nullptr && IsCompressedTextureFormat(data->GetFormat()))
    {
        ErrorStringObject(kUnsupportedSetPixelOpFormatMessage, texture.GetInstanceID());
        return false;
    }
    // The order matters: the pointer is tested before it is used, and the view is requested only
    // when there is a buffer. The view may be read by the caller only after this function answers
    // true.
    if (data == nullptr || !data->HasBuffer() || !data->GetImageReference(&view, 0, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", texture.GetInstanceID());
        return false;
    }
    return true;
}

// The encoded bytes as a script array, or null after "Failed to encode to <format>".
ScriptingArray* EncodedOrNull(bool encoded, const dynamic_array<unsigned char>& bytes, const char* format)
{
    // Encoding failure is a logged error and a null result, not a script exception, unlike the
    // unreadable texture that the encode calls refuse earlier.
    if (!encoded)
    {
        ErrorString(Format("Failed to encode to %s", format));
        return nullptr;
    }
    return NewByteArray(bytes.data(), bytes.size());
}
}

// ---- Texture --------------------------------------------------------------------------------

int Texture_Get_Custom_PropMasterTextureLimit()
{
    return Texture::GetMasterTextureLimit();
}

void Texture_Set_Custom_PropMasterTextureLimit(int limit)
{
    Texture::SetMasterTextureLimit(limit, true);
}

int Texture_Get_Custom_PropAnisotropicFiltering()
{
    // The enum crosses to script code as a plain int, so the numeric values of the native and the
    // script enum have to stay equal.
    return static_cast<int>(Texture::GetAnisoLimit());
}

void Texture_Set_Custom_PropAnisotropicFiltering(int mode)
{
    Texture::SetAnisoLimit(static_cast<Texture::AnisotropicFiltering>(mode));
}

void Texture_CUSTOM_SetGlobalAnisotropicFilteringLimits(int forcedMin, int globalMax)
{
    Texture::SetGlobalAnisoLimits(forcedMin, globalMax);
}

// Virtual: a render texture or cube map answers for itself.
int Texture_CUSTOM_Internal_GetWidth(ScriptTexture self)
{
    Texture* texture = self.GetReference();
    return texture != nullptr ? texture->GetDataWidth() : 0;
}

int Texture_CUSTOM_Internal_GetHeight(ScriptTexture self)
{
    Texture* texture = self.GetReference();
    return texture != nullptr ? texture->GetDataHeight() : 0;
}

// Entry points the script API binds one by one by name, like the wrap-mode and mip-bias pairs
// below; their bodies are SamplingSetting and SetSamplingSetting.
int Texture_Get_Custom_PropFilterMode(ScriptTexture self)
{
    return SamplingSetting(self, &Texture::GetFilterMode);
}

void Texture_Set_Custom_PropFilterMode(ScriptTexture self, int mode)
{
    SetSamplingSetting(self, &Texture::SetFilterMode, mode);
}

int Texture_Get_Custom_PropAnisoLevel(ScriptTexture self)
{
    return SamplingSetting(self, &Texture::GetAnisoLevel);
}

void Texture_Set_Custom_PropAnisoLevel(ScriptTexture self, int level)
{
    SetSamplingSetting(self, &Texture::SetAnisoLevel, level);
}

// Bound by name one by one as the filter-mode and aniso pairs above; bodies shared there too.
int Texture_Get_Custom_PropWrapMode(ScriptTexture self)
{
    return SamplingSetting(self, &Texture::GetWrapMode);
}

void Texture_Set_Custom_PropWrapMode(ScriptTexture self, int mode)
{
    SetSamplingSetting(self, &Texture::SetWrapMode, mode);
}

float Texture_Get_Custom_PropMipMapBias(ScriptTexture self)
{
    return SamplingSetting(self, &Texture::GetMipMapBias);
}

void Texture_Set_Custom_PropMipMapBias(ScriptTexture self, float bias)
{
    SetSamplingSetting(self, &Texture::SetMipMapBias, bias);
}

void Texture_CUSTOM_INTERNAL_get_texelSize(ScriptTexture self, Vector2f* value)
{
    // For a gone texture the output is left as the caller passed it, with the exception pending,
    // so the value means nothing then.
    Texture* texture = self.GetReference();
    if (texture == nullptr)
        return;
    *value = Vector2f(texture->GetTexelSizeX(), texture->GetTexelSizeY());
}

intptr_t Texture_CUSTOM_GetNativeTexturePtr(ScriptTexture self)
{
    Texture* texture = self.GetReference();
    return texture != nullptr ? texture->GetNativeTexturePtr() : 0;
}

int Texture_CUSTOM_GetNativeTextureID(ScriptTexture self)
{
    return static_cast<int>(Texture_CUSTOM_GetNativeTexturePtr(self));
}

// ---- Texture2D: creation and queries --------------------------------------------------------

void Texture2D_CUSTOM_Internal_Create(ScriptingObject* wrapper, int width, int height, int format, unsigned char mipmap,
                                      unsigned char linear, intptr_t nativeTex)
{
    // The native object is built and initialised completely before the script wrapper learns of
    // it. The order is: produce, give it an instance id, reset to defaults, initialise, set the
    // colour space, connect the wrapper, awake.
    Texture2D* texture = static_cast<Texture2D*>(Texture2D::PRODUCE(kMemTexture, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    // Any nonzero mipmap byte selects the mipmap flag mask, and 0 means no mip chain. The result
    // has to be tested, as bad sizes or formats are reported through it.
    if (!texture->InitTexture(width, height, static_cast<TextureFormat>(format), mipmap ? int(Texture2D::kMipmapMask) : 0, 1, -1,
                              nativeTex))
    {
        // The wrapper is not connected yet, so destroying the half-made texture leaves no script
        // object pointing at it. The exception is raised after the native object is gone.
        DestroySingleObject(texture);
        Scripting::RaiseMonoException("Failed to create texture because of invalid parameters.");
        return;
    }
    // Set before AwakeFromLoad so that the colour space is already in place when the awake step
    // runs.
    texture->SetStoredColorSpace(linear ? kTexColorSpaceLinear : kTexColorSpaceSRGB);
    Scripting::ConnectScriptingWrapperToObject(wrapper, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

int Texture2D_Get_Custom_PropMipmapCount(ScriptTexture2D self)
{
    Texture2D* texture = self.GetReference();
    return texture != nullptr ? texture->CountMipmaps() : 0;
}

int Texture2D_Get_Custom_PropFormat(ScriptTexture2D self)
{
    Texture2D* texture = self.GetReference();
    // The answer 0 stands for a gone texture and comes with a pending exception; a live texture
    // goes through ReportedFormat, so script code does not see a stored -1.
    return texture != nullptr ? ReportedFormat(*texture) : 0;
}

ScriptingObject* Texture2D_Get_Custom_PropWhiteTexture()
{
    return Scripting::ScriptingWrapperFor(builtintex::GetWhiteTexture());
}

ScriptingObject* Texture2D_Get_Custom_PropBlackTexture()
{
    return Scripting::ScriptingWrapperFor(builtintex::GetBlackTexture());
}

void Texture2D_CUSTOM_UpdateExternalTexture(ScriptTexture2D self, intptr_t nativeTex)
{
    Texture2D* texture = self.GetReference();
    // The texture keeps its own id and only the native object registered under that id changes.
    // Without a graphics device the call does nothing and reports nothing.
    if (texture != nullptr && IsGfxDevice())
        GetGfxDevice().RegisterNativeTexture(texture->GetTextureID(), nativeTex, kTexDim2D);
}

// ---- Texture2D: pixels ----------------------------------------------------------------------

void Texture2D_CUSTOM_INTERNAL_CALL_SetPixel(ScriptTexture2D self, int x, int y, const ColorRGBAf* color)
{
    if (Texture2D* texture = ReadableTexture(self))
        texture->SetPixel(0, x, y, *color);
}

void Texture2D_CUSTOM_INTERNAL_CALL_GetPixel(ScriptTexture2D self, int x, int y, ColorRGBAf* color)
{
    // On failure the output colour is not written; the script side sees the exception instead of a
    // value.
    if (Texture2D* texture = ReadableTexture(self))
        *color = texture->GetPixel(0, x, y);
}

void Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear(ScriptTexture2D self, float u, float v, ColorRGBAf* color)
{
    if (Texture2D* texture = ReadableTexture(self))
        *color = texture->GetPixelBilinear(0, u, v);
}

// The block is checked here (not only by the texture): an array shorter than the block or a
// block outside the level is an error and nothing is written, so no read runs past the array.
void Texture2D_CUSTOM_SetPixels(ScriptTexture2D self, int x, int y, int width, int height, ScriptingArray* colors, int miplevel)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr)
        return;
    // The product is taken in 64 bits. 65536 x 65536 is 4294967296, which in 32 bits would wrap to
    // 0 and pass for an empty block.
    const int64_t count = int64_t(width) * int64_t(height);
    // A null array counts as length 0, so it is refused for any block with an area but accepted
    // for an empty one.
    const uintptr_t length = colors != nullptr ? scripting_array_length(colors) : 0;
    // The signs are tested on their own because a product hides them: -2 x -3 gives 6 and would
    // look like a valid count. The upper limit is there because the count is passed on as an int.
    if (width < 0 || height < 0 || count > INT32_MAX || uint64_t(count) > length)
    {
        ErrorStringObject(Format("SetPixels failed: array of size %d cannot contain %dx%d area", int(length), width, height),
                          texture->GetInstanceID());
        return;
    }
    // An empty block is a valid request that writes nothing, and it must stop here because
    // Elements would answer null for zero elements.
    if (count == 0)
        return;
    // The length was checked above, so Elements cannot answer null here. The position and the mip
    // level are not tested in this function; they go to the texture as given.
    texture->SetPixels(x, y, width, height, int(count), Elements<ColorRGBAf>(colors, uint64_t(count)), miplevel, 0);
}

ScriptingArray* Texture2D_CUSTOM_GetPixels(ScriptTexture2D self, int x, int y, int width, int height, int miplevel)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr)
        return nullptr;
    // Refused before anything is allocated: a negative or 32-bit-overflowing area.
    const int64_t count = int64_t(width) * int64_t(height);
    // Example: 46341 x 46341 is 2147488281, just above the 32-bit limit of 2147483647, and is
    // refused. This raises an argument exception where SetPixels logs an error.
    if (width < 0 || height < 0 || count > INT32_MAX)
    {
        Scripting::RaiseArgumentException("GetPixels failed: %dx%d is not a valid block size", width, height);
        return nullptr;
    }
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().color, sizeof(ColorRGBAf), uintptr_t(count));
    // With an area of 0 the caller gets an empty array, not null; null is returned only together
    // with a pending exception.
    if (count > 0)
        texture->GetPixels(x, y, width, height, miplevel, Elements<ColorRGBAf>(array, uint64_t(count)), 0);
    return array;
}

void Texture2D_CUSTOM_SetAllPixels32(ScriptTexture2D self, ScriptingArray* colors, int miplevel)
{
    // The null test has to come first, since CheckMipLevel takes the texture by reference. An
    // unreadable texture raises an exception, while a bad level is only logged.
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr || !CheckMipLevel(*texture, miplevel, "SetPixels32 failed: invalid miplevel, must be between 0 and %d"))
        return;
    const uintptr_t length = colors != nullptr ? scripting_array_length(colors) : 0;
    // A null or empty array ends the call silently. Lengths above the 32-bit limit are dropped as
    // well, because the length is passed on as an int.
    if (length == 0 || length > INT32_MAX)
        return;
    // Written only when the length is exactly the level's area.
    texture->SetPixels32(miplevel, Elements<ColorRGBA32>(colors, length), int(length));
}

void Texture2D_CUSTOM_SetBlockOfPixels32(ScriptTexture2D self, int x, int y, int width, int height, ScriptingArray* colors,
                                         int miplevel)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr || !CheckMipLevel(*texture, miplevel, "SetPixels32 failed: invalid miplevel, must be between 0 and %d"))
        return;
    const int64_t count = int64_t(width) * int64_t(height);
    // Null again counts as length 0, so a null array with a non-empty block ends in the size error
    // below and is never dereferenced.
    const uintptr_t length = colors != nullptr ? scripting_array_length(colors) : 0;
    if (count < 0 || count > INT32_MAX || uint64_t(count) > length)
    {
        ErrorStringObject(Format("SetPixels32 failed: array of size %d cannot contain %dx%d area", int(length), width, height),
                          texture->GetInstanceID());
        return;
    }
    // An empty block, or one not wholly inside the level, writes nothing (the texture checks).
    if (count == 0)
        return;
    texture->SetPixels32(x, y, width, height, miplevel, Elements<ColorRGBA32>(colors, uint64_t(count)));
}

ScriptingArray* Texture2D_CUSTOM_GetPixels32(ScriptTexture2D self, int miplevel)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr || !CheckMipLevel(*texture, miplevel, "GetPixels32 failed: invalid miplevel, must be between 0 and %d"))
        return nullptr;
    // The smallest side a mip level may have in this format. Without it the small levels of a
    // chain would be computed too small, down to 0.
    const int floor = GetMinimumTextureMipSizeForFormat(ReportedFormat(*texture));
    // Example: a 256 wide texture has 32 columns at level 3; at level 9 the shift gives 0 and the
    // minimum is used instead. The level was checked above, so the shift amount is neither
    // negative nor past the chain.
    const int width = std::max(texture->GetDataWidth() >> miplevel, floor);
    const int height = std::max(texture->GetDataHeight() >> miplevel, floor);
    const uintptr_t count = uintptr_t(width) * uintptr_t(height);
    // Sized to exactly the level's area, so the array can go straight back into SetAllPixels32 for
    // the same level, which requires that length.
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().color32, sizeof(ColorRGBA32), count);
    texture->GetPixels32(miplevel, Elements<ColorRGBA32>(array, count), int(count));
    return array;
}

void Texture2D_CUSTOM_Apply(ScriptTexture2D self, unsigned char updateMipmaps, unsigned char makeNoLongerReadable)
{
    if (Texture2D* texture = ReadableTexture(self))
        texture->Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

bool Texture2D_CUSTOM_Resize(ScriptTexture2D self, int width, int height, int format, unsigned char hasMipMap)
{
    Texture2D* texture = self.GetReference();
    // No readable check is made here, unlike in the variant without a format below. The format
    // comes from the caller as a number, and a gone texture answers false.
    return texture != nullptr && texture->ResizeWithFormat(width, height, static_cast<TextureFormat>(format), hasMipMap ? 1 : 0);
}

bool Texture2D_CUSTOM_Internal_ResizeWH(ScriptTexture2D self, int width, int height)
{
    Texture2D* texture = ReadableTexture(self);
    // Keeps the current format and whether there is a mip chain, so only the size changes.
    // ReportedFormat is used so that an unset stored format is resized as ARGB32.
    return texture != nullptr && texture->ResizeWithFormat(width, height, ReportedFormat(*texture), texture->HasMipMap() ? 1 : 0);
}

void Texture2D_CUSTOM_INTERNAL_CALL_Compress(ScriptTexture2D self, unsigned char highQuality)
{
    if (Texture2D* texture = self.GetReference())
        texture->Compress(highQuality != 0);
}

void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(ScriptTexture2D self, const Rectf* source, int destX, int destY,
                                               unsigned char recalculateMipMaps)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr)
        return;
    // Tested after the texture itself, so a gone or unreadable texture reports its own exception
    // first. The flag is static and thus holds for all textures at once.
    if (!Texture2D::s_ScreenReadAllowed)
    {
        Scripting::RaiseSecurityException(
            "Reading from the screen is not allowed when you have used a downloaded texture without proper crossdomain.xml authorization");
        return;
    }
    // Without a graphics device there is nothing to read from: the destination pixels stay as they
    // are and no error is raised.
    if (!IsGfxDevice())
        return;
    // Truncation toward zero: a source x of -0.9 reads from column 0.
    texture->ReadPixels(0, int(source->x), int(source->y), int(source->width), int(source->height), destX, destY,
                        GetGfxDevice().GetInvertProjectionMatrix(), recalculateMipMaps != 0);
}

// ---- Texture2D: image files and raw data -----------------------------------------------------

// Undecodable bytes leave the 8 x 8 placeholder and still answer true; false only when the
// texture ends in a DXT format, which has no compressor.
bool Texture2D_CUSTOM_LoadImage(ScriptTexture2D self, ScriptingArray* data, unsigned char markNonReadable)
{
    Texture2D* texture = self.GetReference();
    if (texture == nullptr)
        return false;
    const uintptr_t length = data != nullptr ? scripting_array_length(data) : 0;
    // Read before the load, because loading replaces the texture's contents and the compression
    // choice depends on the format it had until then.
    const TextureFormat current = ReportedFormat(*texture);
    // This is a range test on enum order, so a format numbered between DXT1 and DXT5 also asks for
    // compression. Formats outside the range are loaded uncompressed.
    const LoadImageCompression compression =
        current >= kTexFormatDXT1 && current <= kTexFormatDXT5 ? kLoadImageDXTCompressDithered : kLoadImageUncompressed;
    // A null or empty array is passed on as a null buffer of length 0, so it takes the same path
    // as bytes that cannot be decoded.
    return LoadMemoryBufferIntoTexture(*texture, length > 0 ? Elements<uint8_t>(data, length) : nullptr, length, compression,
                                       markNonReadable != 0);
}

namespace
{
// Shared by the array and the pointer entry points. The size is the number of bytes the caller
// vouches for, and it is the only bound available for a raw pointer.
void LoadRawTextureData(ScriptTexture2D self, const void* data, size_t size)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr)
        return;
    // The exception is raised only when the load failed and the image data is larger than the
    // input. Example: 64 bytes for 256 bytes of image data raise it; a failure with enough bytes,
    // or without image data, stays silent.
    if (!texture->LoadRawTextureData(data, size) && texture->GetTextureData() != nullptr &&
        texture->GetTextureData()->GetDataSize() > size)
        Scripting::RaiseMonoException("LoadRawTextureData: not enough data provided (will result in overread).");
}
}

void Texture2D_CUSTOM_LoadRawTextureData_ImplArray(ScriptTexture2D self, ScriptingArray* data)
{
    const uintptr_t length = data != nullptr ? scripting_array_length(data) : 0;
    LoadRawTextureData(self, length > 0 ? Elements<uint8_t>(data, length) : nullptr, length);
}

void Texture2D_CUSTOM_LoadRawTextureData_ImplPointer(ScriptTexture2D self, intptr_t data, int size)
{
    // A zero pointer or a size of 0 or less is turned into 0 bytes, so a negative int never
    // becomes a huge size_t. For a real pointer the caller must keep size bytes valid during the
    // call.
    LoadRawTextureData(self, reinterpret_cast<const void*>(data), size > 0 && data != 0 ? size_t(size) : 0);
}

ScriptingArray* Texture2D_CUSTOM_GetRawTextureData(ScriptTexture2D self)
{
    Texture2D* texture = self.GetReference();
    if (texture == nullptr)
        return nullptr;
    const SharedTextureData* data = texture->GetTextureData();
    // A texture without image data yields an empty array; null is kept for a gone texture with its
    // pending exception.
    if (data == nullptr || !data->HasBuffer())
        return NewByteArray(nullptr, 0);
    return NewByteArray(data->GetData(), data->GetDataSize());
}

// GetRawTextureData into an array the caller keeps, for a texture read again every frame (the
// movie export's capture): a new array each time was a frame-sized allocation for the collector
// to find. The same checks (a null or destroyed texture, no readable check); the array must hold
// the whole image data, else nothing is copied. The image data's byte count, 0 without any.
int Texture2D_CUSTOM_CopyRawTextureData(ScriptTexture2D self, ScriptingArray* destination)
{
    Texture2D* texture = self.GetReference();
    if (texture == nullptr)
        return 0;
    // Tested before the image data, so a null array is an error even when the texture has nothing
    // to copy.
    if (destination == nullptr)
    {
        Scripting::RaiseArgumentNullException("data");
        return 0;
    }
    const SharedTextureData* data = texture->GetTextureData();
    // Comes before the length test, so a texture without image data answers 0 for an array of any
    // length and raises nothing.
    if (data == nullptr || !data->HasBuffer() || data->GetDataSize() == 0)
        return 0;
    const size_t size = data->GetDataSize();
    const uintptr_t length = scripting_array_length(destination);
    // A longer array is accepted, and its bytes past the image data keep their old values, so the
    // caller has to go by the returned count. The second test is there because that count is
    // returned as an int.
    if (length < size || size > size_t(INT32_MAX))
    {
        Scripting::RaiseArgumentException("CopyRawTextureData: an array of %llu bytes cannot hold the texture's %llu bytes of image data",
                                          static_cast<unsigned long long>(length), static_cast<unsigned long long>(size));
        return 0;
    }
    std::memcpy(scripting_array_element_ptr(destination, 0, 1), data->GetData(), size);
    return static_cast<int>(size);
}

ScriptingArray* Texture2D_CUSTOM_EncodeToPNG(ScriptTexture2D self)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr)
        return nullptr;
    ImageReference view;
    if (!EncodableLevel(*texture, view))
        return nullptr;
    dynamic_array<unsigned char> bytes(kMemTempAlloc);
    // The bytes are passed by reference, so they are filled by the time EncodedOrNull runs. It
    // copies them into the script array, which lets the temporary buffer end with this function.
    return EncodedOrNull(ConvertImageToPNGBuffer(view, bytes), bytes, "PNG");
}

ScriptingArray* Texture2D_CUSTOM_EncodeToJPG(ScriptTexture2D self, int quality)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr)
        return nullptr;
    ImageReference view;
    if (!EncodableLevel(*texture, view))
        return nullptr;
    dynamic_array<unsigned char> bytes(kMemTempAlloc);
    // An out-of-range quality is pulled to the nearest end instead of being refused: 150 encodes
    // as 100 and -5 as 0.
    return EncodedOrNull(ConvertImageToJPGBuffer(view, bytes, std::clamp(quality, 0, 100)), bytes, "JPG");
}

// ---- Texture2D: atlases ----------------------------------------------------------------------

// Sources without CPU pixels are named in the log and packed as absent (an empty rectangle);
// the array of rectangles follows the sources' order, null when packing gave up.
ScriptingArray* Texture2D_CUSTOM_PackTextures(ScriptTexture2D self, ScriptingArray* textures, int padding, int maximumAtlasSize,
                                               unsigned char makeNoLongerReadable)
{
    Texture2D* atlas = self.GetReference();
    if (atlas == nullptr)
        return nullptr;
    const uintptr_t count = scripting_array_length_safe(textures);
    // One slot for each script element, starting as null. The slots are never compacted, because
    // the position ties a source to its rectangle.
    std::vector<Texture2D*> sources(count, nullptr);
    for (uintptr_t i = 0; i < count; ++i)
    {
        // A null element is not an error in this loop; it stays in its slot as an absent source.
        Texture2D* source = ScriptTexture2D(Scripting::GetScriptingArrayObjectElementNoRefImpl(textures, int(i))).GetPtr();
        if (source != nullptr && !source->IsReadable())
        {
            // An unreadable source costs only its own place: the error is logged and the other
            // textures are still packed.
            ErrorString("Texture atlas needs textures to have Readable flag set!");
            source = nullptr;
        }
        sources[i] = source;
    }
    std::vector<Rectf> rects(count);
    if (!PackTextureAtlasSimple(atlas, maximumAtlasSize, int(count), sources.data(), rects.data(), padding, true,
                                makeNoLongerReadable != 0))
        return nullptr;
    // Allocated only after packing succeeded, so a null result tells the script that there is no
    // layout.
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().rect, sizeof(Rectf), count);
    // The rectangles are written straight into the array's storage, so the script rectangle type
    // must have the size and field order of Rectf.
    for (uintptr_t i = 0; i < count; ++i)
        *static_cast<Rectf*>(scripting_array_element_ptr(array, i, sizeof(Rectf))) = rects[i];
    return array;
}

namespace
{
// One row of the registration table: a script member's full name and the native function that
// answers it.
struct TextureInternalCall
{
    const char* name;
    // The signature is erased here, so the compiler cannot compare it with the script declaration.
    // Changing a body's parameters means changing the script side to match.
    const void* function;
};

// Joins the prefix by literal concatenation, so the name must be a string literal. Example:
// Texture::get_wrapMode becomes VuzerAroved.Texture::get_wrapMode.
#define DERUD_TEXTURE_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

// A body above is bound only if it has a row here, and the name must match the script member
// exactly, as it is looked up by text.
const TextureInternalCall kTextureInternalCalls[] = {
    DERUD_TEXTURE_ICALL("Texture::get_masterTextureLimit", Texture_Get_Custom_PropMasterTextureLimit),
    DERUD_TEXTURE_ICALL("Texture::set_masterTextureLimit", Texture_Set_Custom_PropMasterTextureLimit),
    DERUD_TEXTURE_ICALL("Texture::get_anisotropicFiltering", Texture_Get_Custom_PropAnisotropicFiltering),
    DERUD_TEXTURE_ICALL("Texture::set_anisotropicFiltering", Texture_Set_Custom_PropAnisotropicFiltering),
    DERUD_TEXTURE_ICALL("Texture::SetGlobalAnisotropicFilteringLimits", Texture_CUSTOM_SetGlobalAnisotropicFilteringLimits),
    DERUD_TEXTURE_ICALL("Texture::Internal_GetWidth", Texture_CUSTOM_Internal_GetWidth),
    DERUD_TEXTURE_ICALL("Texture::Internal_GetHeight", Texture_CUSTOM_Internal_GetHeight),
    DERUD_TEXTURE_ICALL("Texture::get_filterMode", Texture_Get_Custom_PropFilterMode),
    DERUD_TEXTURE_ICALL("Texture::set_filterMode", Texture_Set_Custom_PropFilterMode),
    DERUD_TEXTURE_ICALL("Texture::get_anisoLevel", Texture_Get_Custom_PropAnisoLevel),
    DERUD_TEXTURE_ICALL("Texture::set_anisoLevel", Texture_Set_Custom_PropAnisoLevel),
    DERUD_TEXTURE_ICALL("Texture::get_wrapMode", Texture_Get_Custom_PropWrapMode),
    DERUD_TEXTURE_ICALL("Texture::set_wrapMode", Texture_Set_Custom_PropWrapMode),
    DERUD_TEXTURE_ICALL("Texture::get_mipMapBias", Texture_Get_Custom_PropMipMapBias),
    DERUD_TEXTURE_ICALL("Texture::set_mipMapBias", Texture_Set_Custom_PropMipMapBias),
    DERUD_TEXTURE_ICALL("Texture::INTERNAL_get_texelSize", Texture_CUSTOM_INTERNAL_get_texelSize),
    DERUD_TEXTURE_ICALL("Texture::GetNativeTexturePtr", Texture_CUSTOM_GetNativeTexturePtr),
    DERUD_TEXTURE_ICALL("Texture::GetNativeTextureID", Texture_CUSTOM_GetNativeTextureID),
    DERUD_TEXTURE_ICALL("Texture2D::Internal_Create", Texture2D_CUSTOM_Internal_Create),
    DERUD_TEXTURE_ICALL("Texture2D::get_mipmapCount", Texture2D_Get_Custom_PropMipmapCount),
    DERUD_TEXTURE_ICALL("Texture2D::get_format", Texture2D_Get_Custom_PropFormat),
    DERUD_TEXTURE_ICALL("Texture2D::get_whiteTexture", Texture2D_Get_Custom_PropWhiteTexture),
    DERUD_TEXTURE_ICALL("Texture2D::get_blackTexture", Texture2D_Get_Custom_PropBlackTexture),
    DERUD_TEXTURE_ICALL("Texture2D::UpdateExternalTexture", Texture2D_CUSTOM_UpdateExternalTexture),
    DERUD_TEXTURE_ICALL("Texture2D::INTERNAL_CALL_SetPixel", Texture2D_CUSTOM_INTERNAL_CALL_SetPixel),
    DERUD_TEXTURE_ICALL("Texture2D::INTERNAL_CALL_GetPixel", Texture2D_CUSTOM_INTERNAL_CALL_GetPixel),
    DERUD_TEXTURE_ICALL("Texture2D::INTERNAL_CALL_GetPixelBilinear", Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear),
    DERUD_TEXTURE_ICALL("Texture2D::SetPixels", Texture2D_CUSTOM_SetPixels),
    DERUD_TEXTURE_ICALL("Texture2D::GetPixels", Texture2D_CUSTOM_GetPixels),
    DERUD_TEXTURE_ICALL("Texture2D::SetAllPixels32", Texture2D_CUSTOM_SetAllPixels32),
    DERUD_TEXTURE_ICALL("Texture2D::SetBlockOfPixels32", Texture2D_CUSTOM_SetBlockOfPixels32),
    DERUD_TEXTURE_ICALL("Texture2D::GetPixels32", Texture2D_CUSTOM_GetPixels32),
    DERUD_TEXTURE_ICALL("Texture2D::Apply", Texture2D_CUSTOM_Apply),
    DERUD_TEXTURE_ICALL("Texture2D::Resize", Texture2D_CUSTOM_Resize),
    DERUD_TEXTURE_ICALL("Texture2D::Internal_ResizeWH", Texture2D_CUSTOM_Internal_ResizeWH),
    DERUD_TEXTURE_ICALL("Texture2D::INTERNAL_CALL_Compress", Texture2D_CUSTOM_INTERNAL_CALL_Compress),
    DERUD_TEXTURE_ICALL("Texture2D::INTERNAL_CALL_ReadPixels", Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels),
    DERUD_TEXTURE_ICALL("Texture2D::LoadImage", Texture2D_CUSTOM_LoadImage),
    DERUD_TEXTURE_ICALL("Texture2D::LoadRawTextureData_ImplArray", Texture2D_CUSTOM_LoadRawTextureData_ImplArray),
    DERUD_TEXTURE_ICALL("Texture2D::LoadRawTextureData_ImplPointer", Texture2D_CUSTOM_LoadRawTextureData_ImplPointer),
    DERUD_TEXTURE_ICALL("Texture2D::GetRawTextureData", Texture2D_CUSTOM_GetRawTextureData),
    DERUD_TEXTURE_ICALL("Texture2D::CopyRawTextureData", Texture2D_CUSTOM_CopyRawTextureData),
    DERUD_TEXTURE_ICALL("Texture2D::EncodeToPNG", Texture2D_CUSTOM_EncodeToPNG),
    DERUD_TEXTURE_ICALL("Texture2D::EncodeToJPG", Texture2D_CUSTOM_EncodeToJPG),
    DERUD_TEXTURE_ICALL("Texture2D::PackTextures", Texture2D_CUSTOM_PackTextures),
};

#undef DERUD_TEXTURE_ICALL

void RegisterTextureBindings()
{
    // Walks the whole table, so a new row needs no change here.
    for (const TextureInternalCall& call : kTextureInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructed during static initialisation with the function to run, so no explicit call is
// needed. It stands after the table, which within this source file is therefore initialised first.
InternalCallRegistration sTextureBindingsRegistration(&RegisterTextureBindings);
}
