using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngine.MultiSprites;
using TolvarEngineScreenManagerTests;
using VuzerAroved;

namespace TolvarEngineMultiSpriteTests
{
    // The shared caches over assets served by the screen suite's loader (each load a frame
    // later), and the preloading manager.
    public class CacheTests : MultiSpriteFixture
    {
        PrefabLoader loader;
        Texture2D texture;
        RData atlasRef, textureRef, animRef, badAnimRef;

        [SetUp]
        public void ServeAssets()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            foreach (Type type in new[] { typeof(PrefabLoader), typeof(MultiSpriteManager), typeof(MultiSpriteBehavior) })
                Engine.EnsureScriptAsset(type);
            loader = (PrefabLoader)Engine.AddScriptComponent(Keep(new GameObject("loader")), typeof(PrefabLoader));
            Data.RegisterDataLoader(loader);
            texture = Keep(MakeTexture(32, 16));
            textureRef = Serve("Figures", "bear-texture", texture, typeof(Texture2D));
            atlasRef = Serve("Figures", "bear-atlas", Keep(Engine.CreateTextAsset("bear-atlas", Fixtures.Atlas(6, 1f, new[] { 0, 0, 16, 8, 0 }, new[] { 16, 0, 8, 8, 1 }, new[] { 0, 8, 4, 4, 0 }).ToArray())), typeof(TextAsset));
            animRef = Serve("Figures", "bear-walk", Keep(Engine.CreateTextAsset("bear-walk", Fixtures.Iwa7().ToArray())), typeof(TextAsset));
            badAnimRef = Serve("Figures", "bear-bad", Keep(Engine.CreateTextAsset("bear-bad", new byte[] { 1, 2, 3 })), typeof(TextAsset));
        }

        [TearDown]
        public void StopServing()
        {
            Data.UnRegisterDataLoader(loader);
            Engine.ClearDelayedCalls();
        }

        RData Serve(string folder, string guid, VuzerAroved.Object asset, Type type)
        {
            loader.Assets[guid] = asset;
            RData data = new RData(folder, guid, type);
            data.RDataGUID = guid;
            return data;
        }

        [Test]
        public void AnAtlasLivesFromItsFirstGetToItsLastRelease()
        {
            TextureAtlas first = TextureAtlasManager.Instance.GetTextureAtlas(atlasRef, textureRef, false);
            TextureAtlas second = TextureAtlasManager.Instance.GetTextureAtlas(atlasRef, textureRef, false);
            Assert.AreSame(first, second);
            Assert.AreEqual(2, TextureAtlasManager.Instance.UseCount(texture));
            Assert.AreEqual(3, first.cellCount);
            TextureAtlasManager.Instance.ReleaseTextureAtlas(textureRef);
            Assert.IsNotNull(first.material, "one user left");
            TextureAtlasManager.Instance.ReleaseTextureAtlas(first);
            Assert.AreEqual(0, TextureAtlasManager.Instance.Count);
            Assert.IsNull(first.material);
            TextureAtlasManager.Instance.ReleaseTextureAtlas((Texture2D)null);
            TextureAtlasManager.Instance.ReleaseTextureAtlas(first);

            loader.Assets["bear-texture"] = texture = Keep(MakeTexture(32, 16));
            MultiSpriteFormatException e = Assert.Throws<MultiSpriteFormatException>(() => TextureAtlasManager.Instance.GetTextureAtlas(badAnimRef, textureRef, false));
            StringAssert.Contains("bear-bad", e.Message);
            Assert.AreEqual(0, TextureAtlasManager.Instance.Count, "a refused atlas file caches nothing");
        }

        [Test]
        public void AnAtlasObjectOverACachedTextureGivesTheCachedAtlas()
        {
            TextureAtlas cached = TextureAtlasManager.Instance.GetTextureAtlas(atlasRef, textureRef, false);
            TextureAtlas other = new TextureAtlas();
            other.Load(atlasRef, texture);
            made.Add(other.material);
            Assert.AreSame(cached, TextureAtlasManager.Instance.GetTextureAtlas(other));
            Assert.AreEqual(2, TextureAtlasManager.Instance.UseCount(texture));
        }

