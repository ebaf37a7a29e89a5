using System.Runtime.InteropServices;

namespace DerudTesting
{
    // Script booleans as the bytes they are. A bool may hold any byte (reinterpreted memory and
    // code of other languages make such ones); native code takes every byte but 0 as true.
    public static partial class Engine
    {
        [StructLayout(LayoutKind.Explicit)]
        struct BooleanByte
        {
            [FieldOffset(0)] public byte Byte;
            [FieldOffset(0)] public bool Boolean;
        }

        // A bool holding the byte.
        public static bool BooleanOfByte(byte value)
        {
            BooleanByte both = default(BooleanByte);
            both.Byte = value;
            return both.Boolean;
        }

        // The byte a bool holds.
        public static byte ByteOfBoolean(bool value)
        {
            BooleanByte both = default(BooleanByte);
            both.Boolean = value;
            return both.Byte;
        }
    }
}
