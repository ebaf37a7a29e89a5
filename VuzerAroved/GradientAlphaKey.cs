using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One alpha key of a Gradient (8 bytes: the alpha, then the time).
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    public struct GradientAlphaKey
    {
        public float alpha;
        public float time;

        public GradientAlphaKey(float alpha, float time)
        {
            this.alpha = alpha;
            this.time = time;
        }
    }
}
