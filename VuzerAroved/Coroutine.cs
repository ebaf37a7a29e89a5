using System;

namespace VuzerAroved
{
    // A running coroutine as script code sees it. Only the engine creates one, and it writes the
    // address of its native record into the one field.
    public sealed class Coroutine : YieldInstruction
    {
        #pragma warning disable 169, 649
        internal IntPtr m_Ptr;
        #pragma warning restore 169, 649

        private Coroutine()
        {
        }
    }
}
