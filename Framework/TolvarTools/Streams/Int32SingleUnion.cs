using System.Runtime.InteropServices;

namespace TolvarTools
{
    // One 32-bit word seen as an integer or as a single: the single's bit pattern without any
    // conversion (NaN payloads survive).
    [StructLayout(LayoutKind.Explicit)]
    public struct Int32SingleUnion
    {
        [FieldOffset(0)] readonly int i;
        [FieldOffset(0)] readonly float f;

        public Int32SingleUnion(int i)
        {
            this.f = 0;
            this.i = i;
        }

        public Int32SingleUnion(float f)
        {
            this.i = 0;
            this.f = f;
        }

        public int AsInt32 { get { return i; } }
        public float AsSingle { get { return f; } }
    }
}
