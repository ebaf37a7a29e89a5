using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // Sprites cut from atlas records, transparent placeholders, and the mirrored texture
    // coordinates of flipped display. Main thread (engine objects).
    public static class ImageNimbaltUtils
    {
        const HideFlags PlaceholderFlags = (HideFlags)61;
        static DefaultLogWrapper s_Logger;

        static DefaultLogWrapper Logger
        {
            get { return s_Logger ?? (s_Logger = Debug.GetInternalLogger(typeof(ImageNimbaltUtils))); }
        }

        public static Sprite CreateSprite(SpriteData spriteData, Texture2D texture, float pixelsPerUnit, bool flipHorizontal, bool flipVertical)
        {
            if (spriteData == null || texture == null)
                return null;
            Rect rect;
            Vector2 pivot;
            Texture2D source = CreateSpriteTexture(spriteData, texture, out rect, out pivot);
            if (source == null)
                return null;
            Vector4 border = spriteData.Border;
            if ((flipHorizontal || flipVertical) && spriteData.HasBorder)
            {
                if (flipHorizontal)
                    border = new Vector4(border.z, border.y, border.x, border.w);
                if (flipVertical)
                    border = new Vector4(border.x, border.w, border.z, border.y);
            }
            return Made(spriteData, source, texture, rect, pivot, pixelsPerUnit, border);
        }

        public static Sprite CreateSprite(SpriteData spriteData, Texture2D texture, float pixelsPerUnit, Vector2 pivot)
        {
            if (spriteData == null || texture == null)
                return null;
            Rect rect;
            Vector2 recordPivot;
            Texture2D source = CreateSpriteTexture(spriteData, texture, out rect, out recordPivot);
            if (source == null)
                return null;
            return Made(spriteData, source, texture, rect, pivot, pixelsPerUnit, spriteData.Border);
        }

        static Sprite Made(SpriteData spriteData, Texture2D source, Texture2D atlas, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border)
        {
            Sprite sprite = Sprite.Create(source, rect, pivot, pixelsPerUnit, 0, SpriteMeshType.FullRect, border);
            if (sprite == null)
            {
                if (source != atlas)
                    source.Destroy();
                return null;
            }
            sprite.name = string.Format(AtlasMakerTexts.SpriteNameFormat, spriteData.name);
            return sprite;
        }

        // A sprite of a padded record owns its texture copy: both go together. The atlas
        // texture itself is never destroyed here.
        public static void DestroySprite(Sprite sprite, Texture2D atlas)
        {
            if (sprite == null)
                return;
            Texture2D own = sprite.texture;
            sprite.Destroy();
            if (own != null && own != atlas)
                own.Destroy();
        }

        // The atlas itself for an unpadded record; for a padded one a copy with the margins
        // transparent. Null, with an error naming the record, for a rectangle outside the atlas
        // or a padded size no texture can have.
        public static Texture2D CreateSpriteTexture(SpriteData spriteData, Texture2D texture, out Rect rect, out Vector2 pivot)
        {
            pivot = new Vector2(spriteData.pivotX, spriteData.pivotY);
            rect = new Rect(spriteData.x, spriteData.y, spriteData.width, spriteData.height);
            if (spriteData.x < 0 || spriteData.y < 0 || spriteData.width < 0 || spriteData.height < 0
                || spriteData.paddingLeft < 0 || spriteData.paddingRight < 0 || spriteData.paddingAbove < 0 || spriteData.paddingBelow < 0
                || (long)spriteData.x + spriteData.width > texture.width || (long)spriteData.y + spriteData.height > texture.height)
            {
                Logger.ErrorFormat(AtlasMakerTexts.RecordOutsideTexture, spriteData.name, rect, texture.width + " x " + texture.height);
                return null;
            }
            if (!spriteData.HasPadding)
                return texture;
            long totalWidth = (long)spriteData.width + spriteData.paddingLeft + spriteData.paddingRight;
            long totalHeight = (long)spriteData.height + spriteData.paddingBelow + spriteData.paddingAbove;
            int largest = SystemInfo.maxTextureSize;
            if (totalWidth > largest || totalHeight > largest)
            {
                Logger.ErrorFormat(AtlasMakerTexts.PaddedTooLarge, new object[] { spriteData.name, totalWidth, totalHeight, largest });
                return null;
            }
            int w = (int)totalWidth, h = (int)totalHeight;
            Color32[] atlasPixels = texture.GetPixels32();
            Color32[] pixels = new Color32[w * h];
            Color32 clear = new Color32(0, 0, 0, 0);
            for (int j = 0; j < h; j++)
            {
                for (int i = 0; i < w; i++)
                {
                    bool inside = i >= spriteData.paddingLeft && i < spriteData.paddingLeft + spriteData.width
                        && j >= spriteData.paddingBelow && j < spriteData.paddingBelow + spriteData.height;
                    pixels[j * w + i] = inside
                        ? atlasPixels[(spriteData.y + j - spriteData.paddingBelow) * texture.width + spriteData.x + i - spriteData.paddingLeft]
                        : clear;
                }
            }
            Texture2D copy = new Texture2D(w, h, TextureFormat.ARGB32, false);
            // Sampled as the atlas is, so a padded sprite draws like its unpadded neighbours.
            copy.filterMode = texture.filterMode;
            copy.SetPixels32(pixels);
            copy.Apply(true);
            rect = new Rect(0, 0, w, h);
            return copy;
        }

        public static Texture2D CreateInvisibleTexture(int width, int height)
        {
            Texture2D texture = new Texture2D(width, height);
            texture.hideFlags = PlaceholderFlags;
            Color32[] pixels = new Color32[width * height];
            texture.SetPixels32(pixels);
            texture.Apply(false, true);
            return texture;
        }

        public static Sprite CreateInvisibleSprite(int width, int height)
        {
            Sprite sprite = Sprite.Create(CreateInvisibleTexture(width, height), new Rect(0, 0, width, height), new Vector2(0.5f, 0.5f));
            if (sprite != null)
            {
                sprite.hideFlags = PlaceholderFlags;
                sprite.name = AtlasMakerTexts.InvisibleSpriteName;
            }
            return sprite;
        }

        // Mirrors the texture coordinates inside the record's own rectangle, both coordinate sets.
        public static void ModifyVertexBuffer(List<UIVertex> vertices, SpriteData spriteData, Texture texture, bool flipHorizontal, bool flipVertical)
        {
            if (texture == null || spriteData == null)
                return;
            float tw = texture.width, th = texture.height;
            Rect uv = new Rect(spriteData.x / tw, spriteData.y / th, spriteData.width / tw, spriteData.height / th);
            Vector2 c = uv.center;
            List<UIVertex> copied = new List<UIVertex>(vertices);
            vertices.Clear();
            foreach (UIVertex source in copied)
            {
                UIVertex vertex = source;
                if (flipHorizontal)
                {
                    vertex.uv0.x = 2f * c.x - vertex.uv0.x;
                    vertex.uv1.x = 2f * c.x - vertex.uv1.x;
                }
                if (flipVertical)
                {
                    vertex.uv0.y = 2f * c.y - vertex.uv0.y;
                    vertex.uv1.y = 2f * c.y - vertex.uv1.y;
                }
                vertices.Add(vertex);
            }
        }

        public static void PopulateMesh(VertexHelper vertexHelper, SpriteData spriteData, Texture texture, bool flipHorizontal, bool flipVertical)
        {
            if (!flipHorizontal && !flipVertical)
                return;
            int count = vertexHelper.currentVertCount;
            List<UIVertex> vertices = new List<UIVertex>(count);
            for (int i = 0; i < count; i++)
            {
                UIVertex vertex = UIVertex.simpleVert;
                vertexHelper.PopulateUIVertex(ref vertex, i);
                vertices.Add(vertex);
            }
            ModifyVertexBuffer(vertices, spriteData, texture, flipHorizontal, flipVertical);
            for (int i = 0; i < vertices.Count; i++)
                vertexHelper.SetUIVertex(vertices[i], i);
        }
    }
}
