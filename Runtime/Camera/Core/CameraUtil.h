#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class GfxDevice;
class Camera;
class Texture;
struct ShaderPassContext;
namespace Derud
{
class Material;
}

// Camera utilities shared by every renderer that draws in pixels or full-screen. Main thread
// (they use the device), except the pure conversions and plane extraction, which any thread may
// call.

// x and y rounded to nearest (halves up), width and height from the rounded right and top edges.
// Edges that round below zero become 0, as a conversion to unsigned would give them.
// The right, up and back axes of the view of each cube face (+X, -X, +Y, -Y, +Z, -Z): a face
// looks along -back. Shared by the cube renders of cameras and of the ambient bake.
extern const Vector3f kCubemapOrthoBases[6][3];

// A render outside the player's frame is a frame of its own: begins one when the device is not
// inside a frame (began says so). False, with a frame begun here ended again, when the device
// state is not valid.
bool BeginFrameIfOutsideOne(GfxDevice& device, bool& began);

RectInt RectfToRectInt(const Rectf& r);

void CalcPixelMatrix(const Rectf& r, Matrix4x4f& out);
// Half-texel offsets for devices that need them; nothing otherwise.
void ApplyTexelOffsetsToPixelMatrix(bool invert, Matrix4x4f& m, bool backBuffer);
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setIdentityView, bool invert);
void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool noOffset, GfxDevice& device);
// Draws source over the whole active target through the material's first pass with source as
// its _MainTex (full-screen orthographic projection, identity view and world matrices); the
// material's _MainTex is cleared afterwards. Main thread.
void DrawFullScreenTexture(Texture& source, Derud::Material& material, ShaderPassContext& context);
void SetupPixelCorrectCoordinates();
void SetGLViewport(const Rectf& r);
inline Rectf ApplyViewportOffsetIfNeeded(GfxDevice&, const Rectf& rect) { return rect; }

// Screen point (pixels, origin bottom left, z the distance in front) of a world point; false and
// a zero point when the projection cannot place it.
bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& out);
bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& out);

// Left, right, bottom, top, near, far of a world-to-clip (or any) matrix: row 3 plus or minus
// rows 0, 1, 2, normals inwards and of unit length (a zero normal stays as it is).
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6]);
// The planes of the device's projection x view as derud_CameraWorldClipPlanes0..5.
void SetClippingPlaneShaderProps(GfxDevice& device);
// Script's GL.ClearWithSkybox: draws the camera's sky over the active target from the camera's
// point of view (its view and sky projection stay on the device), clearing depth and stencil
// first when asked. Without a camera or a sky material nothing is touched. Main thread.
void ClearWithSkybox(bool clearDepth, const Camera* camera);

// Saves the device's view, world and projection matrices; restores them (and the clip planes)
// when it goes out of scope.
class DeviceMVPMatricesState
{
public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};

class DeviceViewProjMatricesState
{
public:
    explicit DeviceViewProjMatricesState(GfxDevice& device);
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_Projection;
};