        [Test]
        public void AnimationsAreCountedAndABadOneCachesNothing()
        {
            RData loaded;
            AnimInfo info = AnimInfoManager.Instance.GetAnimInfo(animRef, out loaded);
            Assert.AreSame(info, AnimInfoManager.Instance.GetAnimInfo(animRef, out loaded));
            Assert.AreEqual(animRef, loaded);
            Assert.AreEqual(2, AnimInfoManager.Instance.UseCount(animRef));
            AnimInfoManager.Instance.ReleaseAnimInfo(info);
            AnimInfoManager.Instance.ReleaseAnimInfo(animRef);
            Assert.AreEqual(0, AnimInfoManager.Instance.Count);
            Assert.IsNull(info.frames, "unloaded with its last user");

            MultiSpriteFormatException e = Assert.Throws<MultiSpriteFormatException>(() => AnimInfoManager.Instance.GetAnimInfo(badAnimRef, out loaded));
            StringAssert.Contains("bear-bad", e.Message);
            Assert.AreEqual(0, AnimInfoManager.Instance.Count);
            Assert.Throws<ArgumentException>(() => AnimInfoManager.Instance.GetAnimInfo(textureRef, out loaded), "a texture is no text asset");
            Assert.AreEqual(0, AnimInfoManager.Instance.Count);
        }

        [Test]
        public void AFigureTakesOneUseOfEachAndItsDestroyGivesThemBack()
        {
            MultiSprite sprite = new MultiSprite();
            sprite.Init(null, null, atlasRef, textureRef, animRef);
            Assert.AreEqual("Figures", sprite.AnimFolderPath);
            Assert.AreEqual(animRef, sprite.CurrentAnimRData);
            Assert.AreEqual(1, AnimInfoManager.Instance.UseCount(animRef));
            Assert.AreEqual(1, TextureAtlasManager.Instance.UseCount(texture));
            Assert.AreEqual(new short[] { 0, 1, 2 }, sprite.SwapSymbols.ToArray());
            sprite.Destroy();
            Assert.AreEqual(0, AnimInfoManager.Instance.Count);
            Assert.AreEqual(0, TextureAtlasManager.Instance.Count);

            Assert.IsTrue(texture == null, "the last release unloads the texture as well");
            loader.Assets["bear-texture"] = texture = Keep(MakeTexture(32, 16));
            MultiSprite refused = new MultiSprite();
            Assert.Throws<MultiSpriteFormatException>(() => refused.Init(null, null, atlasRef, textureRef, badAnimRef));
            Assert.AreEqual(0, TextureAtlasManager.Instance.Count, "the atlas use is given back when the animation fails");
        }

        [Test]
        public void ResolutionVariantsAreFoundBesideTheirBaseFolder()
        {
            ResolutionNimbaltConfig resolutions = Keep(ScriptableObject.CreateInstance<ResolutionNimbaltConfig>());
            resolutions.m_ResolutionData = new List<ResolutionData>
            {
                new ResolutionData { Index = 0, MinHeight = 0, MaxHeight = 100000, Reference = 768, Name = "hd" },
                new ResolutionData { Index = 1, MinHeight = 0, MaxHeight = 0, Reference = 384, Name = "sd" },
            };
            Engine.AddResource("NimbaltConfig/ResolutionConfig", resolutions);
            string current = ResolutionRedirect.CurrentResolutionName;
            Assert.IsNotEmpty(current);
            AnimInfoManager anims = AnimInfoManager.Instance;
            Assert.AreEqual("Figures/" + current + "/Anims", anims.GetPathWithCurrentResolution("Figures"));
            Assert.AreEqual("Figures/" + current + "/Anims", anims.GetPathWithCurrentResolution("Figures/sd/Anims"), "another variant is cut back first");
            Assert.AreEqual("Figures/" + current + "/Anims", anims.GetPathWithCurrentResolution("Figures/" + current + "/Anims"), "already the current variant");
            Assert.IsFalse(anims.EndsWithExistingResolution("Figures/xx/Anims"));
            TextureAtlasManager atlases = TextureAtlasManager.Instance;
            Assert.AreEqual("Figures/" + current + "_atlas", atlases.GetPathWithCurrentResolution("Figures/sd_atlas"));
        }

