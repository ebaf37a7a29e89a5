using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // Offsets of the four edges of a GUI rectangle, over a native record of four ints (left,
    // right, top, bottom). m_Ptr, the first field, holds the record's address: a record made by
    // Init is owned by this object and freed by its finaliser; a record handed in together with
    // an owning style belongs to that style, which outlives it, and is never freed here.
    [StructLayout(LayoutKind.Sequential)]
    [RequiredByNativeCode]
    public sealed class RectOffset
    {
        internal IntPtr m_Ptr;
        readonly object m_SourceStyle;

        public RectOffset()
        {
            Init();
        }

        public RectOffset(int left, int right, int top, int bottom)
        {
            Init();
            this.left = left;
            this.right = right;
            this.top = top;
            this.bottom = bottom;
        }

        internal RectOffset(object sourceStyle, IntPtr source)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = source;
        }

        ~RectOffset()
        {
            if (m_SourceStyle == null)
                Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();

        public extern int left
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int right
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int top
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int bottom
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // left + right
        public extern int horizontal
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // top + bottom
        public extern int vertical
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The rectangle grown by the offsets.
        public Rect Add(Rect rect)
        {
            Rect value;
            INTERNAL_CALL_Add(this, ref rect, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Add(RectOffset self, ref Rect rect, out Rect value);

        // The rectangle shrunk by the offsets.
        public Rect Remove(Rect rect)
        {
            Rect value;
            INTERNAL_CALL_Remove(this, ref rect, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Remove(RectOffset self, ref Rect rect, out Rect value);

        public override string ToString()
        {
            return String.Format("RectOffset (l:{0} r:{1} t:{2} b:{3})", new object[] { left, right, top, bottom });
        }
    }
}
