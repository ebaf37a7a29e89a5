using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One tree on a terrain: the engine's own 40-byte record, passed to native code as it is.
    // The position is normalised to the terrain.
    [UsedByNativeCode]
    [StructLayout(LayoutKind.Sequential)]
    public struct TreeInstance
    {
        public Vector3 position;
        public float widthScale;
        public float heightScale;
        public float rotation;
        public Color32 color;
        public Color32 lightmapColor;
        // The tree prototype.
        public int index;
        // The squared distance to the camera, written by the engine's tree renderer while it draws.
        public float sqrDistanceToCamera;
    }
}
