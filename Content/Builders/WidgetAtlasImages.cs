using System;
using System.Collections.Generic;
using VuzerAroved;

namespace DerudContent.Builders
{
    // One image of an atlas as drawn: pixels in rows from the top, and the transparent margins
    // trimmed off its source (added back by the sprite's padding).
    public class AtlasImage
    {
        public readonly string name;
        public readonly int width;
        public readonly int height;
        public readonly Color32[] pixels;
        public int border;
        public int padding;

        public AtlasImage(string name, int width, int height)
        {
            this.name = name;
            this.width = width;
            this.height = height;
            pixels = new Color32[width * height];
        }

        public void Set(int x, int y, Color32 c) { pixels[y * width + x] = c; }
        public Color32 Get(int x, int y) { return pixels[y * width + x]; }
    }

    // The widget atlases' images drawn in code at a scale (1 for the half-size definition, 2 for
    // the default one), so both definitions show the same shapes. Coverage of a shape is sampled
    // at four points a pixel, which keeps the edges smooth at both scales.
    public static class WidgetAtlasImages
    {
        public const int WalkFrames = 10;
        static readonly Color32 Clear = new Color32(0, 0, 0, 0);

        public static AtlasImage White(int k)
        {
            AtlasImage image = new AtlasImage("white", 4 * k, 4 * k);
            Paint(image, (x, y) => 1f, new Color32(255, 255, 255, 255));
            return image;
        }

        // A rounded button whose 8-unit border holds the outline and the rounded corners, so it
        // slices to any size.
        public static AtlasImage Button(int k)
        {
            AtlasImage image = new AtlasImage("button", 32 * k, 24 * k);
            image.border = 8 * k;
            float r = 7f * k;
            float w = image.width, h = image.height;
            Func<float, float, float> inside = (x, y) => RoundedBox(x, y, w, h, r);
            Func<float, float, float> inner = (x, y) => RoundedBox(x - 1.5f * k, y - 1.5f * k, w - 3f * k, h - 3f * k, r - 1.5f * k);
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                {
                    float outer = Coverage(inside, x, y);
                    float fill = Coverage(inner, x, y);
                    Color body = Color.Lerp(new Color(0.55f, 0.75f, 1f), new Color(0.2f, 0.45f, 0.9f), y / h);
                    Color c = Color.Lerp(new Color(0.1f, 0.15f, 0.35f), body, fill);
                    c.a = outer;
                    image.Set(x, y, c);
                }
            return image;
        }

        public static AtlasImage Check(int k)
        {
            AtlasImage image = new AtlasImage("check", 16 * k, 16 * k);
            float t = 1.6f * k;
            Vector2 a = new Vector2(3f * k, 8.5f * k), b = new Vector2(6.5f * k, 12f * k), c = new Vector2(13f * k, 4f * k);
            Paint(image, (x, y) => Mathf.Min(Segment(x, y, a, b), Segment(x, y, b, c)) < t ? 1f : 0f,
                  new Color32(40, 160, 60, 255));
            return image;
        }

        public static AtlasImage Disc(int k)
        {
            AtlasImage image = new AtlasImage("disc", 16 * k, 16 * k);
            float r = 7.5f * k, cx = 8f * k, cy = 8f * k;
            Paint(image, (x, y) => ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) ? 1f : 0f, new Color32(250, 200, 40, 255));
            return image;
        }

        // A white disc whose edge is shaded by its exact distance from the circle, so it stays
        // smooth when a screen draws it several times its size; widgets tint it.
        public static AtlasImage Round(int k)
        {
            AtlasImage image = new AtlasImage("round", 64 * k, 64 * k);
            float c = 32f * k, r = 31f * k;
            Smooth(image, (x, y) => Mathf.Sqrt((x - c) * (x - c) + (y - c) * (y - c)) - r);
            return image;
        }

        // The capture controls' icons: white strokes and shapes in a 24-unit square, shaded by
        // their distance like the round disc, which widgets tint.
        public const string IconBack = "icon back", IconPreview = "icon preview", IconDone = "icon done", IconTimer = "icon timer",
                            IconLines = "icon lines", IconOnion = "icon onion", IconFocus = "icon focus", IconDelete = "icon delete",
                            IconClose = "icon close";

