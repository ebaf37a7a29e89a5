using System.Collections.Generic;
using System.Linq;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarEngineAtlasMakerTests
{
    public class SpriteRecordTests : AtlasFixture
    {
        [Test]
        public void APaddedRecordGetsATransparentMarginAroundItsPixels()
        {
            Sprite sprite = Keep(ImageNimbaltUtils.CreateSprite(padded, texture, 100f, false, false));
            Texture2D copy = Keep(sprite.texture);
            Assert.AreNotSame(texture, copy);
            Assert.AreEqual(13, copy.width);
            Assert.AreEqual(11, copy.height);
            Color32[] pixels = copy.GetPixels32();
            for (int j = 0; j < 11; j++)
            {
                for (int i = 0; i < 13; i++)
                {
                    bool inside = i >= 2 && i < 10 && j >= 4 && j < 10;
                    Color32 expected = inside ? new Color32((byte)(4 * (32 + i - 2)), (byte)(4 * (4 + j - 4)), 128, 255) : new Color32(0, 0, 0, 0);
                    Assert.AreEqual(expected, pixels[j * 13 + i], "pixel " + i + ", " + j);
                }
            }
        }

        // The copy a padded record was given is its sprite's alone: it goes with the sprite.
        [Test]
        public void APaddedSpritesTextureCopyIsFreedWithIt()
        {
            IAtlasMakerCacheHandle<Sprite> handle = AtlasMakerCache.LoadSprite(padded, texture, 100f, false, false);
            FramesUntil(() => handle.IsLoaded);
            Texture2D copy = handle.CachedObject.texture;
            handle.Release();
            Frames(1);
            Assert.IsTrue(copy == null);
            Assert.IsTrue(texture != null, "the atlas stays");
        }

        [TestCase(false, false, 1, 2, 3, 4)]
        [TestCase(true, false, 3, 2, 1, 4)]
        [TestCase(false, true, 1, 4, 3, 2)]
        [TestCase(true, true, 3, 4, 1, 2)]
        public void FlipsSwapTheBorder(bool flipH, bool flipV, int left, int bottom, int right, int top)
        {
            Sprite sprite = Keep(ImageNimbaltUtils.CreateSprite(bordered, texture, 100f, flipH, flipV));
            Assert.AreEqual(new Vector4(left, bottom, right, top), sprite.border);
            Sprite unbordered = Keep(ImageNimbaltUtils.CreateSprite(plain, texture, 100f, flipH, flipV));
            Assert.AreEqual(Vector4.zero, unbordered.border);
        }

        [Test]
        public void NoSpriteWithoutARecordOrALiveTexture()
        {
            Assert.IsNull(ImageNimbaltUtils.CreateSprite(null, texture, 100f, false, false));
            Texture2D gone = MakeTexture(8);
            Object.DestroyImmediate(gone);
            Assert.IsNull(ImageNimbaltUtils.CreateSprite(plain, gone, 100f, false, false));
        }

        static SpriteData Outside(string name, int x, int y, int w, int h, int padding)
        {
            SpriteData data = Record(name, x, y, w, h);
            data.SetPadding(padding, 0, 0, 0);
            return data;
        }

        [Test]
        public void ARecordOutsideItsTextureOrPaddedTooFarMakesNoSpriteAndNamesItself()
        {
            SpriteData[] bad =
            {
                Outside("right", 60, 0, 8, 8, 0),
                Outside("above", 0, 60, 8, 8, 0),
                Outside("negative", -1, 0, 8, 8, 0),
                Outside("huge padding", 0, 0, 8, 8, SystemInfo.maxTextureSize),
            };
            foreach (SpriteData data in bad)
            {
                Sprite sprite = null;
                string[] logged = Logged(() => sprite = ImageNimbaltUtils.CreateSprite(data, texture, 100f, false, false));
                Assert.IsNull(sprite, data.name);
                Assert.IsTrue(AnyContains(logged, "\"" + data.name + "\""), data.name + ": " + string.Join("\n", logged));
            }
        }

        [Test]
        public void AFlipMirrorsTextureCoordinatesInsideTheRecord()
        {
            Texture2D big = Keep(new Texture2D(256, 256));
            SpriteData data = Record("r", 10, 20, 30, 40);
            List<UIVertex> vertices = new List<UIVertex>();
            foreach (float u in new[] { 10f / 256, 40f / 256 })
            {
                UIVertex v = UIVertex.simpleVert;
                v.uv0 = new Vector2(u, 20f / 256);
                v.uv1 = new Vector2(u, 60f / 256);
                vertices.Add(v);
            }
            ImageNimbaltUtils.ModifyVertexBuffer(vertices, data, big, true, false);
            Assert.AreEqual(40f / 256, vertices[0].uv0.x, 1e-6f);
            Assert.AreEqual(10f / 256, vertices[1].uv0.x, 1e-6f);
            Assert.AreEqual(40f / 256, vertices[0].uv1.x, 1e-6f);
            Assert.AreEqual(20f / 256, vertices[0].uv0.y, 1e-6f, "v is kept without a vertical flip");
            ImageNimbaltUtils.ModifyVertexBuffer(vertices, data, big, false, true);
            Assert.AreEqual(60f / 256, vertices[0].uv0.y, 1e-6f);
        }

        [Test]
        public void PopulateMeshWithoutFlipsLeavesTheMesh()
        {
            using (VertexHelper vh = new VertexHelper())
            {
                vh.AddVert(Vector3.zero, Color.white, new Vector2(0.1f, 0.2f));
                ImageNimbaltUtils.PopulateMesh(vh, plain, texture, false, false);
                UIVertex v = new UIVertex();
                vh.PopulateUIVertex(ref v, 0);
                Assert.AreEqual(new Vector2(0.1f, 0.2f), v.uv0);
            }
        }

        [Test]
        public void ScaledBordersRoundHalvesToEven()
        {
            SpriteData source = new SpriteData();
            source.SetBorder(1, 3, 0, 2);
            SpriteData copy = new SpriteData();
            copy.CopyBorderFrom(source, 1.5f);
            Assert.AreEqual(new Vector4(2, 4, 0, 3), copy.Border);
        }

        [Test]
        public void CopiesCompareEqualUnlessTheirAuxiliaryVectorDiffers()
        {
            SpriteData copy = new SpriteData();
            copy.CopyFrom(padded);
            Assert.IsTrue(copy.IsEqual(padded));
            copy.auxVector = new Vector3(0.1f, 0, 0);
            Assert.IsFalse(copy.IsEqual(padded));
            Assert.AreEqual(13, padded.TotalWidth);
            Assert.AreEqual(11, padded.TotalHeight);
        }

        [Test]
        public void ARepeatedSpriteNameKeepsTheFirstRecord()
        {
            SpriteData repeat = Record("plain", 0, 0, 1, 1);
            atlasData.sprites.Add(repeat);
            SpriteData found = null;
            string[] logged = Application.isEditor ? new string[0] : Logged(() => found = atlasData.FindSpriteData("plain"));
            if (Application.isEditor)
                found = atlasData.FindSpriteData("plain");
            Assert.AreSame(plain, found);
            Assert.IsNull(atlasData.FindSpriteData("absent"));
            if (!Application.isEditor)
                Assert.IsTrue(AnyContains(logged, string.Format(AtlasMakerTexts.DuplicateSpriteName, "atlas data", "plain")), string.Join("\n", logged));
        }

        [Test]
        public void AtlasEntriesPairTheListsAndKeepTheFirstOfARepeatedResolution()
        {
            TestAtlas made = Keep(ScriptableObject.CreateInstance<TestAtlas>());
            made.name = "pairs";
            RData a = Serve("a", atlasData, typeof(AtlasData)), b = Serve("b", atlasData, typeof(AtlasData));
            made.SetEntries(new[] { 0, 1, 2 }, new[] { a, b });
            Assert.AreSame(a, made.GetEntry(0));
            Assert.AreSame(b, made.GetEntry(1));
            Assert.IsNull(made.GetEntry(2));
            Assert.Throws<KeyNotFoundException>(() => { RData unused = made[2]; });
            string[] logged = Logged(() => made.SetEntries(new[] { 0, 0 }, new[] { a, b }));
            Assert.AreSame(a, made.GetEntry(0));
            Assert.IsTrue(AnyContains(logged, string.Format(AtlasMakerTexts.DuplicateResolution, "pairs", 0)), string.Join("\n", logged));
        }

        [Test]
        public void AControllerReleasesItsTextureOnceAndReportsAMissingAtlas()
        {
            int loaded = 0;
            SpriteDataController controller = new SpriteDataController(() => loaded++, (Sprite s) => { });
            string[] logged = Logged(() => controller.LoadTexture(null));
            Assert.AreEqual(1, logged.Count(m => m.Contains("LoadTexture without an atlas")));
            Assert.AreEqual(0, loaded);

            controller.LoadTexture(atlas);
            FramesUntil(() => loaded == 1);
            Assert.AreSame(texture, controller.Texture);
            AtlasMakerCacheTextureHandle handle = AtlasMakerCache.textureHandles[atlasDataRef];
            handle.IncreaseCount();
            controller.ReleaseAtlasTexture();
            controller.ReleaseAtlasTexture();
            Assert.AreEqual(1, handle.Count);
        }

        [Test]
        public void AStateSetWithOnlyAHighlightedRecordLoadsWithIt()
        {
            SpriteStateLoader loader = SpriteStateLoader.Load(plain, null, null, texture, 100f, false, false);
            int loaded = 0;
            loader.onLoaded += () => loaded++;
            Assert.IsFalse(loader.IsLoaded);
            FramesUntil(() => loaded > 0);
            Assert.IsTrue(loader.IsLoaded);
            SpriteState state = loader.SpriteState;
            Assert.IsNotNull(state.highlightedSprite);
            Assert.IsNull(state.pressedSprite);
            Assert.IsNull(state.disabledSprite);
            loader.Release();
            Frames(1);
            Assert.AreEqual(0, LiveSprites("plain"));
        }
    }
}
