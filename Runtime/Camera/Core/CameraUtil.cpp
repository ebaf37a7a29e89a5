/*
 * Helpers between camera math and the graphics device: rounding rectangles to pixels, loading
 * pixel and full-screen projections, converting points between world and screen, and deriving clip
 * planes. The loading functions change device matrices and leave them changed; the two state
 * classes at the end put them back when they go out of scope. Shaders read clip planes derived
 * from the view and projection, so code that changes those for world drawing calls
 * SetClippingPlaneShaderProps afterwards. BeginFrameIfOutsideOne lets a render run inside or
 * outside an open frame.
 */
#include "Runtime/Camera/Core/CameraUtil.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/SkyboxInterface.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// A rectangle of NaN or of a size past int (a camera read with no screen, a degenerate
// viewport) gives 0 rather than the undefined result of converting it.
constexpr float kIntLimit = 2147483520.0f;  // the largest float below 2^31

// The unsigned conversion of an edge: what truncation to unsigned means for a negative value.
int TruncateEdge(float v)
{
    // Written as a negated comparison so that NaN, which fails every comparison, gives 0 as
    // negatives do.
    if (!(v > 0.0f))
        return 0;
    return v >= kIntLimit ? (int)kIntLimit : (int)v;
}

int RoundDown(float v)
{
    if (std::isnan(v))
        return 0;
    v = std::clamp(v, -kIntLimit, kIntLimit);
    // Truncation rounds towards zero; for a negative sum go down instead.
    return v >= 0.0f ? (int)v : (int)(v - 0.99999994f);
}

bool IsBackBufferActive(GfxDevice& device)
{
    // No valid colour surface counts as the back buffer.
    const RenderSurfaceHandle color = device.GetActiveRenderColorSurface(0);
    return !color.IsValid() || color->backBuffer != 0;
}
}

// Rounds the edges and takes the size from them, so rectangles that touch still touch in pixels.
// With x 10.4 and width 20.3 the edges become 10 and 31, so the width is 21 rather than 20, and a
// neighbour starting at 30.7 begins at 31.
RectInt RectfToRectInt(const Rectf& r)
{
    RectInt out;
    out.x = RoundDown(r.x + 0.5f);
    out.y = RoundDown(r.y + 0.5f);
    out.width = TruncateEdge(r.x + r.width + 0.5f) - out.x;
    out.height = TruncateEdge(r.y + r.height + 0.5f) - out.y;
    return out;
}

// One unit is one pixel: for a rectangle of 800 by 600 at the origin, x 400 lands at clip 0.
void CalcPixelMatrix(const Rectf& r, Matrix4x4f& out)
{
    out.SetOrtho(r.x, r.x + r.width, r.y, r.y + r.height, -1.0f, 100.0f);
}

void ApplyTexelOffsetsToPixelMatrix(bool invert, Matrix4x4f& m, bool backBuffer)
{
    if (!GetGraphicsCaps().usesHalfTexelOffset)
        return;
    // The vertical shift changes sign between back buffer and texture, and invert flips it once
    // more, so the two together cancel out. The horizontal shift is the same in all cases.
    float o = backBuffer ? -0.5f : 0.5f;
    if (invert)
        o = -o;
    // m[0] is clip units per pixel and m[12] the x translation, so this moves everything by half a
    // pixel: at width 800, m[0] is 0.0025 and the shift 0.00125.
    m[12] -= 0.5f * m[0];
    m[13] -= o * m[5];
}

// The offset depends on the colour surface active now, so set the render target before calling
// this.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setIdentityView, bool invert)
{
    Matrix4x4f m;
    CalcPixelMatrix(rect, m);
    ApplyTexelOffsetsToPixelMatrix(invert, m, IsBackBufferActive(device));
    device.SetProjectionMatrix(m);
    if (setIdentityView)
        device.SetViewMatrix(Matrix4x4f::identity);
}

// Leaves its own projection, view and world matrices on the device; a caller that needs the
// earlier ones must save them around the call.
void DrawFullScreenTexture(Texture& source, Derud::Material& material, ShaderPassContext& context)
{
    DuvoraDod::FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material.SetTexture(mainTex, &source);
    GfxDevice& device = GetGfxDevice();
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // The texture has to be set before the pass is applied. A null result means there is nothing
    // to draw with, and the quad is skipped.
    if (const ChannelAssigns* channels = material.SetPassSlow(0, context, 0))
    {
        device.ImmediateBegin(kPrimitiveQuads, channels);
        // The corners double as texture coordinates: the projection loaded above maps 0 to 1 onto
        // the whole viewport.
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& c : corners)
        {
            device.ImmediateTexCoordAll(c[0], c[1], 0);
            device.ImmediateVertex(c[0], c[1], 0);
        }
        device.ImmediateEnd();
    }
    // Cleared on both paths, so the material does not go on naming a source that may be gone
    // later.
    material.SetTexture(mainTex, nullptr);
}

void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool noOffset, GfxDevice& device)
{
    float ox = 0.0f, oy = 0.0f;
    if (GetGraphicsCaps().usesHalfTexelOffset && !noOffset)
    {
        const RectInt viewport = device.GetViewport();
        // Half a pixel in a space one unit wide: 0.5 / 800 is 0.000625. An empty viewport gives 0
        // instead of a division by zero. The viewport must already be the one drawn into.
        ox = viewport.width != 0 ? 0.5f / (float)viewport.width : 0.0f;
        oy = viewport.height != 0 ? 0.5f / (float)viewport.height : 0.0f;
        if (IsBackBufferActive(device))
            oy = -oy;
    }
    Matrix4x4f m;
    m.SetOrtho(ox, ox + 1.0f, oy, oy + 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(m);
    device.SetViewMatrix(Matrix4x4f::identity);
}

// Sets viewport, projection and view for the whole screen but leaves the world matrix as it was.
void SetupPixelCorrectCoordinates()
{
    ScreenManager* screen = GetScreenManagerPtr();
    const float width = screen != nullptr ? (float)screen->GetWidth() : 0.0f;
    const float height = screen != nullptr ? (float)screen->GetHeight() : 0.0f;
    const Rectf rect(0.0f, 0.0f, width, height);
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectfToRectInt(rect));
    LoadPixelMatrix(rect, device, true, false);
}

