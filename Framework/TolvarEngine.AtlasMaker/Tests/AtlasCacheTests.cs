using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineAtlasMakerTests
{
    public class AtlasCacheTests : AtlasFixture
    {
        AbstractCacheSpriteHandle Image(SpriteData data, bool flipH = false, bool flipV = false)
        {
            return (AbstractCacheSpriteHandle)AtlasMakerCache.LoadSprite(data, texture, 100f, flipH, flipV);
        }

        [Test]
        public void TwoHoldersShareOneSpriteUntilTheLastRelease()
        {
            AbstractCacheSpriteHandle first = Image(plain);
            AbstractCacheSpriteHandle second = Image(plain);
            Assert.AreSame(first, second);
            Assert.AreEqual(2, first.Count);
            FramesUntil(() => first.IsLoaded);
            Sprite sprite = first.CachedObject;
            Assert.IsNotNull(sprite);
            Assert.AreSame(texture, sprite.texture, "an unpadded record is cut from the atlas itself");
            Assert.AreEqual(new Rect(4, 4, 8, 8), sprite.rect);
            first.Release();
            Frames(1);
            Assert.IsTrue(sprite != null, "the second holder still shows it");
            second.Release();
            Frames(1);
            Assert.IsTrue(sprite == null);
            Assert.AreEqual(ECacheHandleState.Unloaded, first.State);
        }

        [TestCase(false, false)]
        [TestCase(true, false)]
        [TestCase(false, true)]
        [TestCase(true, true)]
        public void FlipsOfAnUnborderedSpriteShareItsHandle(bool flipH, bool flipV)
        {
            AbstractCacheSpriteHandle unflipped = Image(plain);
            Assert.AreSame(unflipped, Image(plain, flipH, flipV));
        }

        [Test]
        public void EachFlipOfABorderedSpriteHasItsOwnSpriteWithSwappedBorders()
        {
            AbstractCacheSpriteHandle none = Image(bordered);
            AbstractCacheSpriteHandle horizontal = Image(bordered, true, false);
            Assert.AreNotSame(none, horizontal);
            Assert.AreSame(horizontal, Image(bordered, true, false));
            FramesUntil(() => none.IsLoaded && horizontal.IsLoaded);
            Assert.AreEqual(new Vector4(1, 2, 3, 4), none.CachedObject.border);
            Assert.AreEqual(new Vector4(3, 2, 1, 4), horizontal.CachedObject.border);
        }

        [Test]
        public void RendererSpritesAreSharedPerPivot()
        {
            IAtlasMakerCacheHandle<Sprite> centre = AtlasMakerCache.LoadSprite(plain, texture, 100f, new Vector2(0.5f, 0.5f));
            IAtlasMakerCacheHandle<Sprite> bottom = AtlasMakerCache.LoadSprite(plain, texture, 100f, new Vector2(0.5f, 0f));
            Assert.AreNotSame(centre, bottom);
            Assert.AreSame(centre, AtlasMakerCache.LoadSprite(plain, texture, 100f, new Vector2(0.5f, 0.5f)));
        }

        [Test]
        public void ASpriteReleasedByAllInsideTheFrameIsMadeAndDestroyedAtOnce()
        {
            AbstractCacheSpriteHandle handle = Image(plain);
            int completions = 0;
            handle.LoadComplete += () => completions++;
            handle.Release();
            Frames(2);
            Assert.AreEqual(1, completions);
            Assert.AreEqual(ECacheHandleState.Unloaded, handle.State);
            Assert.IsNull(handle.CachedObject);
            Assert.AreEqual(0, LiveSprites("plain"));
        }

        // A second load started for the same handle would make a second sprite and lose the first.
        [Test]
        public void ARequestDuringALoadReleasedToZeroIsServedByThatLoad()
        {
            AbstractCacheSpriteHandle handle = Image(plain);
            handle.Release();
            Assert.AreSame(handle, Image(plain));
            Frames(3);
            Assert.IsTrue(handle.IsLoaded);
            Assert.AreEqual(1, handle.Count);
            Assert.AreEqual(1, LiveSprites("plain"));
            handle.Release();
            Frames(1);
            Assert.AreEqual(0, LiveSprites("plain"));
        }

        // A level change destroys the cache manager with the screens' scene, and the load it ran
        // with it: the next request, under a new manager, loads the object again.
        [TestCase("texture")]
        [TestCase("sprite")]
        public void ALoadCutOffWithItsManagerStartsAgainAtTheNextRequest(string kind)
        {
            if (kind == "texture")
                CutOffThenRequested(() => AtlasMakerCache.LoadAtlas(atlasDataRef));
            else
                CutOffThenRequested(() => AtlasMakerCache.LoadSprite(plain, texture, 100f, false, false));
        }

        void CutOffThenRequested<T>(System.Func<IAtlasMakerCacheHandle<T>> request) where T : Object
        {
            IAtlasMakerCacheHandle<T> handle = request();
            Object.DestroyImmediate(manager.gameObject);
            Frames(2);
            Assert.IsFalse(handle.IsLoaded, "the load stopped with its manager");
            handle.Release();
            manager = (AtlasMakerCacheManager)Engine.AddScriptComponent(Keep(new GameObject("cache again")), typeof(AtlasMakerCacheManager));
            IAtlasMakerCacheHandle<T> again = request();
            Assert.AreSame(handle, again);
            int completions = 0;
            again.LoadComplete += () => completions++;
            FramesUntil(() => again.IsLoaded);
            Assert.IsNotNull(again.CachedObject);
            Assert.AreEqual(1, completions);
            again.Release();
        }

        [Test]
        public void AReleaseTooManyKeepsTheCountAtZeroWithAWarning()
        {
            AbstractCacheSpriteHandle handle = Image(plain);
            FramesUntil(() => handle.IsLoaded);
            AtlasMakerCache.ClearCache();
            string[] logged = Logged(handle.Release);
            Assert.IsTrue(AnyContains(logged, "released more often"), string.Join("\n", logged));
            Assert.AreEqual(0, handle.Count);
            handle.IncreaseCount();
            Assert.AreEqual(1, handle.Count, "a wrapped count would never come back to zero");
        }

        [Test]
        public void ClearingTheCacheFreesImageSpritesAndKeepsRendererSprites()
        {
            AbstractCacheSpriteHandle image = Image(plain);
            IAtlasMakerCacheHandle<Sprite> renderer = AtlasMakerCache.LoadSprite(bordered, texture, 100f, new Vector2(0.5f, 0.5f));
            FramesUntil(() => image.IsLoaded && renderer.IsLoaded);
            AtlasMakerCache.ClearCache();
            Frames(1);
            Assert.IsNull(image.CachedObject);
            Assert.IsTrue(renderer.CachedObject != null);
            Assert.AreEqual(0, AtlasMakerCache.imageSpriteStorages.Count);
            Assert.AreEqual(1, AtlasMakerCache.rendererSpriteStorages.Count);
        }

        [Test]
        public void AnAtlasLoadsOnceForTwoReferencesToTheSameAsset()
        {
            RData again = new RData("Atlases", "atlas-data", typeof(AtlasData));
            again.RDataGUID = "atlas-data";
            ITextureCacheHandle first = AtlasMakerCache.LoadAtlas(atlasDataRef);
            ITextureCacheHandle second = AtlasMakerCache.LoadAtlas(again);
            Assert.AreSame(first, second);
            FramesUntil(() => first.IsLoaded);
            Assert.AreSame(texture, first.CachedObject);
            Assert.AreSame(atlasData, first.AtlasData);
        }

        [Test]
        public void AnEmptyReferenceFailsBeforeTheCallReturns()
        {
            int completions = 0;
            AtlasMakerCacheTextureHandle handle = null;
            RData empty = new RData();
            AtlasMakerCache.textureHandles.Clear();
            handle = (AtlasMakerCacheTextureHandle)AtlasMakerCache.LoadAtlas(empty);
            handle.LoadComplete += () => completions++;
            Assert.AreEqual(ECacheHandleState.Failed, handle.State);
            AtlasMakerCache.LoadAtlas(empty);
            Assert.AreEqual(ECacheHandleState.Failed, handle.State, "a failed handle is loaded again, and fails again");
            Assert.AreEqual(1, completions);
        }

        [Test]
        public void BadRequestsGetANullHandleAndAnError()
        {
            string[] logged = Logged(() =>
            {
                Assert.IsTrue(AtlasMakerCache.LoadSprite(null, texture, 100f, false, false).IsNullHandle());
                Assert.IsTrue(AtlasMakerCache.LoadSprite(plain, null, 100f, false, false).IsNullHandle());
                Assert.IsTrue(AtlasMakerCache.LoadAtlas(null).IsNullHandle());
            });
            foreach (string expected in new[] { AtlasMakerTexts.NullSpriteData, AtlasMakerTexts.NullTexture, AtlasMakerTexts.NullAtlasReference })
                Assert.IsTrue(AnyContains(logged, expected), expected);
            Assert.AreEqual(0, AtlasMakerCache.imageSpriteStorages.Count);
        }
    }

    public class AtlasCacheWithoutManagerTests : AtlasFixture
    {
        protected override bool WithManager { get { return false; } }

        [Test]
        public void WithoutAManagerEveryRequestGetsANullHandle()
        {
            string expected = string.Format(AtlasMakerTexts.NoCacheManager, typeof(AtlasMakerCacheManager));
            string[] logged = Logged(() =>
            {
                Assert.IsTrue(AtlasMakerCache.LoadAtlas(atlasDataRef).IsNullHandle());
                Assert.IsTrue(AtlasMakerCache.LoadSprite(plain, texture, 100f, new Vector2(0.5f, 0.5f)).IsNullHandle());
            });
            Assert.AreEqual(2, logged.Count(m => m.Contains(expected)));
            Assert.IsFalse(AtlasMakerCacheManager.IsCachingEnabled);
        }
    }
}
