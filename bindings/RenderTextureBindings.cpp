// Native bodies of the script classes RenderTexture and RenderBufferHelper. Main thread: render
// textures create and free device surfaces. The bodies keep no state of their own.
#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "bindings/TextureBindings.h"

namespace
{
// GetReference on this handle raises a script exception for a destroyed texture and yields null,
// while GetPtr yields null quietly. Which of the two a body calls therefore decides whether script
// code sees an exception.
typedef ReadOnlyScriptingObjectOfType<RenderTexture> ScriptRenderTexture;

// Script code speaks in bits: below 1 none, up to 16 the 16-bit buffer, more the 24-bit one with
// stencil.
DepthBufferFormat DepthFormatFromBits(int bits)
{
    // Any positive count gets a buffer: 0 and -1 give none, 1 to 16 give the 16-bit format, and
    // 17, 24 and 32 all give the 24-bit one.
    if (bits < 1)
        return kDepthFormatNone;
    return bits <= 16 ? kDepthFormat16 : kDepthFormat24;
}

// The way back is lossy, because DepthFormatFromBits rounds up to a format: a depth set as 8 reads
// back as 16, and one set as 32 reads back as 24.
int BitsFromDepthFormat(DepthBufferFormat format)
{
    switch (format)
    {
        case kDepthFormat16: return 16;
        case kDepthFormat24: return 24;
        default: return 0;
    }
}

// Clearing the lowest set bit leaves zero only if at most one bit was set. 256 & 255 is 0, so 256
// passes; 96 & 95 is 64, so 96 fails; 0 & -1 is 0, so zero passes too.
bool IsPowerOfTwoOrZero(int value)
{
    return (value & (value - 1)) == 0;
}

// Shared by the color and depth getters. The pair it writes, instance ID and surface address, is
// what RenderBufferSurface later checks before anyone uses the address.
void FillBuffer(ScriptRenderTexture self, ScriptingRenderBuffer* buffer, bool color)
{
    // Both fields are cleared before the early return, so the caller's struct never keeps old
    // values when there is no texture.
    buffer->m_RenderTextureInstanceID = 0;
    buffer->m_BufferPtr = nullptr;
    // A null or destroyed texture gives the empty buffer, without an exception.
    RenderTexture* texture = self.GetPtr();
    if (texture == nullptr)
        return;
    buffer->m_RenderTextureInstanceID = texture->GetInstanceID();
    // Asking for a buffer can allocate the surfaces. Creation has to come before the handles are
    // read below, since the address stored in the buffer is the one the texture holds at that
    // moment.
    if (!texture->IsCreated())
        texture->Create();
    buffer->m_BufferPtr = color ? texture->GetColorSurfaceHandle().object : texture->GetDepthSurfaceHandle().object;
}
}

// Turns a buffer held by script code back into a surface, or null if it no longer names a live
// one. The stored pointer is only compared here, never read through, because it may name memory
// that was freed since the script got the buffer.
RenderSurfaceBase* RenderBufferSurface(const ScriptingRenderBuffer& buffer)
{
    RenderSurfaceBase* surface = buffer.m_BufferPtr;
    if (surface == nullptr)
        return nullptr;
    // An instance ID of 0 means the buffer belongs to no render texture, so the only surfaces it
    // may name are the color and depth surfaces of the device's back buffer.
    if (buffer.m_RenderTextureInstanceID == 0)
    {
        // The device is fetched only once it is known to exist; without one there is no back
        // buffer to compare with.
        if (!IsGfxDevice())
            return nullptr;
        GfxDevice& device = GetGfxDevice();
        const bool backBuffer = surface == device.GetBackBufferColorSurface().object || surface == device.GetBackBufferDepthSurface().object;
        return backBuffer ? surface : nullptr;
    }
    // The address alone is not trusted: a released or recreated texture freed the surface it named.
    RenderTexture* texture = dynamic_cast<RenderTexture*>(Object::IDToPointer(buffer.m_RenderTextureInstanceID));
    // Null covers both an ID with no live object and an ID that belongs to an object of another
    // class, since dynamic_cast gives null for either.
    if (texture == nullptr)
        return nullptr;
    // The resolved color surface counts as owned as well as the two that FillBuffer hands out, so
    // a buffer naming any of the three is accepted.
    const bool owned = surface == texture->GetColorSurfaceHandle().object || surface == texture->GetDepthSurfaceHandle().object ||
                       surface == texture->GetResolvedColorSurfaceHandle().object;
    return owned ? surface : nullptr;
}

