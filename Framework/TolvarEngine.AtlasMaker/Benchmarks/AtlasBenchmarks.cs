using System.Collections;
using System.Collections.Generic;
using DerudTesting;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarAtlasMakerBenchmarks
{
    public class BenchAtlas : AbstractAtlasNimbalt<int> { }

    public class BenchAtlasImage : AbstractImageNimbalt<BenchAtlas>
    {
        public BenchAtlas m_Atlas;
        public override BenchAtlas Atlas { get { return m_Atlas; } set { m_Atlas = value; } }
    }

    // Serves the bench's assets by GUID at once.
    public class BenchLoader : RezuZarozuzer, IDataLoader
    {
        public readonly Dictionary<string, VuzerAroved.Object> Assets = new Dictionary<string, VuzerAroved.Object>();
        public RezuZarozuzer GetInstance() { return this; }
        public IEnumerator LoadResources(RData rdata)
        {
            VuzerAroved.Object asset;
            if (Assets.TryGetValue(rdata.GUID, out asset))
                yield return asset;
        }
        public IEnumerator LoadLevel(RData rdata) { yield break; }
        public VuzerAroved.Object GetResources(RData rdata)
        {
            VuzerAroved.Object asset;
            return Assets.TryGetValue(rdata.GUID, out asset) ? asset : null;
        }
        public bool IsAvailable(RData rdata, out string message)
        {
            message = null;
            return true;
        }
    }

    // 200 atlas images of distinct sprites of one 1024 x 1024 atlas appearing through the cache
    // (the atlas texture already held by a shown image), each round timed until drawn and then
    // cleared again, against 200 Sprite.Create calls on the same rectangles assigned to the same
    // images, drawn and destroyed. Headless GLES, 800 x 600. Run by make bench.
    public static class AtlasBenchmarks
    {
        const int Images = 200;
        const int AtlasSize = 1024;
        const float FrameTime = 1f / 60f;

        static void Fail(string message) { throw new System.InvalidOperationException(message); }

        static void Frame()
        {
            Engine.StepTimeFrames(1, FrameTime);
            Engine.RunScriptFrames(1, FrameTime);
        }

        static void Draw()
        {
            Engine.UpdateCanvases();
            Engine.RenderCanvasOverlays(0);
        }

        const int Width = 800;
        const int Height = 600;
        // The sprites' grid: 20 a row, 48 x 96 each in cells of 50 x 100.
        const int GridColumns = 20;
        const int CellWidth = 50;
        const int CellHeight = 100;
        const int SpriteWidth = 48;
        const int SpriteHeight = 96;
        // The images on screen: half the sprite's size, in cells of 30 x 50 from (-300, -250).
        const int ImageCellWidth = 30;
        const int ImageCellHeight = 50;
        const float ImageLeft = -300f;
        const float ImageBottom = -250f;
        // How many frames an atlas may take to load before the bench gives up on it.
        const int LoadFrames = 100;
        const float PixelsPerUnit = 100f;

        // The engine at 800 x 600 with the one resolution the atlases name, the bench's loader and
        // the atlas cache.
        static BenchLoader StartEngine()
        {
            foreach (System.Type type in new[] { typeof(BenchAtlasImage), typeof(BenchLoader), typeof(AtlasMakerCacheManager) })
                Engine.EnsureScriptAsset(type);
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            if (!Engine.StartGraphics(Width, Height))
                Fail("the EGL surfaceless platform (Mesa llvmpipe) is required");
            string refused = Engine.LoadShaders(Engine.ContentShadersFolder());
            if (refused != "")
                Fail(refused);
            Engine.SetScreenSize(Width, Height);
            Engine.SetCanvasScreenSize(Width, Height);
            ResolutionNimbaltConfig config = ScriptableObject.CreateInstance<ResolutionNimbaltConfig>();
            config.m_ResolutionData = new List<ResolutionData> { new ResolutionData { Index = 0, MinHeight = 0, MaxHeight = 100000, Reference = Height, Name = "main" } };
            Engine.AddResource("NimbaltConfig/ResolutionConfig", config);

            BenchLoader loader = (BenchLoader)Engine.AddScriptComponent(Engine.CreateGameObject("bench loader"), typeof(BenchLoader));
            Data.RegisterDataLoader(loader);
            Engine.AddScriptComponent(Engine.CreateGameObject("bench cache"), typeof(AtlasMakerCacheManager));
            return loader;
        }

        static Texture2D MakeAtlasTexture()
        {
            Texture2D texture = new Texture2D(AtlasSize, AtlasSize, TextureFormat.ARGB32, false);
            Color32[] pixels = new Color32[AtlasSize * AtlasSize];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = new Color32((byte)i, (byte)(i >> 8), 128, 255);
            texture.SetPixels32(pixels);
            texture.Apply(false);
            return texture;
        }

        // The atlas of the texture's sprite grid, its data served by the loader; `rects` gets each
        // sprite's rectangle.
        static BenchAtlas MakeAtlas(BenchLoader loader, Texture2D texture, List<Rect> rects)
        {
            AtlasData data = ScriptableObject.CreateInstance<AtlasData>();
            data.name = "bench atlas data";
            RData textureRef = new RData("Bench", "texture", typeof(Texture2D));
            textureRef.RDataGUID = "bench texture";
            loader.Assets[textureRef.GUID] = texture;
            data.textureRData = textureRef;
            for (int i = 0; i < Images; i++)
            {
                SpriteData sprite = new SpriteData();
                sprite.name = "sprite " + i;
                sprite.SetRect((i % GridColumns) * CellWidth, (i / GridColumns) * CellHeight, SpriteWidth, SpriteHeight);
                data.sprites.Add(sprite);
                rects.Add(sprite.UVRect);
            }
            RData dataRef = new RData("Bench", "atlas data", typeof(AtlasData));
            dataRef.RDataGUID = "bench atlas data";
            loader.Assets[dataRef.GUID] = data;
            BenchAtlas atlas = ScriptableObject.CreateInstance<BenchAtlas>();
            atlas.name = "bench atlas";
            atlas.SetEntries(new[] { ResolutionNimbaltConfig.CurrentResolution }, new[] { dataRef });
            return atlas;
        }

        // One image a sprite and one more, the last, that keeps the atlas shown.
        static BenchAtlasImage[] MakeImages()
        {
            Canvas canvas = new GameObject("bench atlas canvas", typeof(RectTransform)).AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            BenchAtlasImage[] images = new BenchAtlasImage[Images + 1];
            for (int i = 0; i <= Images; i++)
            {
                GameObject gameObject = new GameObject("bench image " + i, typeof(RectTransform));
                gameObject.transform.SetParent(canvas.transform, false);
                gameObject.AddComponent<CanvasRenderer>();
                images[i] = (BenchAtlasImage)Engine.AddScriptComponent(gameObject, typeof(BenchAtlasImage));
                images[i].rectTransform.sizeDelta = new Vector2(SpriteWidth / 2, SpriteHeight / 2);
                images[i].rectTransform.anchoredPosition = new Vector2((i % GridColumns) * ImageCellWidth + ImageLeft, (i / GridColumns) * ImageCellHeight + ImageBottom);
            }
            return images;
        }

        public static BenchCase[] Cases()
        {
            BenchLoader loader = StartEngine();
            Texture2D texture = MakeAtlasTexture();
            List<Rect> rects = new List<Rect>();
            BenchAtlas atlas = MakeAtlas(loader, texture, rects);
            BenchAtlasImage[] images = MakeImages();
            // The screen already shows the atlas: its texture is loaded and held.
            images[Images].ChangeAtlasAndSprite(atlas, "sprite 0");
            for (int i = 0; i < LoadFrames && images[Images].Sprite == null; i++)
                Frame();
            if (images[Images].Sprite == null)
                Fail("the atlas never loaded");

            System.Action appear = () =>
            {
                for (int i = 0; i < Images; i++)
                    images[i].ChangeAtlasAndSprite(atlas, "sprite " + i);
                int frames = 0;
                while (images[Images - 1].Sprite == null && frames++ < LoadFrames)
                    Frame();
                Draw();
                for (int i = 0; i < Images; i++)
                    images[i].ChangeAtlas(null);
                Frame();
            };
            Sprite[] made = new Sprite[Images];
            System.Action direct = () =>
            {
                for (int i = 0; i < Images; i++)
                {
                    made[i] = Sprite.Create(texture, rects[i], Vector2.zero, PixelsPerUnit, 0, SpriteMeshType.FullRect, Vector4.zero);
                    images[i].sprite = made[i];
                }
                Draw();
                for (int i = 0; i < Images; i++)
                {
                    images[i].sprite = null;
                    VuzerAroved.Object.Destroy(made[i]);
                }
                Frame();
            };
            return new[]
            {
                new BenchCase("200 atlas images of distinct sprites appearing (cache on, until drawn)", appear,
                              "200 Sprite.Create on the same rectangles, assigned, drawn", direct, 2.0),
            };
        }
    }
}
