using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngineScreenManagerTests;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace TolvarEngineAtlasMakerTests
{
    // The game's side of an atlas: int resolution keys.
    public class TestAtlas : AbstractAtlasNimbalt<int> { }

    // A 64 x 64 atlas whose pixel (x, y) is (4x, 4y, 128, 255), with a plain, a bordered and a
    // padded record, its atlas data and atlas asset served by the screen suite's prefab loader
    // (each load a frame later), and a cache manager, all made per test.
    public abstract class AtlasFixture
    {
        public const int AtlasSize = 64;
        protected readonly List<Object> made = new List<Object>();
        protected PrefabLoader loader;
        protected AtlasMakerCacheManager manager;
        protected Texture2D texture;
        protected AtlasData atlasData;
        protected TestAtlas atlas;
        protected RData atlasDataRef;
        protected SpriteData plain, bordered, padded;

        protected virtual bool WithManager { get { return true; } }

        [SetUp]
        public void MakeAtlas()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            foreach (Type type in new[] { typeof(AtlasMakerCacheManager), typeof(PrefabLoader) })
                Engine.EnsureScriptAsset(type);
            AtlasMakerCache.ForgetAll();
            // One variant for every screen height, the main one: sprites at their own size.
            ResolutionNimbaltConfig config = Keep(ScriptableObject.CreateInstance<ResolutionNimbaltConfig>());
            config.m_ResolutionData = new List<ResolutionData> { new ResolutionData { Index = 0, MinHeight = 0, MaxHeight = 100000, Reference = 768, Name = "main" } };
            Engine.AddResource("NimbaltConfig/ResolutionConfig", config);
            loader = (PrefabLoader)Engine.AddScriptComponent(Keep(new GameObject("loader")), typeof(PrefabLoader));
            Data.RegisterDataLoader(loader);
            if (WithManager)
                manager = (AtlasMakerCacheManager)Engine.AddScriptComponent(Keep(new GameObject("cache")), typeof(AtlasMakerCacheManager));
            texture = Keep(MakeTexture(AtlasSize));
            texture.name = "atlas texture";
            plain = Record("plain", 4, 4, 8, 8);
            bordered = Record("bordered", 16, 4, 12, 12);
            bordered.SetBorder(1, 2, 3, 4);
            padded = Record("padded", 32, 4, 8, 6);
            padded.SetPadding(2, 1, 3, 4);
            atlasData = Keep(ScriptableObject.CreateInstance<AtlasData>());
            atlasData.name = "atlas data";
            atlasData.textureRData = Serve("atlas-texture", texture, typeof(Texture2D));
            atlasData.sprites = new List<SpriteData> { plain, bordered, padded };
            atlasDataRef = Serve("atlas-data", atlasData, typeof(AtlasData));
            atlas = Keep(ScriptableObject.CreateInstance<TestAtlas>());
            atlas.name = "test atlas";
            atlas.SetEntries(new[] { ResolutionNimbaltConfig.CurrentResolution }, new[] { atlasDataRef });
        }

        [TearDown]
        public void DestroyAtlas()
        {
            Data.UnRegisterDataLoader(loader);
            AtlasMakerCache.ForgetAll();
            Engine.ClearDelayedCalls();
            for (int i = made.Count - 1; i >= 0; i--)
            {
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            }
            made.Clear();
        }

        protected T Keep<T>(T value) where T : Object
        {
            made.Add(value);
            return value;
        }

        protected RData Serve(string guid, Object asset, Type type)
        {
            loader.Assets[guid] = asset;
            RData data = new RData("Atlases", guid, type);
            data.RDataGUID = guid;
            return data;
        }

        public static Texture2D MakeTexture(int size)
        {
            Texture2D made = new Texture2D(size, size, TextureFormat.ARGB32, false);
            Color32[] pixels = new Color32[size * size];
            for (int y = 0; y < size; y++)
                for (int x = 0; x < size; x++)
                    pixels[y * size + x] = new Color32((byte)(4 * x), (byte)(4 * y), 128, 255);
            made.SetPixels32(pixels);
            made.Apply(false);
            return made;
        }

        protected static SpriteData Record(string name, int x, int y, int width, int height)
        {
            SpriteData data = new SpriteData();
            data.name = name;
            data.SetRect(x, y, width, height);
            return data;
        }

        protected static void Frames(int count)
        {
            for (int i = 0; i < count; i++)
            {
                Engine.StepTimeFrames(1, 0.1);
                Engine.RunScriptFrames(1, 0.1f);
            }
        }

        // Steps frames until the condition holds; fails after `limit` frames.
        protected static void FramesUntil(Func<bool> condition, int limit = 50)
        {
            for (int i = 0; i < limit; i++)
            {
                if (condition())
                    return;
                Frames(1);
            }
            Assert.Fail("the condition did not hold within " + limit + " frames");
        }

        protected static string[] Logged(Action body) { return Engine.LoggedDuring(body); }

        protected static bool AnyContains(string[] messages, string fragment) { return messages.Any(m => m.Contains(fragment)); }

        protected static int LiveSprites(string name)
        {
            return Resources.FindObjectsOfTypeAll<Sprite>().Count(s => s != null && s.name == name);
        }
    }
}
