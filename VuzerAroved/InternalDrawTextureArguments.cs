using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // What Graphics.DrawTexture hands the engine, by reference. The two references are
    // pointer-sized here: the engine reads them at the offsets the runtime gives their fields.
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    internal struct InternalDrawTextureArguments
    {
        public Rect screenRect;
        public Texture texture;
        public Rect sourceRect;
        public int leftBorder;
        public int rightBorder;
        public int topBorder;
        public int bottomBorder;
        public Color32 color;
        public Material material;
    }
}
