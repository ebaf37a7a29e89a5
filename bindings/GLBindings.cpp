#include "bindings/GLBindings.h"

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/DrawHelpers/MatrixStack.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsHelper/GraphicsHelper.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
const char* const kInvalidBeginMode = "Invalid mode for GL.Begin";

ChannelAssigns gCurrentPassChannels;
bool gHasCurrentPass = false;
int gCurrentPassShader = 0; // instance id of the shader whose pass gave the channels

void ForgetChannelsOfReleasedShader(Shader* shader)
{
    if (gHasCurrentPass && shader != nullptr && shader->GetInstanceID() == gCurrentPassShader)
        gHasCurrentPass = false;
}

// Every body needs the device; without one (no graphics start) the call does nothing.
GfxDevice* Device()
{
    return IsGfxDevice() ? &GetGfxDevice() : nullptr;
}

void Vertex3(float x, float y, float z)
{
    if (GfxDevice* device = Device())
        device->ImmediateVertex(x, y, z);
}

void Vertex(const Vector3f& v)
{
    Vertex3(v.x, v.y, v.z);
}

void Color(const ColorRGBAf& c)
{
    if (GfxDevice* device = Device())
        device->ImmediateColor(c.r, c.g, c.b, c.a);
}

void TexCoord3(float x, float y, float z)
{
    if (GfxDevice* device = Device())
        device->ImmediateTexCoordAll(x, y, z);
}

void TexCoord2(float x, float y)
{
    TexCoord3(x, y, 0.0f);
}

void TexCoord(const Vector3f& v)
{
    TexCoord3(v.x, v.y, v.z);
}

void MultiTexCoord3(int unit, float x, float y, float z)
{
    if (GfxDevice* device = Device())
        device->ImmediateTexCoord(unit, x, y, z);
}

void MultiTexCoord2(int unit, float x, float y)
{
    MultiTexCoord3(unit, x, y, 0.0f);
}

void MultiTexCoord(int unit, const Vector3f& v)
{
    MultiTexCoord3(unit, v.x, v.y, v.z);
}

// Script modes (lines 1, triangles 4, strip 5, quads 7) to device primitives.
bool PrimitiveForMode(int mode, GfxPrimitiveType& primitive)
{
    switch (mode)
    {
        case 1: primitive = kPrimitiveLines; return true;
        case 4: primitive = kPrimitiveTriangles; return true;
        case 5: primitive = kPrimitiveTriangleStrip; return true;
        case 7: primitive = kPrimitiveQuads; return true;
        default: return false;
    }
}

void Begin(int mode)
{
    GfxPrimitiveType primitive;
    if (!PrimitiveForMode(mode, primitive))
    {
        Scripting::RaiseMonoException("%s", kInvalidBeginMode);
        return;
    }
    if (GfxDevice* device = Device())
        device->ImmediateBegin(primitive, GetCurrentPassChannels());
}

void End()
{
    if (GfxDevice* device = Device())
        device->ImmediateEnd();
}

void LoadOrtho()
{
    if (GfxDevice* device = Device())
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, *device);
}

void LoadPixelMatrix()
{
    GfxDevice* device = Device();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    if (device != nullptr && camera != nullptr)
        ::LoadPixelMatrix(camera->GetCameraRect(), *device, true, true);
}

void LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    if (GfxDevice* device = Device())
        ::LoadPixelMatrix(Rectf(left, bottom, right - left, top - bottom), *device, true, true);
}

void Viewport(const Rectf& rect)
{
    if (Device() != nullptr)
        SetGLViewport(rect);
}

void LoadProjectionMatrix(const Matrix4x4f& m)
{
    if (GfxDevice* device = Device())
        device->SetProjectionMatrix(m);
}

void LoadIdentity()
{
    if (GfxDevice* device = Device())
        device->SetViewMatrix(Matrix4x4f::identity);
}

void GetModelview(Matrix4x4f& out)
{
    if (GfxDevice* device = Device())
        out = device->GetWorldViewMatrix();
}

void SetModelview(const Matrix4x4f& m)
{
    if (GfxDevice* device = Device())
        device->SetViewMatrix(m);
}

void MultMatrix(const Matrix4x4f& m)
{
    if (GfxDevice* device = Device())
        device->SetWorldMatrix(m);
}