        [Test]
        public void TheManagerHoldsOneUseOfWhatItPreloadedUntilDestroyed()
        {
            MultiSpriteManager manager = (MultiSpriteManager)Engine.AddScriptComponent(Keep(new GameObject("multi-sprite manager")), typeof(MultiSpriteManager));
            int done = 0;
            manager.PreloadAnimInfo(animRef, () => done++);
            manager.PreloadTextureAtlas(atlasRef, textureRef, () => done++);
            Assert.IsTrue(Engine.FramesUntil(() => done == 2, () => { Engine.StepTimeFrames(1, 0.1); Engine.RunScriptFrames(1, 0.1f); }, 100));
            Assert.AreEqual(1, manager.HeldAnimInfoCount);
            Assert.AreEqual(1, manager.HeldAtlasCount);
            Assert.AreEqual(1, AnimInfoManager.Instance.UseCount(animRef));
            Assert.AreEqual(1, TextureAtlasManager.Instance.UseCount(texture));
            Assert.IsFalse(animRef.IsLoaded, "the preload gave back its own load");

            manager.UnloadAnimInfo(animRef);
            Assert.AreEqual(0, manager.HeldAnimInfoCount);
            Assert.AreEqual(0, AnimInfoManager.Instance.Count);
            manager.PreloadAnimInfo(animRef);
            Assert.IsTrue(Engine.FramesUntil(() => manager.HeldAnimInfoCount == 1, () => { Engine.StepTimeFrames(1, 0.1); Engine.RunScriptFrames(1, 0.1f); }, 100));
            VuzerAroved.Object.DestroyImmediate(manager.gameObject);
            Assert.AreEqual(0, AnimInfoManager.Instance.Count);
            Assert.AreEqual(0, TextureAtlasManager.Instance.Count);
        }

        // Preloaded twice, each item is held once: destroying the manager (or unloading the
        // animation once) leaves nothing loaded behind.
        [TestCase(false)]
        [TestCase(true)]
        public void PreloadingAnItemTwiceHoldsOneUseOfIt(bool unloadFirst)
        {
            MultiSpriteManager manager = (MultiSpriteManager)Engine.AddScriptComponent(Keep(new GameObject("multi-sprite manager")), typeof(MultiSpriteManager));
            int done = 0;
            for (int i = 0; i < 2; i++)
            {
                manager.PreloadAnimInfo(animRef, () => done++);
                manager.PreloadTextureAtlas(atlasRef, textureRef, () => done++);
            }
            Assert.IsTrue(Engine.FramesUntil(() => done == 4, () => { Engine.StepTimeFrames(1, 0.1); Engine.RunScriptFrames(1, 0.1f); }, 100));
            Assert.AreEqual(1, AnimInfoManager.Instance.UseCount(animRef));
            Assert.AreEqual(1, TextureAtlasManager.Instance.UseCount(texture));
            if (unloadFirst)
            {
                manager.UnloadAnimInfo(animRef);
                Assert.AreEqual(0, AnimInfoManager.Instance.Count);
            }
            VuzerAroved.Object.DestroyImmediate(manager.gameObject);
            Assert.AreEqual(0, AnimInfoManager.Instance.Count);
            Assert.AreEqual(0, TextureAtlasManager.Instance.Count);
        }
    }
}
