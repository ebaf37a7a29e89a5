using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A rectangle of a Texture2D drawn as 2D geometry: pivot, pixels per unit, border and a mesh
    // (vertices in local units around the pivot). All state lives in the engine's sprite. Main
    // thread.
    public sealed class Sprite : Object
    {
        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot)
        {
            return Create(texture, rect, pivot, 100.0f, 0, SpriteMeshType.Tight, Vector4.zero);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
        {
            return Create(texture, rect, pivot, pixelsPerUnit, 0, SpriteMeshType.Tight, Vector4.zero);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint extrude)
        {
            return Create(texture, rect, pivot, pixelsPerUnit, extrude, SpriteMeshType.Tight, Vector4.zero);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint extrude,
                                    SpriteMeshType meshType)
        {
            return Create(texture, rect, pivot, pixelsPerUnit, extrude, meshType, Vector4.zero);
        }

        // Null for a null or destroyed texture; a rectangle outside the texture raises
        // ArgumentException.
        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint extrude,
                                    SpriteMeshType meshType, Vector4 border)
        {
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, pixelsPerUnit, extrude, meshType, ref border);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Sprite INTERNAL_CALL_Create(Texture2D texture, ref Rect rect, ref Vector2 pivot, float pixelsPerUnit,
                                                  uint extrude, SpriteMeshType meshType, ref Vector4 border);

        // Local-space box of the whole rectangle.
        // Declared again on Renderer: each class binds its own native calls, and the API gives the
        // classes no common base for these members.
        public Bounds bounds
        {
            get
            {
                Bounds value;
                INTERNAL_get_bounds(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_bounds(out Bounds value);

        // The rectangle in texture pixels it was made from.
        public Rect rect
        {
            get
            {
                Rect value;
                INTERNAL_get_rect(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_rect(out Rect value);

        public extern float pixelsPerUnit
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Texture2D texture
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Texture2D associatedAlphaSplitTexture
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The rectangle of the texture actually covered; a sprite packed tight has none and raises.
        public Rect textureRect
        {
            get
            {
                Rect value;
                INTERNAL_get_textureRect(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_textureRect(out Rect value);

        public Vector2 textureRectOffset
        {
            get
            {
                Vector2 value;
                Internal_GetTextureRectOffset(this, out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTextureRectOffset(Sprite sprite, out Vector2 output);

        public extern bool packed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Raise "Sprite is not packed." for a sprite that is not.
        public extern SpritePackingMode packingMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern SpritePackingRotation packingRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // In pixels from the rectangle's bottom-left corner.
        public Vector2 pivot
        {
            get
            {
                Vector2 value;
                Internal_GetPivot(this, out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetPivot(Sprite sprite, out Vector2 output);

        // Left, bottom, right, top, in pixels.
        public Vector4 border
        {
            get
            {
                Vector4 value;
                INTERNAL_get_border(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_border(out Vector4 value);

        // Copies of the geometry: x and y of each vertex in local units, its texture coordinates,
        // and three indices per triangle.
        public extern Vector2[] vertices
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern ushort[] triangles
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Vector2[] uv
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Vertices in pixels from the rectangle's bottom-left corner. Only sprites with tight
        // geometry may be changed; bad data is logged and leaves the sprite as it was.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void OverrideGeometry(Vector2[] vertices, ushort[] triangles);
    }
}
