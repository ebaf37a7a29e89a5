using System;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // The base of what a coroutine can yield and the engine recognises by class. No fields: its
    // marshalled form is empty.
    [StructLayout(LayoutKind.Sequential)]
    public class YieldInstruction
    {
    }
}
