using System.Runtime.CompilerServices;

namespace VuzerAroved.Sprites
{
    // What the canvas needs of a sprite to lay it out: its UV rectangles inside and around the
    // border, the transparent padding its mesh leaves out, and the least size its border allows.
    public sealed class DataUtility
    {
        // (left, bottom, right, top) in UVs.
        public static Vector4 GetInnerUV(Sprite sprite)
        {
            Vector4 value;
            INTERNAL_CALL_GetInnerUV(sprite, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetInnerUV(Sprite sprite, out Vector4 value);

        public static Vector4 GetOuterUV(Sprite sprite)
        {
            Vector4 value;
            INTERNAL_CALL_GetOuterUV(sprite, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetOuterUV(Sprite sprite, out Vector4 value);

        // (left, bottom, right, top) in pixels.
        public static Vector4 GetPadding(Sprite sprite)
        {
            Vector4 value;
            INTERNAL_CALL_GetPadding(sprite, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetPadding(Sprite sprite, out Vector4 value);

        // (left + right, bottom + top) of the border.
        public static Vector2 GetMinSize(Sprite sprite)
        {
            Vector2 value;
            Internal_GetMinSize(sprite, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetMinSize(Sprite sprite, out Vector2 output);
    }
}
