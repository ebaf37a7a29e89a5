using System.Collections.Generic;
using AppEdit;
using DerudBuilding;
using DerudContent;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The movie editors' managers as prefabs under "Managers/": the adjustment controller, the
    // filter controller with its table (each filter's shader and its overlays of 1280 x 720 and
    // 356 x 200 drawn here under "Filters/": none for the neutral filter, a vignette, grain or
    // a light leak for the others) and the text-field manager with the eight card colours, the
    // four card fonts and the three text-field prefabs of EditorScreens.
    public class MovieEditors : IContentBuilder
    {
        public const string FilterFolder = "Filters/";
        public const string AdjustEffectControllerPath = "Managers/AdjustEffectController";
        public const string FilterEffectControllerPath = "Managers/FilterEffectController";
        public const string TextFieldManagerPath = "Managers/TextFieldManager";
        // What a scene with the editors' screens launches besides the project's managers.
        public static readonly string[] ManagerPaths = { AdjustEffectControllerPath, FilterEffectControllerPath, TextFieldManagerPath };
        const int Width = 1280;
        const int Height = 720;
        const int ClearOverlaySide = 4;

        // Type, shader and the overlay drawn for it.
        static readonly object[][] s_Filters =
        {
            new object[] { EFilterType.Neutral, "Movie Filter Neutral", "Clear" },
            new object[] { EFilterType.Sepia, "Movie Filter Sepia", "Vignette" },
            new object[] { EFilterType.Moonlight, "Movie Filter Moonlight", "Vignette" },
            new object[] { EFilterType.OldFilm, "Movie Filter Old Film", "Grain" },
            new object[] { EFilterType.Sunset, "Movie Filter Sunset", "LightLeak" },
            new object[] { EFilterType.Dream, "Movie Filter Dream", "Vignette" },
        };

        static readonly Color[] s_CardColours =
        {
            Color.white, Color.black, new Color(0.9f, 0.2f, 0.2f, 1f), new Color(1f, 0.6f, 0.1f, 1f),
            new Color(1f, 0.9f, 0.2f, 1f), new Color(0.3f, 0.8f, 0.3f, 1f), new Color(0.2f, 0.5f, 1f, 1f), new Color(0.7f, 0.3f, 0.9f, 1f),
        };

        // The text cards' font table, in the order the frames' `Font` indexes it: each a bitmap
        // font under "Fonts/Cards/" at the default definition's size.
        public const string CardFontFolder = "Fonts/Cards/";
        const int CardFontSize = 32;
        static readonly string[][] s_CardFonts =
        {
            new[] { "DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" },
            new[] { "DejaVu Serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf" },
            new[] { "Liberation Sans Bold", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf" },
            new[] { "FreeSans", "/usr/share/fonts/truetype/freefont/FreeSans.ttf" },
        };

        // The fonts' names, in the table's order.
        public static string[] CardFontNames { get { return System.Array.ConvertAll(s_CardFonts, font => font[0]); } }

        public int Order { get { return 3; } }

        public void Build()
        {
            Add<AdjustEffectController>(AdjustEffectControllerPath);
            FilterEffectController filters = Add<FilterEffectController>(FilterEffectControllerPath);
            filters.Filters = new List<FilterEffectDefinition>();
            HashSet<string> drawn = new HashSet<string>();
            List<string> overlays = new List<string>();
            foreach (object[] filter in s_Filters)
            {
                string overlay = (string)filter[2];
                if (drawn.Add(overlay))
                {
                    overlays.Add(overlay);
                    ContentBuild.AddResource(FilterFolder + overlay, Overlay(overlay, Width, Height));
                    ContentBuild.AddResource(FilterFolder + overlay + "_Thumbnail", Overlay(overlay, FilterEffectController.ThumbnailOverlayWidth, FilterEffectController.ThumbnailOverlayHeight));
                }
                Shader shader = Shader.Find((string)filter[1]);
                if (shader == null)
                    throw new ContentBuildException("filter " + filter[0] + ": no shader \"" + filter[1] + "\"");
                filters.Filters.Add(new FilterEffectDefinition
                {
                    Type = (EFilterType)filter[0],
                    Shader = shader,
                    Texture = ContentBuild.Reference(FilterFolder + overlay, typeof(Texture2D)),
                    ThumbnailTexture = ContentBuild.Reference(FilterFolder + overlay + "_Thumbnail", typeof(Texture2D)),
                });
            }
            TextFieldManager texts = Add<TextFieldManager>(TextFieldManagerPath);
            texts.Colors = new List<Color>(s_CardColours);
            texts.Fonts = new List<UIFont>();
            texts.TextFieldPrefab = ContentBuild.Reference(EditorScreens.TextFieldPath, typeof(GameObject));
            texts.TitleFieldPrefab = ContentBuild.Reference(EditorScreens.TitleFieldPath, typeof(GameObject));
            texts.AuthorFieldPrefab = ContentBuild.Reference(EditorScreens.AuthorFieldPath, typeof(GameObject));
            List<RData> cardFonts = new List<RData>();
            foreach (string[] font in s_CardFonts)
            {
                texts.Fonts.Add(WidgetFonts.AddBitmapFont(CardFontFolder + font[0], font[0], font[1], CardFontSize));
                cardFonts.Add(ContentBuild.Reference(CardFontFolder + font[0], typeof(GameObject)));
            }
            // The engine demo reads the card fonts back, as it does the widget fonts.
            GameObject probe = ContentBuild.CreateRoot("TextCardFontProbe");
            probe.AddComponent<WidgetFontProbe>().fonts = cardFonts;
            ContentBuild.AddSceneRoot(EngineDemo.Scene, probe);
            // And which of the pictures and overlays scripts can read, beside a texture saved the
            // ordinary way (a tutorial slide), which stays readable.
            List<string> textures = new List<string>(MovieManagers.ImagePaths);
            foreach (string overlay in overlays)
            {
                textures.Add(FilterFolder + overlay);
                textures.Add(FilterFolder + overlay + "_Thumbnail");
            }
            textures.Add(OuterScreens.SlideFolder + "Slide1");
            GameObject readability = ContentBuild.CreateRoot("TextureReadabilityProbe");
            readability.AddComponent<TextureReadabilityProbe>().paths = textures.ToArray();
            ContentBuild.AddSceneRoot(EngineDemo.Scene, readability);
        }

        static T Add<T>(string path) where T : RezuZarozuzer
        {
            GameObject root = ContentBuild.CreateRoot(path.Substring(path.LastIndexOf('/') + 1));
            T manager = root.AddComponent<T>();
            ContentBuild.AddResource(path, root);
            return manager;
        }

        // The same overlay at both sizes, drawn in proportion; the grain's pattern is fixed. The
        // clear overlay draws nothing at any size: a few pixels serve, where a frame's worth was
        // 3.7 MB of GL storage for every screen that shows a neutral frame.
        static Texture2D Overlay(string kind, int width, int height)
        {
            if (kind == "Clear")
                width = height = ClearOverlaySide;
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGBA32, false);
            texture.name = kind + "_" + width;
            Color32[] pixels = new Color32[width * height];
            uint seed = 12345;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    float u = x / (float)(width - 1) - 0.5f, v = y / (float)(height - 1) - 0.5f;
                    byte alpha = 0;
                    Color32 colour = new Color32(0, 0, 0, 0);
                    if (kind == "Vignette")
                        alpha = (byte)(Mathf.Clamp01((Mathf.Sqrt(u * u + v * v) - 0.35f) / 0.35f) * 150f);
                    else if (kind == "Grain")
                    {
                        seed = seed * 1664525u + 1013904223u;
                        colour = (seed >> 24) > 127 ? new Color32(255, 255, 255, 0) : new Color32(0, 0, 0, 0);
                        alpha = (byte)((seed >> 16) % 40);
                    }
                    else if (kind == "LightLeak")
                    {
                        float du = u - 0.5f, dv = v - 0.5f;
                        colour = new Color32(255, 150, 60, 0);
                        alpha = (byte)(Mathf.Clamp01(1f - Mathf.Sqrt(du * du + dv * dv) / 0.6f) * 170f);
                    }
                    colour.a = alpha;
                    pixels[y * width + x] = colour;
                }
            texture.SetPixels32(pixels);
            texture.Apply();
            // Overlays are only drawn over the picture, never read by a script.
            ContentBuild.SaveUnreadable(texture);
            return texture;
        }
    }
}