        public static AtlasImage[] Icons(int k)
        {
            float t = 1.4f * k;
            Func<float, float, Vector2> P = (x, y) => new Vector2(x * k, y * k);
            Func<Vector2[], Func<float, float, float>> Strokes = points => (x, y) =>
            {
                float d = float.MaxValue;
                for (int i = 0; i + 1 < points.Length; i += 2)
                    d = Mathf.Min(d, Segment(x, y, points[i], points[i + 1]));
                return d - t;
            };
            Vector2 centre = P(12f, 12f);
            Func<float, float, float> ring = (x, y) => Mathf.Abs((new Vector2(x, y) - centre).magnitude - 8.5f * k) - t;
            Func<float, float, float> hands = Strokes(new[] { centre, P(12f, 6.5f), centre, P(16f, 14f) });
            List<Vector2> wave = new List<Vector2>();
            for (int i = 0; i < 16; ++i)
            {
                wave.Add(P(3f + 18f * i / 16f, 12f - 6f * Mathf.Sin(i * Mathf.PI / 8f)));
                wave.Add(P(3f + 18f * (i + 1) / 16f, 12f - 6f * Mathf.Sin((i + 1) * Mathf.PI / 8f)));
            }
            Vector2[] play = { P(8f, 5f), P(19f, 12f), P(8f, 19f) };
            return new[]
            {
                Icon(IconBack, k, Strokes(new[] { P(15f, 5f), P(8f, 12f), P(8f, 12f), P(15f, 19f) })),
                Icon(IconPreview, k, (x, y) => Convex(x, y, play)),
                Icon(IconDone, k, Strokes(new[] { P(5f, 12.5f), P(10f, 17.5f), P(10f, 17.5f), P(19.5f, 6.5f) })),
                Icon(IconTimer, k, (x, y) => Mathf.Min(ring(x, y), hands(x, y))),
                Icon(IconLines, k, Strokes(wave.ToArray())),
                Icon(IconOnion, k, Strokes(new[] { P(4f, 4f), P(15f, 4f), P(15f, 4f), P(15f, 15f), P(15f, 15f), P(4f, 15f), P(4f, 15f), P(4f, 4f),
                                                   P(9f, 19f), P(20f, 19f), P(20f, 19f), P(20f, 9f) })),
                Icon(IconFocus, k, (x, y) => Mathf.Min(Strokes(new[] { P(4f, 9f), P(4f, 4f), P(4f, 4f), P(9f, 4f), P(15f, 4f), P(20f, 4f), P(20f, 4f), P(20f, 9f),
                                                                        P(20f, 15f), P(20f, 20f), P(20f, 20f), P(15f, 20f), P(9f, 20f), P(4f, 20f), P(4f, 20f), P(4f, 15f) })(x, y),
                                                       (new Vector2(x, y) - centre).magnitude - 2.2f * k)),
                Icon(IconDelete, k, Strokes(new[] { P(6f, 6f), P(18f, 18f), P(18f, 6f), P(6f, 18f) })),
                Icon(IconClose, k, Strokes(new[] { P(5f, 15f), P(12f, 8f), P(12f, 8f), P(19f, 15f) })),
            };
        }

        static AtlasImage Icon(string name, int k, Func<float, float, float> distance)
        {
            AtlasImage image = new AtlasImage(name, 24 * k, 24 * k);
            Smooth(image, distance);
            return image;
        }

        // Inside a convex outline given clockwise on the screen (y down): the largest distance
        // past any of its edges, negative inside.
        static float Convex(float x, float y, Vector2[] corners)
        {
            float d = float.MinValue;
            for (int i = 0; i < corners.Length; ++i)
            {
                Vector2 a = corners[i], b = corners[(i + 1) % corners.Length], edge = (b - a).normalized;
                d = Mathf.Max(d, (x - a.x) * edge.y - (y - a.y) * edge.x);
            }
            return d;
        }

        // White, each pixel as opaque as the part of it inside the shape, read from the signed
        // distance (in pixels, negative inside) at its centre.
        static void Smooth(AtlasImage image, Func<float, float, float> distance)
        {
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                {
                    float a = Mathf.Clamp01(0.5f - distance(x + 0.5f, y + 0.5f));
                    image.Set(x, y, a <= 0f ? Clear : new Color32(255, 255, 255, (byte)Mathf.RoundToInt(a * 255f)));
                }
        }

        // A diamond drawn inside a 16-unit square whose transparent 2-unit margins are trimmed:
        // the atlas keeps 12 units and pads them back.
        public static AtlasImage Padded(int k)
        {
            AtlasImage image = new AtlasImage("padded", 12 * k, 12 * k);
            image.padding = 2 * k;
            float c = 6f * k;
            Paint(image, (x, y) => (Mathf.Abs(x - c) + Mathf.Abs(y - c) < c) ? 1f : 0f, new Color32(200, 60, 200, 255));
            return image;
        }

        // Frame i of a walking figure: a head, a body and two legs swinging a full step over the
        // ten frames.
        public static AtlasImage Walk(int k, int i)
        {
            AtlasImage image = new AtlasImage("walk" + (i + 1), 16 * k, 24 * k);
            float swing = Mathf.Sin(i * 2f * Mathf.PI / WalkFrames) * 4f * k;
            Vector2 head = new Vector2(8f * k, 4f * k), hip = new Vector2(8f * k, 14f * k), neck = new Vector2(8f * k, 7f * k);
            Vector2 footA = new Vector2(8f * k + swing, 23f * k), footB = new Vector2(8f * k - swing, 23f * k);
            float t = 1.3f * k, hr = 3f * k;
            Paint(image, (x, y) =>
            {
                bool inHead = (x - head.x) * (x - head.x) + (y - head.y) * (y - head.y) < hr * hr;
                float d = Mathf.Min(Segment(x, y, neck, hip), Mathf.Min(Segment(x, y, hip, footA), Segment(x, y, hip, footB)));
                return (inHead || d < t) ? 1f : 0f;
            }, new Color32(230, 90, 40, 255));
            return image;
        }

        static void Paint(AtlasImage image, Func<float, float, float> shape, Color32 colour)
        {
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                {
                    float a = Coverage(shape, x, y);
                    image.Set(x, y, (a <= 0f) ? Clear : new Color32(colour.r, colour.g, colour.b, (byte)Mathf.RoundToInt(a * colour.a)));
                }
        }

        static float Coverage(Func<float, float, float> shape, int x, int y)
        {
            float sum = 0f;
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx)
                    sum += shape(x + 0.25f + 0.5f * sx, y + 0.25f + 0.5f * sy);
            return sum * 0.25f;
        }

        static float RoundedBox(float x, float y, float w, float h, float r)
        {
            if (x < 0f || y < 0f || x > w || y > h)
                return 0f;
            float cx = Mathf.Clamp(x, r, w - r), cy = Mathf.Clamp(y, r, h - r);
            return ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) ? 1f : 0f;
        }

        static float Segment(float x, float y, Vector2 a, Vector2 b)
        {
            Vector2 p = new Vector2(x, y), ab = b - a;
            float t = Mathf.Clamp01(Vector2.Dot(p - a, ab) / ab.sqrMagnitude);
            return (p - (a + ab * t)).magnitude;
        }
    }
}
