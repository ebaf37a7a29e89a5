/*
 * Turns a sky material into an ambient probe by drawing it once for each cube face, reading the
 * pixels back and projecting them onto spherical harmonics. BakeAmbientProbe clears the result and
 * binds it to a face processor; CaptureSkyboxFaces owns the device work and calls that processor
 * after each face. The processor only adds, so the probe is complete once all six faces have gone
 * through. The capture itself knows nothing about probes and accepts any callback.
 */
#include "Runtime/GI/AmbientProbeBaker.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/Core/CameraScriptRenderState.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Skybox/Skybox.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material/Material.h"

// For example, cube face 4 (+Z) is the first in the box's order, so it maps to pass 0.
const int kCubeFaceToSixSidedPass[6] = {2, 3, 4, 5, 0, 1};

void ReadSkyFaceTexel(const uint8_t* row, int x, bool floats, float intensity, float out[3])
{
    if (floats)
    {
        // A linear project's float faces hold linear values: the intensity scales gamma ones.
        const bool linear = GetActiveColorSpace() == kLinearColorSpace;
        float argb[4];
        // Four floats a texel, alpha first, so red is at index 1. Copying avoids reading floats
        // through a byte pointer that may not be aligned for them.
        std::memcpy(argb, row + (size_t)x * 16, sizeof(argb));
        for (int k = 0; k < 3; ++k)
            out[k] = linear ? GammaToLinearSpace(intensity * LinearToGammaSpace(argb[k + 1])) : GammaToLinearSpace(intensity * argb[k + 1]);
        return;
    }
    // Four bytes a texel, alpha first: texel 2 has its colour in bytes 9 to 11. These are taken as
    // gamma values in either colour space.
    for (int k = 0; k < 3; ++k)
        out[k] = GammaToLinearSpace(intensity * (float)row[(size_t)x * 4 + 1 + k] / 255.0f);
}

// Const, yet it changes the probe, since target is a reference. The face index is not needed
// because the axes already say where the face points.
void CalculateAmbientFaceProcessor::operator()(const ImageReference& image, int /*face*/, const Vector3f& right, const Vector3f& up,
                                               const Vector3f& forward) const
{
    const TextureFormat format = image.GetFormat();
    const bool floats = format == kTexFormatARGBFloat;
    if ((format != kTexFormatARGB32 && !floats) || image.GetImageData() == nullptr)
        return;
    // The width serves for both directions, so faces must be square.
    const int w = image.GetWidth();
    // Sums in double: 16,384 texels a face would lose the small terms in float.
    double local[SphericalHarmonicsL2::kFloatCount] = {};
    double total = 0.0;
    float basis[SphericalHarmonicsL2::kCoeffCount];
    for (int y = 0; y < w; ++y)
    {
        const uint8_t* row = image.GetRowPtr(y);
        // Texel centres, not edges: with 128 texels v runs from -0.9921875 to 0.9921875.
        const float v = -1.0f + 1.0f / (float)w + (float)y * 2.0f / (float)w;
        for (int x = 0; x < w; ++x)
        {
            const float u = -1.0f + 1.0f / (float)w + (float)x * 2.0f / (float)w;
            const Vector3f n = Normalize(forward + u * right + v * up);
            // Texels near a corner cover less of the sphere: the weight is 4 at the centre and
            // about 0.77 at a corner. The factor 4 cancels out when the sum is divided by the
            // total below.
            const float weight = 4.0f / std::pow(1.0f + u * u + v * v, 1.5f);
            float c[3];
            ReadSkyFaceTexel(row, x, floats, intensity, c);
            SphericalHarmonicsL2::EvaluateBasis(n, basis);
            for (int channel = 0; channel < 3; ++channel)
                for (int k = 0; k < SphericalHarmonicsL2::kCoeffCount; ++k)
                    local[channel * SphericalHarmonicsL2::kCoeffCount + k] += (double)(weight * c[channel] * basis[k]);
            total += weight;
        }
    }
    // A zero-width image adds no weight, and the division below would have nothing to divide by.
    if (total <= 0.0)
        return;
    SphericalHarmonicsL2 faceProbe;
    for (int channel = 0; channel < 3; ++channel)
        for (int k = 0; k < SphericalHarmonicsL2::kCoeffCount; ++k)
            faceProbe.GetCoefficient(channel, k) =
                (float)local[channel * SphericalHarmonicsL2::kCoeffCount + k] * SphericalHarmonicsL2::kNormalizationConstants[k];
    // Scales the face's weights to add up to a sixth of the full sphere, about 2.094, so the six
    // faces together cover it exactly once whatever their resolution.
    const float kFourPi = 12.566371f;
    target.AddWeighted(faceProbe, (float)(kFourPi / total / 6.0));
}

