using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // A colour gradient of up to eight colour keys and eight alpha keys. The native gradient is
    // created by Init and freed by the finaliser; m_Ptr (the only field) holds its address.
    // Times and channels are stored with 16-bit and 8-bit precision, so keys read back quantised.
    [StructLayout(LayoutKind.Sequential)]
    [RequiredByNativeCode]
    public sealed class Gradient
    {
        internal IntPtr m_Ptr;

        public Gradient()
        {
            Init();
        }

        ~Gradient()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();

        public Color Evaluate(float time)
        {
            Color value;
            INTERNAL_CALL_Evaluate(this, time, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Evaluate(Gradient self, float time, out Color value);

        public extern GradientColorKey[] colorKeys
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern GradientAlphaKey[] alphaKeys
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetKeys(GradientColorKey[] colorKeys, GradientAlphaKey[] alphaKeys);
    }
}
