using System;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One argument of a Java call, laid out as JNI's union: every member starts at byte 0 and a
    // write touches only its own width. A jvalue[] crosses to native code as its element storage.
    [UsedByNativeCode]
    [StructLayout(LayoutKind.Explicit, Size = 8)]
    public struct jvalue
    {
        [FieldOffset(0)] public bool z;
        [FieldOffset(0)] public sbyte b;
        [FieldOffset(0)] public char c;
        [FieldOffset(0)] public short s;
        [FieldOffset(0)] public int i;
        [FieldOffset(0)] public long j;
        [FieldOffset(0)] public float f;
        [FieldOffset(0)] public double d;
        [FieldOffset(0)] public IntPtr l;
    }
}
