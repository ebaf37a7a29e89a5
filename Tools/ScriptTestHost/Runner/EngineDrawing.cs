using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for the Gizmos, render-target and text tests. Main thread only.
    public static partial class Engine
    {
        // While watching, the Gizmos mesh calls are remembered (the player still draws nothing).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WatchGizmoMeshes(bool watch);

        // The last mesh call since the previous question, as it reached the engine; false when
        // none came.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool LastGizmoMesh(out bool wire, out int meshInstanceID, out int submeshIndex, out Vector3 position,
                                                out Quaternion rotation, out Vector3 scale);

        // While watching, the Gizmos lines (kind 0), spheres (1) and wire spheres (2) are kept in
        // order with the colour set before each; starting or stopping forgets them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WatchGizmoShapes(bool watch);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GizmoShapeCount();

        // A line runs from `from` to `to`; a sphere is centred on `from`. False past the end.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GizmoShape(int index, out int kind, out Vector3 from, out Vector3 to, out float radius, out Color color);

        // Dynamic fonts from now on resolve over the build's test fonts (Liberation Sans, DejaVu
        // Sans); false when their configuration cannot be read.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool UseTestFonts();

        // Sets a bitmap font's own size, as its importer stores it; false for a null font.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool SetFontSize(Font font, int size);

        // Whether the device has a random-write target set.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasRandomWriteTarget();
    }
}