namespace
{
// Sizes the fixed arrays below, so each loop that fills them must run on a count already clamped
// to it.
constexpr unsigned kMaxScriptRenderTargets = kMaxSupportedRenderTargets;
}

// Validates a whole target set before it is applied: at least one color, a live depth surface,
// live colors, and all of them from the same side, screen or texture. The first failure raises one
// exception and returns false; nothing is changed on any path.
bool CheckRenderBuffersFromScript(unsigned count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth)
{
    if (count == 0 || colors == nullptr)
    {
        Scripting::RaiseArgumentException("Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array.");
        return false;
    }
    // A null depth pointer and a depth buffer whose surface is gone end in the same exception.
    // Depth is resolved before the loop because each color is compared with it.
    const RenderSurfaceBase* depthSurface = depth != nullptr ? RenderBufferSurface(*depth) : nullptr;
    if (depthSurface == nullptr)
    {
        Scripting::RaiseArgumentException("Graphics.SetRenderTarget called with bad depth RenderBuffer.");
        return false;
    }
    const RenderSurfaceBase* first = nullptr;
    // Entries past the limit are not checked, which matches the clamp in
    // SetRenderTargetFromScript: they are never bound either.
    for (unsigned i = 0; i < count && i < kMaxScriptRenderTargets; ++i)
    {
        const RenderSurfaceBase* surface = RenderBufferSurface(colors[i]);
        if (surface == nullptr)
        {
            Scripting::RaiseArgumentException("Graphics.SetRenderTarget called with bad color RenderBuffer.");
            return false;
        }
        // The first color sets the side that the later ones must match; for it, the mixed-array
        // test just below compares the surface with itself and passes.
        if (first == nullptr)
            first = surface;
        // With a texture depth and the colors texture, texture, screen, the third entry fails here
        // and reports a mixed array, not a clash with depth.
        if (surface->backBuffer != first->backBuffer)
        {
            Scripting::RaiseArgumentException(
                "Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and from-Screen RenderBuffers.");
            return false;
        }
        // In effect this decides on the first color: a later one that reaches this line already
        // has the same flag as the first, which has matched depth. The two messages differ by
        // which side the color came from.
        if (surface->backBuffer != depthSurface->backBuffer)
        {
            if (surface->backBuffer)
                Scripting::RaiseArgumentException(
                    "Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from RenderTexture");
            else
                Scripting::RaiseArgumentException(
                    "Graphics.SetRenderTarget called with depth RenderBuffer from screen and color RenderBuffer from RenderTexture");
            return false;
        }
    }
    return true;
}

// Takes the load and store actions from the surfaces themselves, where the RenderBufferHelper
// setters put them, then passes them on to the overload with explicit actions. The array must hold
// at least as many entries as the clamped count.
void SetRenderTargetFromScript(unsigned count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth, int mipLevel,
                               CubemapFace face)
{
    // Clamping comes first, as the local arrays have exactly this many slots. Further buffers are
    // dropped without an error.
    count = count < kMaxScriptRenderTargets ? count : kMaxScriptRenderTargets;
    uint8_t colorLoad[kMaxScriptRenderTargets] = {};
    uint8_t colorStore[kMaxScriptRenderTargets] = {};
    // A stored action is a request for the next change of target only.
    for (unsigned i = 0; i < count; ++i)
    {
        // Each action is read and then put back to load and store, so it applies once. If the same
        // surface is listed twice, the first entry gets the requested actions and the second gets
        // plain load and store.
        if (RenderSurfaceBase* surface = RenderBufferSurface(colors[i]))
        {
            colorLoad[i] = surface->loadAction;
            colorStore[i] = surface->storeAction;
            surface->loadAction = kLoadActionLoad;
            surface->storeAction = kStoreActionStore;
        }
    }
    // These defaults hold when the depth buffer names no surface: keep what is there and write it
    // back.
    uint8_t depthLoad = kLoadActionLoad, depthStore = kStoreActionStore;
    if (RenderSurfaceBase* surface = RenderBufferSurface(depth))
    {
        depthLoad = surface->loadAction;
        depthStore = surface->storeAction;
        surface->loadAction = kLoadActionLoad;
        surface->storeAction = kStoreActionStore;
    }
    // The requests have been used up by now, even if the call below ends up binding the screen.
    SetRenderTargetFromScript(count, colors, depth, mipLevel, face, colorLoad, colorStore, depthLoad, depthStore);
}