void PushMatrix()
{
    if (GfxDevice* device = Device())
    {
        GetViewMatrixStack().Push(device->GetViewMatrix());
        GetWorldMatrixStack().Push(device->GetWorldMatrix());
        GetProjectionMatrixStack().Push(device->GetProjectionMatrix());
    }
}

// The stacks refuse to pop their bottom, so an unbalanced pop sets the last saved matrices again.
void PopMatrix()
{
    if (GfxDevice* device = Device())
    {
        GetWorldMatrixStack().Pop();
        GetViewMatrixStack().Pop();
        GetProjectionMatrixStack().Pop();
        device->SetViewMatrix(GetViewMatrixStack().GetMatrix());
        device->SetWorldMatrix(GetWorldMatrixStack().GetMatrix());
        device->SetProjectionMatrix(GetProjectionMatrixStack().GetMatrix());
    }
}

void GetGPUProjectionMatrix(const Matrix4x4f& projection, unsigned char renderIntoTexture, Matrix4x4f& out)
{
    out = projection;
    if (GfxDevice* device = Device())
    {
        const bool glConvention = GetGraphicsCaps().usesOpenGLConventions;
        device->CalculateDeviceProjectionMatrix(out, glConvention, renderIntoTexture != 0 && !glConvention);
    }
}

bool GetWireframe()
{
    GfxDevice* device = Device();
    return device != nullptr && device->GetWireframe();
}

void SetWireframe(unsigned char on)
{
    if (GfxDevice* device = Device())
        device->SetWireframe(on != 0);
}

bool GetSRGBWrite()
{
    GfxDevice* device = Device();
    return device != nullptr && device->GetSRGBWrite();
}

void SetSRGBWrite(unsigned char on)
{
    if (GfxDevice* device = Device())
        device->SetSRGBWrite(on != 0);
}

bool GetInvertCulling()
{
    GfxDevice* device = Device();
    return device != nullptr && device->GetUserBackfaceMode();
}

void SetInvertCulling(unsigned char on)
{
    if (GfxDevice* device = Device())
        device->SetUserBackfaceMode(on != 0);
}

void InternalClear(unsigned char clearDepth, unsigned char clearColor, const ColorRGBAf& color, float depth)
{
    GfxDevice* device = Device();
    if (device == nullptr)
        return;
    uint32_t flags = 0;
    if (clearColor)
        flags |= kGfxClearColor;
    if (clearDepth)
        flags |= kGfxClearDepthStencil;
    // A viewport smaller than the target is cleared by a quad where the device cannot clear parts.
    GraphicsHelper::Clear(flags, color, depth, 0, *g_SharedPassContext);
}

void ClearWithSkybox(unsigned char clearDepth, ReadOnlyScriptingObjectOfType<Camera> cameraObject)
{
    if (Device() != nullptr)
        ::ClearWithSkybox(clearDepth != 0, cameraObject.GetPtr());
}

// The matrices survive the device's reset. They are kept aside here rather than on the script's
// stacks: a script that has filled those would have the save refused and lose its own top level
// to the restore.
void InvalidateState()
{
    if (GfxDevice* device = Device())
    {
        const Matrix4x4f view = device->GetViewMatrix();
        const Matrix4x4f world = device->GetWorldMatrix();
        const Matrix4x4f projection = device->GetProjectionMatrix();
        device->InvalidateState();
        device->SetViewMatrix(view);
        device->SetWorldMatrix(world);
        device->SetProjectionMatrix(projection);
    }
}

void Flush()
{
    if (GfxDevice* device = Device())
        device->SubmitCommands();
}

void RenderTargetBarrier()
{
    if (GfxDevice* device = Device())
        device->RenderTargetBarrier();
}

// The registry's plug-ins get the event (none are registered in the player: nothing runs).
void IssuePluginEvent(int eventID)
{
    if (GfxDevice* device = Device())
        device->InsertCustomMarker(eventID);
}

// The device is not threaded here, so "this point of the command stream" is now.
void IssuePluginEventInternal(void* callback, int eventID)
{
    if (GfxDevice* device = Device())
        device->InsertCustomMarkerCallback(reinterpret_cast<DerudRenderingEvent>(callback), eventID);
}