void SetGLViewport(const Rectf& r)
{
    GetGfxDevice().SetViewport(RectfToRectInt(r));
}

// Gives pixels in x and y, and in z the distance along the view direction. The result only says
// whether the division by w was possible: a point behind a perspective camera still returns true,
// with a negative z.
bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& out)
{
    const Vector4f c = worldToClip.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
    if (std::fabs(c.w) <= 0.0000001f)
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f z = cameraToWorld.GetAxisZ();
    // Clip -1 to 1 becomes the viewport's span: clip 0.5 in a viewport at 0 of width 800 gives 1.5
    // * 800 * 0.5 = 600.
    out.x = (float)viewport.x + (c.x / c.w + 1.0f) * (float)viewport.width * 0.5f;
    out.y = (float)viewport.y + (c.y / c.w + 1.0f) * (float)viewport.height * 0.5f;
    // The camera looks down its negative z axis, hence the minus.
    out.z = -Dot(p - position, z);
    return true;
}

// The inverse of CameraProject, with p.z as the wanted distance from the camera. The viewport's
// width and height are divisors, so both must be nonzero.
bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& out)
{
    // The depth 0.95 only picks some point on the pixel's line of sight; the end of the function
    // moves it to the distance asked for.
    const Vector4f clip(2.0f * (p.x - (float)viewport.x) / (float)viewport.width - 1.0f,
                        2.0f * (p.y - (float)viewport.y) / (float)viewport.height - 1.0f, 0.95f, 1.0f);
    const Vector4f v = clipToWorld.MultiplyVector4(clip);
    if (std::fabs(v.w) <= 0.0000001f)
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    const Vector3f q(v.x / v.w, v.y / v.w, v.z / v.w);
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f z = cameraToWorld.GetAxisZ();
    const float d = -Dot(q - position, z);
    // A point in the camera's own plane gives no distance to scale by.
    if (std::fabs(d) < 0.000001f)
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    // A last row of 0, 0, 0, 1 means no perspective division, so lines of sight run parallel.
    const bool orthographic = clipToWorld[3] == 0.0f && clipToWorld[7] == 0.0f && clipToWorld[11] == 0.0f &&
                              clipToWorld[15] == 1.0f;
    // With the found point at distance 50 and 10 wanted, the orthographic case steps 40 back along
    // z, while the perspective case scales the offset from the camera by 10 / 50.
    if (orthographic)
        out = q + (d - p.z) * z;
    else
        out = position + (q - position) * (p.z / d);
    return true;
}

// A point is inside when each clip coordinate lies between -w and w, so -w <= x becomes (r3 + r0)
// dot p >= 0. The planes come in pairs for x, y and z, with normals pointing inwards, and dividing
// by the normal's length makes the results true distances.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    const Vector4f r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    const Vector4f rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f normal(rows[i].x, rows[i].y, rows[i].z);
        // A zero normal stays as it is rather than becoming NaN.
        const float length = Magnitude(normal);
        const float inverse = length > 0.0f ? 1.0f / length : 1.0f;
        planes[i] = Plane(normal * inverse, rows[i].w * inverse);
    }
}

// Reads the view and projection from the device, so call it after both are set; earlier, shaders
// would get planes of the old view.
void SetClippingPlaneShaderProps(GfxDevice& device)
{
    Plane planes[6];
    ExtractProjectionPlanes(device.GetDeviceProjectionMatrix() * device.GetViewMatrix(), planes);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < 6; ++i)
        values.SetVectorParam(kShaderVecCameraWorldClipPlanes0 + i,
                              Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance));
}

void ClearWithSkybox(bool clearDepth, const Camera* camera)
{
    // Without a camera or a skybox material nothing is cleared, depth included, even when
    // clearDepth is set.
    Derud::Material* material = camera != nullptr ? GetCameraSkyboxMaterial(*camera) : nullptr;
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection;
    camera->GetSkyboxProjectionMatrix(camera->GetNear(), projection);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    SetClippingPlaneShaderProps(device);
    // Only depth and stencil are named, so the colour passed here is not written; the skybox
    // covers the colour.
    if (clearDepth)
        device.Clear(kGfxClearDepthStencil, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    RenderSkyboxMaterial(material, *camera);
}

DeviceMVPMatricesState::DeviceMVPMatricesState(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

DeviceMVPMatricesState::~DeviceMVPMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    // Last, since the planes are worked out from the matrices just put back.
    SetClippingPlaneShaderProps(m_Device);
}

// Leaves the world matrix out, so changes to it outlast this object.
DeviceViewProjMatricesState::DeviceViewProjMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    SetClippingPlaneShaderProps(m_Device);
}

// On true, began tells the caller whether it owes an EndFrame. On false it owes nothing: a frame
// opened here has been closed again and began is false.
bool BeginFrameIfOutsideOne(GfxDevice& device, bool& began)
{
    began = !device.IsInsideFrame();
    if (began)
        device.BeginFrame();
    // Asked after BeginFrame, so the answer covers what beginning the frame did to the device.
    if (device.IsValidState())
        return true;
    if (began)
        device.EndFrame();
    began = false;
    return false;
}
