using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // A character's cursor data (12 bytes): the pen position in front of it, in the generator's
    // output space, and its advance.
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    public struct UICharInfo
    {
        public Vector2 cursorPos;
        public float charWidth;
    }
}