#define DERUD_GL_ICALL(name, function) {"VuzerAroved.GL::" name, reinterpret_cast<const void*>(&function)}

struct GLInternalCall
{
    const char* name;
    const void* function;
};

const GLInternalCall kGLInternalCalls[] = {
    DERUD_GL_ICALL("Vertex3", Vertex3),
    DERUD_GL_ICALL("INTERNAL_CALL_Vertex", Vertex),
    DERUD_GL_ICALL("INTERNAL_CALL_Color", Color),
    DERUD_GL_ICALL("INTERNAL_CALL_TexCoord", TexCoord),
    DERUD_GL_ICALL("TexCoord2", TexCoord2),
    DERUD_GL_ICALL("TexCoord3", TexCoord3),
    DERUD_GL_ICALL("MultiTexCoord2", MultiTexCoord2),
    DERUD_GL_ICALL("MultiTexCoord3", MultiTexCoord3),
    DERUD_GL_ICALL("INTERNAL_CALL_MultiTexCoord", MultiTexCoord),
    DERUD_GL_ICALL("Begin", Begin),
    DERUD_GL_ICALL("End", End),
    DERUD_GL_ICALL("LoadOrtho", LoadOrtho),
    DERUD_GL_ICALL("LoadPixelMatrix", LoadPixelMatrix),
    DERUD_GL_ICALL("LoadPixelMatrixArgs", LoadPixelMatrixArgs),
    DERUD_GL_ICALL("INTERNAL_CALL_Viewport", Viewport),
    DERUD_GL_ICALL("INTERNAL_CALL_LoadProjectionMatrix", LoadProjectionMatrix),
    DERUD_GL_ICALL("LoadIdentity", LoadIdentity),
    DERUD_GL_ICALL("INTERNAL_get_modelview", GetModelview),
    DERUD_GL_ICALL("INTERNAL_set_modelview", SetModelview),
    DERUD_GL_ICALL("INTERNAL_CALL_MultMatrix", MultMatrix),
    DERUD_GL_ICALL("PushMatrix", PushMatrix),
    DERUD_GL_ICALL("PopMatrix", PopMatrix),
    DERUD_GL_ICALL("INTERNAL_CALL_GetGPUProjectionMatrix", GetGPUProjectionMatrix),
    DERUD_GL_ICALL("get_wireframe", GetWireframe),
    DERUD_GL_ICALL("set_wireframe", SetWireframe),
    DERUD_GL_ICALL("get_sRGBWrite", GetSRGBWrite),
    DERUD_GL_ICALL("set_sRGBWrite", SetSRGBWrite),
    DERUD_GL_ICALL("get_invertCulling", GetInvertCulling),
    DERUD_GL_ICALL("set_invertCulling", SetInvertCulling),
    DERUD_GL_ICALL("SetRevertBackfacing", SetInvertCulling),
    DERUD_GL_ICALL("INTERNAL_CALL_Internal_Clear", InternalClear),
    DERUD_GL_ICALL("ClearWithSkybox", ClearWithSkybox),
    DERUD_GL_ICALL("InvalidateState", InvalidateState),
    DERUD_GL_ICALL("RenderTargetBarrier", RenderTargetBarrier),
    DERUD_GL_ICALL("Flush", Flush),
    DERUD_GL_ICALL("IssuePluginEvent", IssuePluginEvent),
    DERUD_GL_ICALL("IssuePluginEventInternal", IssuePluginEventInternal),
};

#undef DERUD_GL_ICALL

void RegisterGLBindings()
{
    Shader::SetRuntimeFormReleased(&ForgetChannelsOfReleasedShader);
    for (const GLInternalCall& call : kGLInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sGLBindingsRegistration(&RegisterGLBindings);
}

void SetCurrentPassChannels(const ChannelAssigns* channels, const Shader* shader)
{
    gHasCurrentPass = channels != nullptr;
    gCurrentPassShader = channels != nullptr && shader != nullptr ? shader->GetInstanceID() : 0;
    if (channels != nullptr)
        gCurrentPassChannels = *channels;
}

const ChannelAssigns* GetCurrentPassChannels()
{
    return gHasCurrentPass ? &gCurrentPassChannels : nullptr;
}
