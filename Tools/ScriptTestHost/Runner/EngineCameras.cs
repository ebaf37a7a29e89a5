using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for the camera suites: the headless 1024 x 768 screen cameras measure
    // their pixel rectangles against, stand-ins for the 3D and 2D ray-cast services (dimension 3
    // or 2) and a cull on request. Main thread only.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsureScreen();

        // The screen extent script code reads through Screen.width and Screen.height (the
        // screen seam the shell would fill); the first call installs it for the rest of the run.
        // The screen manager is made anew at the same size, as the shell's reports its surface.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetScreenSize(int width, int height);

        // The density script code reads through Screen.dpi (0 until set, as on a device that does
        // not say); 96 is a desktop screen's. Installs a platform that answers only the density.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetScreenDpi(float dpi);

        // Empties the list of meshes Graphics.DrawMesh queued for every camera, as the end of a
        // player frame does.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearQueuedMeshes();

        // Installs (true) or removes both stand-ins; either way targets and records are cleared.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InstallFakeRaycasts(bool install);

        // The stand-in hits the game object for rays whose origin x lies within 0.5 of originX,
        // when the cast's mask holds the object's layer. Targets are tried in the order added.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddRaycastTarget(int dimension, GameObject target, float originX);

        // What the stand-in saw: casts since installation, and the last cast's mask, distance,
        // direction length and (3D) trigger option.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int RaycastCount(int dimension);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LastRaycastMask(int dimension);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float LastRaycastDistance(int dimension);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float LastRaycastDirectionLength(int dimension);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LastRaycastQueryTrigger();

        // Culls the camera now (its OnPreCull message and Camera.onPreCull run).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CullCamera(Camera camera);

        // Enabled culling groups in the engine's manager.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CullingGroupCount();
    }
}