// Binds the set with the actions given by the caller and leaves those stored on the surfaces
// alone. It raises nothing: a first color that cannot be used sends rendering to the screen.
void SetRenderTargetFromScript(unsigned count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth, int mipLevel,
                               CubemapFace face, const uint8_t* colorLoad, const uint8_t* colorStore, uint8_t depthLoad,
                               uint8_t depthStore)
{
    // Clamped again because this overload can also be called directly, with a count the other one
    // has not seen.
    count = count < kMaxScriptRenderTargets ? count : kMaxScriptRenderTargets;
    RenderTexture* textures[kMaxScriptRenderTargets] = {};
    RenderSurfaceBase* first = nullptr;
    // Without render-to-texture support, or with no colors, first stays null and the screen branch
    // is taken.
    if (GetGraphicsCaps().hasRenderToTexture && count > 0)
    {
        for (unsigned i = 0; i < count; ++i)
            textures[i] = dynamic_cast<RenderTexture*>(Object::IDToPointer(colors[i].m_RenderTextureInstanceID));
        // Only the first color decides between screen and texture. It needs both a live texture
        // and a surface that texture still owns.
        first = textures[0] != nullptr ? RenderBufferSurface(colors[0]) : nullptr;
    }
    // Binding the screen ignores the rest of the request: other colors, depth, mip level, cube
    // face and actions.
    if (first == nullptr || first->backBuffer)
    {
        RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
        return;
    }
    GfxRenderTargetSetup setup;
    setup.colorCount = int(count);
    for (unsigned i = 0; i < count; ++i)
    {
        // Each buffer is resolved again rather than passing its raw pointer, so an address its
        // texture no longer owns reaches the device setup as a null handle.
        setup.color[i] = RenderSurfaceHandle(RenderBufferSurface(colors[i]));
        setup.colorLoadAction[i] = colorLoad[i];
        setup.colorStoreAction[i] = colorStore[i];
    }
    setup.depth = RenderSurfaceHandle(RenderBufferSurface(depth));
    setup.depthLoadAction = depthLoad;
    setup.depthStoreAction = depthStore;
    setup.mipLevel = mipLevel;
    setup.cubemapFace = face;
    // The textures array runs parallel to setup.color: entry i is the texture that the surface in
    // slot i came from, or null.
    RenderTexture::SetActive(setup, textures, 0);
}

// ---- RenderTexture: creation and the pool ----------------------------------------------------

