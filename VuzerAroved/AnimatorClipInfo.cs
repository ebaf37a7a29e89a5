using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One clip of an animator layer as native code fills it (8 bytes, this field order).
    [UsedByNativeCode]
    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorClipInfo
    {
        int m_ClipInstanceID;
        float m_Weight;

        public float weight { get { return m_Weight; } }
    }
}