namespace
{
// The sun's direction for the sky's shaders, without its colour: the bake sees the sky alone.
void SetupBakeSun(GfxDevice& device)
{
    // Kept when there are no settings, no sun or no transform, so the shaders still get a unit
    // vector.
    Vector3f direction(0, 0, -1);
    RenderSettings* settings = GetRenderSettingsPtr();
    if (Light* sun = settings != nullptr ? settings->GetSun() : nullptr)
        if (const Transform* transform = sun->GetGameObject().QueryComponent<Transform>())
            direction = transform->TransformDirection(Vector3f(0, 0, -1));
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    params.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(direction.x, direction.y, direction.z, 0.0f));
    params.SetVectorParam(kShaderVecLightColor0Forward, Vector4f(0, 0, 0, 0));
}
}

bool AmbientProbeBaker::BakeAmbientProbe(Derud::Material* skybox, SphericalHarmonicsL2& out, float intensity)
{
    // Needed because the processor adds to what is there; it also leaves a zero probe when the
    // capture fails.
    out.SetZero();
    const CalculateAmbientFaceProcessor processor{out, intensity};
    // The callback holds a copy of the processor, but the copied reference still leads to out.
    return CaptureSkyboxFaces(skybox, kAmbientProbeBakeSize, processor);
}

bool CaptureSkyboxFaces(Derud::Material* skybox, int size, const SkyFaceCallback& processor)
{
    if (skybox == nullptr || !IsGfxDevice() || !GetGraphicsCaps().hasRenderToTexture)
        return false;
    GfxDevice& device = GetGfxDevice();
    // Decides at the later exits whether EndFrame is called, so that a frame already open before
    // this call stays open.
    bool beganFrame = false;
    if (!BeginFrameIfOutsideOne(device, beganFrame))
        return false;

    RenderBufferManager& buffers = GetRenderBufferManager();
    RenderTexture* target = nullptr;
    TextureFormat readFormat = kTexFormatARGBFloat;
    if (GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf])
        target = buffers.GetTempBuffer(size, size, kDepthFormat16, kRTFormatARGBHalf, 0, kRTReadWriteDefault, 1);
    // Reached both when half-float targets are unsupported and when getting one failed. The read
    // format changes along with the target, as it later selects how texels are decoded.
    if (target == nullptr)
    {
        readFormat = kTexFormatARGB32;
        target = buffers.GetTempBuffer(size, size, kDepthFormat16, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    }
    if (target == nullptr)
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }

    // Taken before the temporary texture becomes active, so that Restore brings back the state
    // from before the capture.
    ScriptRenderState saved(device);
    Image image(size, size, readFormat);
    RenderTexture::SetActive(target);
    device.SetUserBackfaceMode(true);
    Matrix4x4f projection;
    // At 90 degrees and a square aspect the view spans exactly -1 to 1 at distance 1, which is the
    // range the processor assumes for u and v.
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device.SetProjectionMatrix(projection);
    SetupBakeSun(device);
    Matrix4x4f identity;
    identity.SetIdentity();
    const bool sixSided = skybox->GetPassCount() == 6;
    // The face processor takes row 0 as the face's -up edge, where bottom-left texture
    // coordinates put it; other devices' rows are turned.
    const bool flip = !GetGraphicsCaps().usesOpenGLConventions;
    for (int face = 0; face < 6; ++face)
    {
        const Vector3f& right = kCubemapOrthoBases[face][0];
        const Vector3f& up = kCubemapOrthoBases[face][1];
        const Vector3f& back = kCubemapOrthoBases[face][2];
        Matrix4x4f view;
        // The third axis points backwards, so the callback below gets its negation as forward.
        view.SetBasisTransposed(right, up, back);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(identity);
        // One target serves all six faces, so the previous face's colour and depth must go first.
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        if (sixSided)
            Skybox::RenderSingleFace(skybox, kCubeFaceToSixSidedPass[face]);
        else
            Skybox::RenderAllFaces(skybox);
        // The same image is refilled for each face; a callback that wants to keep pixels has to
        // copy them before it returns.
        device.ReadbackImage(image, 0, 0, size, size, 0, 0);
        if (flip)
            image.FlipImageY();
        processor(image, face, right, up, -back);
    }
    device.SetUserBackfaceMode(false);
    saved.Restore();
    // Handed back only after the state saved before it was made active has been restored.
    buffers.ReleaseTempBuffer(target);
    if (beganFrame)
        device.EndFrame();
    return true;
}
