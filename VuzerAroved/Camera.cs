using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A camera: the script face of the engine's camera component. Every property lives in the
    // engine object; members on a camera whose engine object is gone raise NullReferenceException.
    //
    // The engine calls the three Fire methods on the main thread around each camera's culling and
    // rendering (right after the OnPreCull, OnPreRender and OnPostRender messages); they raise
    // the static events below. Main thread only.
    public sealed class Camera : Behaviour
    {
        public delegate void CameraCallback(Camera cam);

        // Assigned by script code (combined, removed or replaced); null when no handler is set.
        // Nothing in the engine clears them.
        public static CameraCallback onPreCull;
        public static CameraCallback onPreRender;
        public static CameraCallback onPostRender;

        // ---- projection and clip planes -------------------------------------------------------

        public extern float fieldOfView
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float nearClipPlane
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float farClipPlane
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The old names reach exactly the internal calls of the new ones.
        [Obsolete("use Camera.fieldOfView instead.")]
        public float fov { get { return fieldOfView; } set { fieldOfView = value; } }

        [Obsolete("use Camera.nearClipPlane instead.")]
        public float near { get { return nearClipPlane; } set { nearClipPlane = value; } }

        [Obsolete("use Camera.farClipPlane instead.")]
        public float far { get { return farClipPlane; } set { farClipPlane = value; } }

        public extern RenderingPath renderingPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The path the camera will really use.
        public extern RenderingPath actualRenderingPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Reads whether the camera will really render in HDR, not the stored request.
        public extern bool hdr
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float orthographicSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Declared again on ReflectionProbe: each class binds its own native calls, and the API
        // gives the classes no common base for these members.
        public extern bool orthographic
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Rendering.OpaqueSortMode opaqueSortMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern TransparencySortMode transparencySortMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float aspect
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int cullingMask
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The layers whose objects receive mouse events through this camera.
        public extern int eventMask
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Color backgroundColor
        {
            get { Color value; INTERNAL_get_backgroundColor(out value); return value; }
            set { INTERNAL_set_backgroundColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_backgroundColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_backgroundColor(ref Color value);

        // ---- viewport --------------------------------------------------------------------------

        // The normalised viewport (0..1 of the target).
        public Rect rect
        {
            get { Rect value; INTERNAL_get_rect(out value); return value; }
            set { INTERNAL_set_rect(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_rect(out Rect value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_rect(ref Rect value);

        // The viewport in pixels of the target.
        public Rect pixelRect
        {
            get { Rect value; INTERNAL_get_pixelRect(out value); return value; }
            set { INTERNAL_set_pixelRect(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_pixelRect(out Rect value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_pixelRect(ref Rect value);

        // The render texture the camera draws into; null for the screen.
        public extern RenderTexture targetTexture
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public void SetTargetBuffers(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
        {
            SetTargetBuffersImpl(ref colorBuffer, ref depthBuffer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetTargetBuffersImpl(ref RenderBuffer color, ref RenderBuffer depth);

        // 1 to 8 colour buffers; the array is passed as it is.
        public void SetTargetBuffers(RenderBuffer[] colorBuffer, RenderBuffer depthBuffer)
        {
            SetTargetBuffersMRTImpl(colorBuffer, ref depthBuffer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetTargetBuffersMRTImpl(RenderBuffer[] color, ref RenderBuffer depth);

        // A script render with every object drawn through the shader's sub-shader whose tag value
        // matches the object's (every object through the first sub-shader for an empty tag); the
        // pre-render, post-render and GUI-layer callbacks are skipped.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RenderWithShader(Shader shader, string replacementTag);

        // The same replacement for the camera's own renders from now on.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetReplacementShader(Shader shader, string replacementTag);

        public void ResetReplacementShader() { INTERNAL_CALL_ResetReplacementShader(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ResetReplacementShader(Camera self);

        // All six faces (mask 63), or the faces whose bits 0 to 5 are set; a cube map's faces are
        // read back into its pixels.
        public bool RenderToCubemap(Cubemap cubemap)
        {
            return Internal_RenderToCubemapTexture(cubemap, 63);
        }

        public bool RenderToCubemap(Cubemap cubemap, int faceMask)
        {
            return Internal_RenderToCubemapTexture(cubemap, faceMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool Internal_RenderToCubemapTexture(Cubemap cubemap, int faceMask);

        public bool RenderToCubemap(RenderTexture rt)
        {
            return Internal_RenderToCubemapRT(rt, 63);
        }

        public bool RenderToCubemap(RenderTexture rt, int faceMask)
        {
            return Internal_RenderToCubemapRT(rt, faceMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool Internal_RenderToCubemapRT(RenderTexture rt, int faceMask);

        public extern int pixelWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int pixelHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern CameraClearFlags clearFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int targetDisplay
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Vector3 velocity
        {
            get { Vector3 value; INTERNAL_get_velocity(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_velocity(out Vector3 value);

        // ---- matrices ----------------------------------------------------------------------------

        public Matrix4x4 cameraToWorldMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_cameraToWorldMatrix(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_cameraToWorldMatrix(out Matrix4x4 value);

        // Setting it makes the matrix explicit: the camera stops deriving it from its transform
        // until ResetWorldToCameraMatrix.
        public Matrix4x4 worldToCameraMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_worldToCameraMatrix(out value); return value; }
            set { INTERNAL_set_worldToCameraMatrix(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_worldToCameraMatrix(out Matrix4x4 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_worldToCameraMatrix(ref Matrix4x4 value);

        public Matrix4x4 projectionMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_projectionMatrix(out value); return value; }
            set { INTERNAL_set_projectionMatrix(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_projectionMatrix(out Matrix4x4 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_projectionMatrix(ref Matrix4x4 value);

        public void ResetWorldToCameraMatrix() { INTERNAL_CALL_ResetWorldToCameraMatrix(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ResetWorldToCameraMatrix(Camera self);

        public void ResetProjectionMatrix() { INTERNAL_CALL_ResetProjectionMatrix(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ResetProjectionMatrix(Camera self);

        public void ResetAspect() { INTERNAL_CALL_ResetAspect(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ResetAspect(Camera self);

        public void ResetFieldOfView() { INTERNAL_CALL_ResetFieldOfView(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ResetFieldOfView(Camera self);

        // The projection with its near plane replaced by the clip plane (camera space); the
        // camera itself is not changed.
        public Matrix4x4 CalculateObliqueMatrix(Vector4 clipPlane)
        {
            Matrix4x4 result;
            INTERNAL_CALL_CalculateObliqueMatrix(this, ref clipPlane, out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CalculateObliqueMatrix(Camera self, ref Vector4 clipPlane, out Matrix4x4 value);

        // ---- stereo ------------------------------------------------------------------------------

        public extern bool stereoEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern float stereoSeparation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float stereoConvergence
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern CameraType cameraType
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool stereoMirrorMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public void SetStereoViewMatrices(Matrix4x4 leftMatrix, Matrix4x4 rightMatrix)
        {
            INTERNAL_CALL_SetStereoViewMatrices(this, ref leftMatrix, ref rightMatrix);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetStereoViewMatrices(Camera self, ref Matrix4x4 leftMatrix, ref Matrix4x4 rightMatrix);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ResetStereoViewMatrices();

        public void SetStereoProjectionMatrices(Matrix4x4 leftMatrix, Matrix4x4 rightMatrix)
        {
            INTERNAL_CALL_SetStereoProjectionMatrices(this, ref leftMatrix, ref rightMatrix);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetStereoProjectionMatrices(Camera self, ref Matrix4x4 leftMatrix, ref Matrix4x4 rightMatrix);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ResetStereoProjectionMatrices();

        // ---- culling ------------------------------------------------------------------------------

        public extern bool useOcclusionCulling
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // One distance per layer (0: the far plane); exactly 32 floats, else an exception.
        public extern float[] layerCullDistances
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool layerCullSpherical
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern DepthTextureMode depthTextureMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool clearStencilAfterLightingPass
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Command buffers run at the camera's events, in the order they were added.
        public extern int commandBufferCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddCommandBuffer(Rendering.CameraEvent evt, Rendering.CommandBuffer buffer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RemoveCommandBuffer(Rendering.CameraEvent evt, Rendering.CommandBuffer buffer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RemoveCommandBuffers(Rendering.CameraEvent evt);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RemoveAllCommandBuffers();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Rendering.CommandBuffer[] GetCommandBuffers(Rendering.CameraEvent evt);

        // The engine always answers true.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsFiltered(GameObject go);

        // ---- conversions -------------------------------------------------------------------------

        public Vector3 WorldToScreenPoint(Vector3 position)
        {
            Vector3 value;
            INTERNAL_CALL_WorldToScreenPoint(this, ref position, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_WorldToScreenPoint(Camera self, ref Vector3 position, out Vector3 value);

        public Vector3 WorldToViewportPoint(Vector3 position)
        {
            Vector3 value;
            INTERNAL_CALL_WorldToViewportPoint(this, ref position, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_WorldToViewportPoint(Camera self, ref Vector3 position, out Vector3 value);

        public Vector3 ViewportToWorldPoint(Vector3 position)
        {
            Vector3 value;
            INTERNAL_CALL_ViewportToWorldPoint(this, ref position, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ViewportToWorldPoint(Camera self, ref Vector3 position, out Vector3 value);

        public Vector3 ScreenToWorldPoint(Vector3 position)
        {
            Vector3 value;
            INTERNAL_CALL_ScreenToWorldPoint(this, ref position, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ScreenToWorldPoint(Camera self, ref Vector3 position, out Vector3 value);

        public Vector3 ScreenToViewportPoint(Vector3 position)
        {
            Vector3 value;
            INTERNAL_CALL_ScreenToViewportPoint(this, ref position, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ScreenToViewportPoint(Camera self, ref Vector3 position, out Vector3 value);

        public Vector3 ViewportToScreenPoint(Vector3 position)
        {
            Vector3 value;
            INTERNAL_CALL_ViewportToScreenPoint(this, ref position, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ViewportToScreenPoint(Camera self, ref Vector3 position, out Vector3 value);

        // Only x and y of the point are used.
        public Ray ViewportPointToRay(Vector3 position)
        {
            Ray value;
            INTERNAL_CALL_ViewportPointToRay(this, ref position, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ViewportPointToRay(Camera self, ref Vector3 position, out Ray value);

        public Ray ScreenPointToRay(Vector3 position)
        {
            Ray value;
            INTERNAL_CALL_ScreenPointToRay(this, ref position, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ScreenPointToRay(Camera self, ref Vector3 position, out Ray value);

        // ---- camera lists -------------------------------------------------------------------------

        // The first enabled camera of a game object tagged "MainCamera", or null.
        public static extern Camera main
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The camera rendering now (or last set up), or null.
        public static extern Camera current
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // A new array on every read: on-screen cameras, then off-screen ones, each by depth.
        public static extern Camera[] allCameras
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern int allCamerasCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Fills the caller's array in the order of allCameras (null after the last camera) and
        // returns the number written; an array shorter than allCamerasCount raises.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetAllCameras(Camera[] cameras);

        // The layer preview renders use.
        public static extern int PreviewCullingLayer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // ---- rendering ----------------------------------------------------------------------------

        // Culls and renders once now, outside the frame's camera loop (also a disabled camera),
        // with the render state saved before and restored after.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Render();

        // The same without saving and restoring the render state.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RenderDontRestore();

        // Makes the camera current and sets up its target, viewport and matrices; null targets
        // the screen with no current camera.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetupCurrent(Camera cur);

        // Takes the other camera's pose, layer and settings; null logs an error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CopyFrom(Camera other);

        // The camera's HDR warnings (none on this device).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string[] GetHDRWarnings();

        // ---- mouse events ---------------------------------------------------------------------------

        // The object under the pointer ray in the camera's culling and event masks (never layer
        // 2); layerMask is not consulted. Null without physics, for a distance of 0 or a zero
        // direction.
        public GameObject RaycastTry(Ray ray, float distance, int layerMask)
        {
            return RaycastTry(ray, distance, layerMask, QueryTriggerInteraction.UseGlobal);
        }

        public GameObject RaycastTry(Ray ray, float distance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_RaycastTry(this, ref ray, distance, layerMask, queryTriggerInteraction);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GameObject INTERNAL_CALL_RaycastTry(Camera self, ref Ray ray, float distance, int layerMask, QueryTriggerInteraction queryTriggerInteraction);

        public GameObject RaycastTry2D(Ray ray, float distance, int layerMask)
        {
            return INTERNAL_CALL_RaycastTry2D(this, ref ray, distance, layerMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GameObject INTERNAL_CALL_RaycastTry2D(Camera self, ref Ray ray, float distance, int layerMask);

        // ---- camera events ----------------------------------------------------------------------------

        // Each reads its field once, so handlers added or removed while the event runs take
        // effect at the next event. A handler that throws stops the event; the exception leaves
        // the method and the engine logs it at its call boundary.
        [RequiredByNativeCode]
        static void FireOnPreCull(Camera cam)
        {
            CameraCallback callback = onPreCull;
            if (callback != null)
                callback(cam);
        }

        [RequiredByNativeCode]
        static void FireOnPreRender(Camera cam)
        {
            CameraCallback callback = onPreRender;
            if (callback != null)
                callback(cam);
        }

        [RequiredByNativeCode]
        static void FireOnPostRender(Camera cam)
        {
            CameraCallback callback = onPostRender;
            if (callback != null)
                callback(cam);
        }

        public void OnlyUsedForTesting1()
        {
        }

        public void OnlyUsedForTesting2()
        {
        }
    }
}
