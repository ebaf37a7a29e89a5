using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // An image drawn in screen space, placed by its transform and pixel inset, nine-sliced by its
    // border. Main thread.
    public sealed class GUITexture : GUIElement
    {
        // Declared again on GUIText, SpriteRenderer and TextMesh: each class binds its own native
        // calls, and the API gives the classes no common base for these members.
        public Color color
        {
            get
            {
                Color value;
                INTERNAL_get_color(out value);
                return value;
            }
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_color(ref Color value);

        public extern Texture texture
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Rect pixelInset
        {
            get
            {
                Rect value;
                INTERNAL_get_pixelInset(out value);
                return value;
            }
            set { INTERNAL_set_pixelInset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_pixelInset(out Rect value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_pixelInset(ref Rect value);

        // A copy of the borders; setting copies them in (null raises "GetRef").
        public extern RectOffset border
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