void RenderTexture_CUSTOM_Internal_CreateRenderTexture(ScriptingObject* wrapper)
{
    RenderTexture* texture = static_cast<RenderTexture*>(RenderTexture::PRODUCE(kMemTexture, kObjectCreateAndRegister));
    // The order matters: the object has its instance ID before the wrapper is tied to it, and
    // AwakeFromLoad comes last, when the ID, the Reset state and the wrapper are all in place.
    Object::AllocateAndAssignInstanceID(texture);
    texture->SetCreatedFromScript(true);
    texture->Reset();
    Scripting::ConnectScriptingWrapperToObject(wrapper, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// Pool request from script. The bit count goes through DepthFormatFromBits, so asking for 32 gives
// the 24-bit format, while format and readWrite are cast to their enums without a range check
// here.
ScriptingObject* RenderTexture_CUSTOM_GetTemporary(int width, int height, int depthBuffer, int format, int readWrite, int antiAliasing)
{
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(width, height, DepthFormatFromBits(depthBuffer),
                                                                    static_cast<RenderTextureFormat>(format),
                                                                    RenderBufferManager::kFromScript,
                                                                    static_cast<RenderTextureReadWrite>(readWrite), antiAliasing);
    return Scripting::ScriptingWrapperFor(texture);
}

void RenderTexture_CUSTOM_ReleaseTemporary(ScriptRenderTexture temp)
{
    // Uses GetPtr, so a destroyed texture raises no exception here and the manager is handed null.
    GetRenderBufferManager().ReleaseTempBuffer(temp.GetPtr());
}

// ---- RenderTexture: description --------------------------------------------------------------

int RenderTexture_CUSTOM_Internal_GetWidth(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    // Reads the data width, whereas the setter goes through SetWidth. The 0 is only the filler
    // result after GetReference has raised.
    return texture != nullptr ? texture->GetDataWidth() : 0;
}

void RenderTexture_CUSTOM_Internal_SetWidth(ScriptRenderTexture self, int width)
{
    // The setters in this section share this shape: the call is skipped when GetReference yields
    // null, with the exception already raised. Any checks on the value are left to the texture.
    if (RenderTexture* texture = self.GetReference())
        texture->SetWidth(width);
}

int RenderTexture_CUSTOM_Internal_GetHeight(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    return texture != nullptr ? texture->GetDataHeight() : 0;
}

void RenderTexture_CUSTOM_Internal_SetHeight(ScriptRenderTexture self, int height)
{
    if (RenderTexture* texture = self.GetReference())
        texture->SetHeight(height);
}

void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(ScriptRenderTexture self, unsigned char sRGB)
{
    // Script booleans arrive as a byte, so any nonzero value counts as true.
    if (RenderTexture* texture = self.GetReference())
        texture->SetSRGBReadWrite(sRGB != 0);
}

int RenderTexture_Get_Custom_PropDepth(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    // The value comes from the stored format, not from the number the script last set, so it is
    // always 0, 16 or 24.
    return texture != nullptr ? BitsFromDepthFormat(texture->GetDepthFormat()) : 0;
}

void RenderTexture_Set_Custom_PropDepth(ScriptRenderTexture self, int bits)
{
    if (RenderTexture* texture = self.GetReference())
        texture->SetDepthFormat(DepthFormatFromBits(bits));
}

// Derived from the two sizes on each read, with no flag behind it. 256 x 512 gives true and 256 x
// 300 gives false; a size of 0 passes the test.
bool RenderTexture_Get_Custom_PropIsPowerOfTwo(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    return texture != nullptr && IsPowerOfTwoOrZero(texture->GetDataWidth()) && IsPowerOfTwoOrZero(texture->GetDataHeight());
}

void RenderTexture_Set_Custom_PropIsPowerOfTwo(ScriptRenderTexture self, unsigned char)
{
    // The value is ignored, since the answer follows from the size. The call is still made for its
    // side effect, the exception on a destroyed texture.
    self.GetReference();
}

bool RenderTexture_Get_Custom_PropSRGB(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    return texture != nullptr && texture->GetSRGBReadWrite();
}

int RenderTexture_Get_Custom_PropFormat(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    return texture != nullptr ? texture->GetColorFormat() : 0;
}

void RenderTexture_Set_Custom_PropFormat(ScriptRenderTexture self, int format)
{
    // The integer is cast to the enum as it stands; this body does not check that it names a known
    // format.
    if (RenderTexture* texture = self.GetReference())
        texture->SetColorFormat(static_cast<RenderTextureFormat>(format));
}

bool RenderTexture_Get_Custom_PropUseMipMap(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    return texture != nullptr && texture->GetMipMap();
}

void RenderTexture_Set_Custom_PropUseMipMap(ScriptRenderTexture self, unsigned char value)
{
    if (RenderTexture* texture = self.GetReference())
        texture->SetMipMap(value != 0);
}

bool RenderTexture_Get_Custom_PropGenerateMips(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    return texture != nullptr && texture->GetGenerateMips();
}

void RenderTexture_Set_Custom_PropGenerateMips(ScriptRenderTexture self, unsigned char value)
{
    if (RenderTexture* texture = self.GetReference())
        texture->SetGenerateMips(value != 0);
}

bool RenderTexture_Get_Custom_PropIsCubemap(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    // Cube and volume are two views of one dimension field, so at most one of the two properties
    // reads true.
    return texture != nullptr && texture->GetDimension() == kTexDimCUBE;
}

void RenderTexture_Set_Custom_PropIsCubemap(ScriptRenderTexture self, unsigned char value)
{
    // False always means plain 2D, so clearing this on a volume texture makes it 2D as well.
    if (RenderTexture* texture = self.GetReference())
        texture->SetDimension(value ? kTexDimCUBE : kTexDim2D);
}

bool RenderTexture_Get_Custom_PropIsVolume(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    return texture != nullptr && texture->GetDimension() == kTexDim3D;
}

void RenderTexture_Set_Custom_PropIsVolume(ScriptRenderTexture self, unsigned char value)
{
    // Replaces the whole dimension: true on a cubemap turns it into a volume, and false turns
    // either kind into 2D.
    if (RenderTexture* texture = self.GetReference())
        texture->SetDimension(value ? kTexDim3D : kTexDim2D);
}

int RenderTexture_Get_Custom_PropVolumeDepth(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    return texture != nullptr ? texture->GetVolumeDepth() : 0;
}

void RenderTexture_Set_Custom_PropVolumeDepth(ScriptRenderTexture self, int depth)
{
    if (RenderTexture* texture = self.GetReference())
        texture->SetVolumeDepth(depth);
}

int RenderTexture_Get_Custom_PropAntiAliasing(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    return texture != nullptr ? texture->GetAntiAliasing() : 0;
}

void RenderTexture_Set_Custom_PropAntiAliasing(ScriptRenderTexture self, int samples)
{
    if (RenderTexture* texture = self.GetReference())
        texture->SetAntiAliasing(samples);
}

bool RenderTexture_Get_Custom_PropEnableRandomWrite(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    return texture != nullptr && texture->GetEnableRandomWrite();
}

void RenderTexture_Set_Custom_PropEnableRandomWrite(ScriptRenderTexture self, unsigned char value)
{
    if (RenderTexture* texture = self.GetReference())
        texture->SetEnableRandomWrite(value != 0);
}

// ---- RenderTexture: device surfaces ----------------------------------------------------------

void RenderTexture_CUSTOM_GetColorBuffer(ScriptRenderTexture self, ScriptingRenderBuffer* buffer)
{
    // Goes through GetPtr inside FillBuffer, so unlike most calls on a texture this one does not
    // raise, and it may create the surfaces.
    FillBuffer(self, buffer, true);
}

void RenderTexture_CUSTOM_GetDepthBuffer(ScriptRenderTexture self, ScriptingRenderBuffer* buffer)
{
    FillBuffer(self, buffer, false);
}

bool RenderTexture_CUSTOM_INTERNAL_CALL_Create(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    // False can mean either that the texture was destroyed, with an exception pending, or that
    // Create itself reported failure.
    return texture != nullptr && texture->Create();
}

void RenderTexture_CUSTOM_INTERNAL_CALL_Release(ScriptRenderTexture self)
{
    // Buffers that script code got earlier stay in its hands after this; RenderBufferSurface
    // rejects them once the texture's handles no longer match.
    if (RenderTexture* texture = self.GetReference())
        texture->Release();
}

bool RenderTexture_CUSTOM_INTERNAL_CALL_IsCreated(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    // Only reports the state and creates nothing, in contrast to the buffer getters.
    return texture != nullptr && texture->IsCreated();
}

// A destroyed texture raises and leaves the screen alone: the back buffer's contents are kept.
void RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents(ScriptRenderTexture self)
{
    RenderTexture* texture = self.GetReference();
    if (texture == nullptr)
        return;
    texture->DiscardContents();
}

void RenderTexture_CUSTOM_DiscardContents(ScriptRenderTexture self, unsigned char color, unsigned char depth)
{
    RenderTexture* texture = self.GetReference();
    if (texture == nullptr)
        return;
    // The script picks color and depth separately here; the form without arguments leaves the
    // choice to the texture.
    texture->DiscardContents(color != 0, depth != 0);
}

void RenderTexture_CUSTOM_INTERNAL_CALL_MarkRestoreExpected(ScriptRenderTexture self)
{
    if (RenderTexture* texture = self.GetReference())
        texture->MarkRestoreExpected();
}

void RenderTexture_CUSTOM_SetGlobalShaderProperty(ScriptRenderTexture self, ICallString name)
{
    RenderTexture* texture = self.GetReference();
    if (texture == nullptr)
        return;
    DuvoraDod::FastPropertyName property;
    // The UTF-8 text is used within one expression, so a temporary string lives until Init
    // returns. Keeping the c_str pointer for a later line would lose that.
    property.Init(name.AsUTF8().c_str());
    texture->SetGlobalProperty(property, *g_SharedPassContext);
}

ScriptingObject* RenderTexture_Get_Custom_PropActive()
{
    return Scripting::ScriptingWrapperFor(RenderTexture::GetActive(0));
}

void RenderTexture_Set_Custom_PropActive(ScriptRenderTexture target)
{
    // A null or destroyed target does not raise: it passes null, the same call
    // SetRenderTargetFromScript uses to go back to the screen.
    RenderTexture::SetActive(target.GetPtr(), 0, kCubeFaceUnknown, 0);
}

bool RenderTexture_Get_Custom_PropEnabled()
{
    // Reports a capability of the device and is not tied to any texture.
    return GetGraphicsCaps().hasRenderToTexture;
}

// Empty because the getter reads a device capability, which script code cannot change. The body
// exists so that the setter in the table has something to point at.
void RenderTexture_Set_Custom_PropEnabled(unsigned char)
{
}

void RenderTexture_CUSTOM_Internal_GetTexelOffset(ScriptRenderTexture self, Vector2f* offset)
{
    RenderTexture* texture = self.GetReference();
    // On this path the caller's vector is left as it was, so its contents mean nothing once the
    // exception is raised.
    if (texture == nullptr)
        return;
    // The offset is half a texel on each axis, and only on devices that need it. A texel size of
    // 0.01 by 0.02 gives 0.005 by 0.01; elsewhere it is zero, so scripts can add it in either
    // case.
    if (GetGraphicsCaps().usesHalfTexelOffset)
        *offset = Vector2f(texture->GetTexelSizeX() * 0.5f, texture->GetTexelSizeY() * 0.5f);
    else
        *offset = Vector2f(0.0f, 0.0f);
}

bool RenderTexture_CUSTOM_SupportsStencil(ScriptRenderTexture texture)
{
    // Null is passed on to the static test instead of raising, so the answer for a missing texture
    // is up to SupportsStencil.
    return RenderTexture::SupportsStencil(texture.GetPtr());
}

// ---- RenderBufferHelper ----------------------------------------------------------------------
// A buffer naming no surface, or a surface its texture no longer owns, reads 0 and drops writes.

int RenderBufferHelper_CUSTOM_GetLoadAction(const ScriptingRenderBuffer* buffer)
{
    // Once SetRenderTargetFromScript has taken a request, this reads back as the load action, not
    // as the value the script set.
    RenderSurfaceBase* surface = RenderBufferSurface(*buffer);
    return surface != nullptr ? surface->loadAction : 0;
}

void RenderBufferHelper_CUSTOM_SetLoadAction(const ScriptingRenderBuffer* buffer, int action)
{
    // The action waits on the surface until the next target change reads and resets it. Only the
    // low eight bits are kept, so 256 would be stored as 0.
    if (RenderSurfaceBase* surface = RenderBufferSurface(*buffer))
        surface->loadAction = static_cast<uint8_t>(action);
}

int RenderBufferHelper_CUSTOM_GetStoreAction(const ScriptingRenderBuffer* buffer)
{
    RenderSurfaceBase* surface = RenderBufferSurface(*buffer);
    return surface != nullptr ? surface->storeAction : 0;
}

void RenderBufferHelper_CUSTOM_SetStoreAction(const ScriptingRenderBuffer* buffer, int action)
{
    // Kept on the surface and not in the script's struct, so two buffers that name the same
    // surface share one store action.
    if (RenderSurfaceBase* surface = RenderBufferSurface(*buffer))
        surface->storeAction = static_cast<uint8_t>(action);
}

namespace
{
// One row of the registration table: the full script-side name and the address of its native body,
// with the signature erased.
struct RenderTextureInternalCall
{
    const char* name;
    const void* function;
};

// The prefix joins the name by literal concatenation, so name must be a string literal. The cast
// drops the function's type: the compiler cannot notice a parameter list that differs from the
// script declaration, and both sides must be changed together.
#define DERUD_RT_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

// A body is reachable from script only through its row here. The part after the prefix must match
// the script class and method exactly, as in RenderTexture::GetTemporary.
const RenderTextureInternalCall kRenderTextureInternalCalls[] = {
    DERUD_RT_ICALL("RenderTexture::Internal_CreateRenderTexture", RenderTexture_CUSTOM_Internal_CreateRenderTexture),
    DERUD_RT_ICALL("RenderTexture::GetTemporary", RenderTexture_CUSTOM_GetTemporary),
    DERUD_RT_ICALL("RenderTexture::ReleaseTemporary", RenderTexture_CUSTOM_ReleaseTemporary),
    DERUD_RT_ICALL("RenderTexture::Internal_GetWidth", RenderTexture_CUSTOM_Internal_GetWidth),
    DERUD_RT_ICALL("RenderTexture::Internal_SetWidth", RenderTexture_CUSTOM_Internal_SetWidth),
    DERUD_RT_ICALL("RenderTexture::Internal_GetHeight", RenderTexture_CUSTOM_Internal_GetHeight),
    DERUD_RT_ICALL("RenderTexture::Internal_SetHeight", RenderTexture_CUSTOM_Internal_SetHeight),
    DERUD_RT_ICALL("RenderTexture::Internal_SetSRGBReadWrite", RenderTexture_CUSTOM_Internal_SetSRGBReadWrite),
    DERUD_RT_ICALL("RenderTexture::get_depth", RenderTexture_Get_Custom_PropDepth),
    DERUD_RT_ICALL("RenderTexture::set_depth", RenderTexture_Set_Custom_PropDepth),
    DERUD_RT_ICALL("RenderTexture::get_isPowerOfTwo", RenderTexture_Get_Custom_PropIsPowerOfTwo),
    DERUD_RT_ICALL("RenderTexture::set_isPowerOfTwo", RenderTexture_Set_Custom_PropIsPowerOfTwo),
    DERUD_RT_ICALL("RenderTexture::get_sRGB", RenderTexture_Get_Custom_PropSRGB),
    DERUD_RT_ICALL("RenderTexture::get_format", RenderTexture_Get_Custom_PropFormat),
    DERUD_RT_ICALL("RenderTexture::set_format", RenderTexture_Set_Custom_PropFormat),
    DERUD_RT_ICALL("RenderTexture::get_useMipMap", RenderTexture_Get_Custom_PropUseMipMap),
    DERUD_RT_ICALL("RenderTexture::set_useMipMap", RenderTexture_Set_Custom_PropUseMipMap),
    DERUD_RT_ICALL("RenderTexture::get_generateMips", RenderTexture_Get_Custom_PropGenerateMips),
    DERUD_RT_ICALL("RenderTexture::set_generateMips", RenderTexture_Set_Custom_PropGenerateMips),
    DERUD_RT_ICALL("RenderTexture::get_isCubemap", RenderTexture_Get_Custom_PropIsCubemap),
    DERUD_RT_ICALL("RenderTexture::set_isCubemap", RenderTexture_Set_Custom_PropIsCubemap),
    DERUD_RT_ICALL("RenderTexture::get_isVolume", RenderTexture_Get_Custom_PropIsVolume),
    DERUD_RT_ICALL("RenderTexture::set_isVolume", RenderTexture_Set_Custom_PropIsVolume),
    DERUD_RT_ICALL("RenderTexture::get_volumeDepth", RenderTexture_Get_Custom_PropVolumeDepth),
    DERUD_RT_ICALL("RenderTexture::set_volumeDepth", RenderTexture_Set_Custom_PropVolumeDepth),
    DERUD_RT_ICALL("RenderTexture::get_antiAliasing", RenderTexture_Get_Custom_PropAntiAliasing),
    DERUD_RT_ICALL("RenderTexture::set_antiAliasing", RenderTexture_Set_Custom_PropAntiAliasing),
    DERUD_RT_ICALL("RenderTexture::get_enableRandomWrite", RenderTexture_Get_Custom_PropEnableRandomWrite),
    DERUD_RT_ICALL("RenderTexture::set_enableRandomWrite", RenderTexture_Set_Custom_PropEnableRandomWrite),
    DERUD_RT_ICALL("RenderTexture::GetColorBuffer", RenderTexture_CUSTOM_GetColorBuffer),
    DERUD_RT_ICALL("RenderTexture::GetDepthBuffer", RenderTexture_CUSTOM_GetDepthBuffer),
    DERUD_RT_ICALL("RenderTexture::INTERNAL_CALL_Create", RenderTexture_CUSTOM_INTERNAL_CALL_Create),
    DERUD_RT_ICALL("RenderTexture::INTERNAL_CALL_Release", RenderTexture_CUSTOM_INTERNAL_CALL_Release),
    DERUD_RT_ICALL("RenderTexture::INTERNAL_CALL_IsCreated", RenderTexture_CUSTOM_INTERNAL_CALL_IsCreated),
    DERUD_RT_ICALL("RenderTexture::INTERNAL_CALL_DiscardContents", RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents),
    DERUD_RT_ICALL("RenderTexture::DiscardContents", RenderTexture_CUSTOM_DiscardContents),
    DERUD_RT_ICALL("RenderTexture::INTERNAL_CALL_MarkRestoreExpected", RenderTexture_CUSTOM_INTERNAL_CALL_MarkRestoreExpected),
    DERUD_RT_ICALL("RenderTexture::SetGlobalShaderProperty", RenderTexture_CUSTOM_SetGlobalShaderProperty),
    DERUD_RT_ICALL("RenderTexture::get_active", RenderTexture_Get_Custom_PropActive),
    DERUD_RT_ICALL("RenderTexture::set_active", RenderTexture_Set_Custom_PropActive),
    DERUD_RT_ICALL("RenderTexture::get_enabled", RenderTexture_Get_Custom_PropEnabled),
    DERUD_RT_ICALL("RenderTexture::set_enabled", RenderTexture_Set_Custom_PropEnabled),
    DERUD_RT_ICALL("RenderTexture::Internal_GetTexelOffset", RenderTexture_CUSTOM_Internal_GetTexelOffset),
    DERUD_RT_ICALL("RenderTexture::SupportsStencil", RenderTexture_CUSTOM_SupportsStencil),
    DERUD_RT_ICALL("RenderBufferHelper::GetLoadAction", RenderBufferHelper_CUSTOM_GetLoadAction),
    DERUD_RT_ICALL("RenderBufferHelper::SetLoadAction", RenderBufferHelper_CUSTOM_SetLoadAction),
    DERUD_RT_ICALL("RenderBufferHelper::GetStoreAction", RenderBufferHelper_CUSTOM_GetStoreAction),
    DERUD_RT_ICALL("RenderBufferHelper::SetStoreAction", RenderBufferHelper_CUSTOM_SetStoreAction),
};

#undef DERUD_RT_ICALL

void RegisterRenderTextureBindings()
{
    for (const RenderTextureInternalCall& call : kRenderTextureInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructed during static initialization with the address of the function above. It stands after
// the table, and objects in one source file are initialized in order, so the table is ready first.
InternalCallRegistration sRenderTextureBindingsRegistration(&RegisterRenderTextureBindings);
}
