using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace VuzerAroved
{
    // Sends what script code writes to the standard console to the native console, as plain
    // output without severity. Installed by Init (ClassLibraryInitializer); until then the
    // runtime's own console stays in place.
    public class DerudLogWriter : TextWriter
    {
        // A null string prints nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WriteStringToDerudLog(string s);

        public static void Init()
        {
            Console.SetOut(new DerudLogWriter());
        }

        public override Encoding Encoding
        {
            get { return Encoding.UTF8; }
        }

        // Every other TextWriter operation ends in one of these two.
        public override void Write(char value)
        {
            WriteStringToDerudLog(value.ToString());
        }

        public override void Write(string s)
        {
            WriteStringToDerudLog(s);
        }
    }
}
