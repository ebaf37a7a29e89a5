using System.Collections.Generic;
using VuzerAroved;

namespace DerudContent.Builders
{
    // Packs atlas images on shelves (tallest first, left to right, a new shelf when a row is
    // full) into a texture of a fixed width and the next power-of-two height, one clear pixel
    // between images so that filtering never bleeds a neighbour in.
    public static class WidgetAtlasPacker
    {
        const int Gap = 1;

        public static Texture2D Pack(List<AtlasImage> images, int width, List<UISpriteData> sprites)
        {
            List<AtlasImage> order = new List<AtlasImage>(images);
            order.Sort((a, b) => a.height != b.height ? b.height.CompareTo(a.height) : string.CompareOrdinal(a.name, b.name));
            int x = 0, y = 0, shelf = 0;
            Dictionary<AtlasImage, Vector2> places = new Dictionary<AtlasImage, Vector2>();
            foreach (AtlasImage image in order)
            {
                if (x + image.width > width)
                {
                    x = 0;
                    y += shelf + Gap;
                    shelf = 0;
                }
                places[image] = new Vector2(x, y);
                x += image.width + Gap;
                shelf = Mathf.Max(shelf, image.height);
            }
            int height = Mathf.NextPowerOfTwo(y + shelf);
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGBA32, false);
            Color32[] pixels = new Color32[width * height];
            foreach (AtlasImage image in images)
            {
                Vector2 at = places[image];
                Blit(image, (int)at.x, (int)at.y, pixels, width, height);
                sprites.Add(Record(image, (int)at.x, (int)at.y));
            }
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        // Texture rows run from the bottom; atlas rectangles from the top.
        static void Blit(AtlasImage image, int left, int top, Color32[] pixels, int width, int height)
        {
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    pixels[(height - 1 - (top + y)) * width + left + x] = image.Get(x, y);
        }

        static UISpriteData Record(AtlasImage image, int x, int y)
        {
            UISpriteData sd = new UISpriteData();
            sd.name = image.name;
            sd.SetRect(x, y, image.width, image.height);
            sd.SetBorder(image.border, image.border, image.border, image.border);
            sd.SetPadding(image.padding, image.padding, image.padding, image.padding);
            return sd;
        }
    }
}
