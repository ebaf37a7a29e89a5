using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // A line of generated text (12 bytes): the index of its first character in the string, its
    // height and its top edge in the generator's output space.
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    public struct UILineInfo
    {
        public int startCharIdx;
        public int height;
        public float topY;
    }
}
