// The camera's depth textures: the scene's depth ("Camera DepthTexture", drawn with the opaque
// objects' shadow-caster passes) and its depth and view normals ("Camera DepthNormalsTexture",
// drawn through the built-in depth-normals shader by "RenderType"). Each is a temporary texture
// of the camera's size, published to shaders as _CameraDepthTexture / _CameraDepthNormalsTexture
// for the rest of the render and given back to the pool after it (CleanupDepthTextures).
// Main thread, inside Camera::Render.

#include "Runtime/Camera/Core/Camera.h"

#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/RenderLoopInterface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"

const char* const kCameraDepthNormalsShaderName = "Hidden/Camera-DepthNormalTexture";

namespace
{
// A temporary texture of the camera's size, named, point-filtered, active and cleared.
RenderTexture* BeginDepthTarget(DepthBufferFormat depth, RenderTextureFormat format, const char* name,
                                const ColorRGBAf& clearColor)
{
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(-1, -1, depth, format, 0, kRTReadWriteLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(kTexFilterNearest);
    RenderTexture::SetActive(texture);
    GetGfxDevice().Clear(kGfxClearAll, clearColor, 1.0f, 0);
    return texture;
}

void PublishTexture(ShaderPassContext& context, RenderTexture& texture, DuvoraDod::FastPropertyName current,
                    DuvoraDod::FastPropertyName last)
{
    ShaderTextureInfo info;
    FillShaderTextureInfo(texture, info);
    context.properties.SetTexture(current, &info);
    context.properties.SetTexture(last, &info);
}
}

Shader* GetCameraDepthNormalsTextureShader()
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kCameraDepthNormalsShaderName) : nullptr;
    return shader != nullptr && shader->IsSupported() ? shader : nullptr;
}

void Camera::RenderDepthTexture(CullResults& results, ShaderPassContext& context)
{
    if (m_DepthTexture != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(m_DepthTexture);
    m_DepthTexture = nullptr;
    RenderTexture* texture =
        BeginDepthTarget(kDepthFormat24, kRTFormatDepth, "Camera DepthTexture", ColorRGBAf(1, 1, 1, 1));
    if (texture == nullptr)
        return;
    m_DepthTexture = texture;
    SetupRender(context, ExtractCameraRenderingParams(), 0);
    if (IVRDevice* vr = GetIVRDevice())
        vr->RenderOcclusionMesh();
    ExecuteCameraCommandBuffers(*this, kCameraEventBeforeDepthTexture, context);
    RenderSceneDepthPass(results.nodes, results.shaderReplaceData, false, context);
    GetGfxDevice().SetBackfaceMode(false);
    PublishTexture(context, *texture, kSLPropCameraDepthTexture, kSLPropLastCameraDepthTexture);
    ExecuteCameraCommandBuffers(*this, kCameraEventAfterDepthTexture, context);
}

void Camera::RenderDepthNormalsTexture(CullResults& results, ShaderPassContext& context)
{
    Shader* shader = GetCameraDepthNormalsTextureShader();
    if (shader == nullptr)
        return;
    if (m_DepthNormalsTexture != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(m_DepthNormalsTexture);
    m_DepthNormalsTexture = nullptr;
    // Cleared to a normal facing the camera at the far plane.
    RenderTexture* texture = BeginDepthTarget(kDepthFormat16, kRTFormatARGB32, "Camera DepthNormalsTexture",
                                              ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f));
    if (texture == nullptr)
        return;
    m_DepthNormalsTexture = texture;
    SetupRender(context, ExtractCameraRenderingParams(), 0);
    ExecuteCameraCommandBuffers(*this, kCameraEventBeforeDepthNormalsTexture, context);
    RenderSceneShaderReplacement(results.nodes, shader, "RenderType", context);
    GetGfxDevice().SetBackfaceMode(false);
    PublishTexture(context, *texture, kSLPropCameraDepthNormalsTexture, kSLPropLastCameraDepthNormalsTexture);
    ExecuteCameraCommandBuffers(*this, kCameraEventAfterDepthNormalsTexture, context);
}
