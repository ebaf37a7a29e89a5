using System.Runtime.CompilerServices;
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

        // The clip of that instance id; null without a native call for id 0.
        public AnimationClip clip { get { return m_ClipInstanceID != 0 ? ClipInstanceToScriptingObject(m_ClipInstanceID) : null; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern AnimationClip ClipInstanceToScriptingObject(int instanceID);
    }
}
