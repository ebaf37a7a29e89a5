using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The script face of the current display's clip stack: groups and scroll views push a
    // rectangle, controls draw in its local coordinates. Main thread, during OnGUI.
    internal sealed class GUIClip
    {
        internal static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
        {
            INTERNAL_CALL_Push(ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Push(ref Rect screenRect, ref Vector2 scrollOffset, ref Vector2 renderOffset,
                                                      bool resetOffset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Pop();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Reapply();

        internal static Rect GetTopRect()
        {
            Rect value;
            INTERNAL_CALL_GetTopRect(out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetTopRect(out Rect value);

        public static Rect topmostRect
        {
            get
            {
                Rect value;
                INTERNAL_get_topmostRect(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_topmostRect(out Rect value);

        public static Rect visibleRect
        {
            get
            {
                Rect value;
                INTERNAL_get_visibleRect(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_visibleRect(out Rect value);

        // Whether the mouse lies in the visible area.
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static Vector2 Unclip(Vector2 pos)
        {
            INTERNAL_CALL_Unclip_Vector2(ref pos);
            return pos;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Unclip_Vector2(ref Vector2 pos);

        public static Rect Unclip(Rect rect)
        {
            INTERNAL_CALL_Unclip_Rect(ref rect);
            return rect;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Unclip_Rect(ref Rect rect);

        public static Vector2 Clip(Vector2 absolutePos)
        {
            INTERNAL_CALL_Clip_Vector2(ref absolutePos);
            return absolutePos;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Clip_Vector2(ref Vector2 absolutePos);

        public static Rect Clip(Rect absoluteRect)
        {
            INTERNAL_CALL_Internal_Clip_Rect(ref absoluteRect);
            return absoluteRect;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_Clip_Rect(ref Rect absoluteRect);

        internal static Matrix4x4 GetMatrix()
        {
            Matrix4x4 value;
            INTERNAL_CALL_GetMatrix(out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetMatrix(out Matrix4x4 value);

        internal static void SetMatrix(Matrix4x4 m)
        {
            INTERNAL_CALL_SetMatrix(ref m);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetMatrix(ref Matrix4x4 m);

        internal static Vector2 GetAbsoluteMousePosition()
        {
            Vector2 value;
            Internal_GetAbsoluteMousePosition(out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_GetAbsoluteMousePosition(out Vector2 output);
    }
}
