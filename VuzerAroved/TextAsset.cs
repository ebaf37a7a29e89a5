using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Text or bytes imported from a file. text stops at the first zero byte; bytes has all of
    // them.
    public class TextAsset : Object
    {
        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern byte[] bytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public override string ToString()
        {
            return text;
        }
    }
}
