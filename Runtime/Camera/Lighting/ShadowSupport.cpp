#include "Runtime/Camera/Lighting/ShadowSupport.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

bool CheckPlatformSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Only an OpenGL ES 2 device without shadow samplers cannot compare against a depth map.
    const bool samplesShadowMaps = !caps.isOpenGLES2 || caps.hasShadowSamplers;
    const bool rendersToCubemaps = caps.hasRenderToTexture && caps.maxCubeMapSize > 0;
    return caps.hasRenderToTexture && samplesShadowMaps && rendersToCubemaps && caps.npotRT > 0;
}
