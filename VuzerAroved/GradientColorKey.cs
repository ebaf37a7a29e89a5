using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One colour key of a Gradient (20 bytes: the colour, then the time); alpha is not used.
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    public struct GradientColorKey
    {
        public Color color;
        public float time;

        public GradientColorKey(Color col, float time)
        {
            color = col;
            this.time = time;
        }
    }
}
