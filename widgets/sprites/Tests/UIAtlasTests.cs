using System.Globalization;
using System.Threading;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsSpritesTests
{
    [TestFixture]
    public class UIAtlasTests : SpriteFixture
    {
        // An empty list gives no array of its own.
        static string[] Names(BetterList<string> list)
        {
            return (list.size == 0) ? new string[0] : list.ToArray();
        }

        [TestCase(10f, 4f)]
        [TestCase(0.1f, 0.25f)]
        [TestCase(2f, 2f)]
        public void ThePixelSizeStaysWithinAQuarterAndFour(float given, float stored)
        {
            UIAtlas atlas = MakeAtlas("atlas");
            atlas.pixelSize = given;
            Assert.AreEqual(stored, atlas.pixelSize);
        }

        [Test]
        public void ReplacementsNeverCycle()
        {
            UIAtlas a = MakeAtlas("a", "one");
            UIAtlas b = MakeAtlas("b", "two");
            a.replacement = a;
            Assert.IsNull(a.replacement, "an atlas replacing itself has no replacement");

            b.replacement = a;
            a.replacement = b;
            Assert.AreSame(b, a.replacement);
            Assert.IsNull(b.replacement, "the back link is cleared first");
            Assert.IsNotNull(a.GetSprite("two"), "requests go to the end of the chain");
            Assert.IsNull(a.GetSprite("one"));
            Assert.IsTrue(a.References(b));
            Assert.IsFalse(b.References(a));
            Assert.IsTrue(UIAtlas.CheckIfRelated(b, a));
            Assert.IsFalse(UIAtlas.CheckIfRelated(a, null));
        }

        [Test]
        public void TakingAReplacementDropsTheOwnMaterialAndAnswersFromTheChainsEnd()
        {
            UIAtlas a = MakeAtlas("a");
            UIAtlas b = MakeAtlas("b");
            Material own = MakeMaterial("Widget Colored");
            Material other = MakeMaterial("Widget Colored");
            a.spriteMaterial = own;
            b.spriteMaterial = other;
            b.pixelSize = 2f;
            a.replacement = b;
            Assert.AreSame(other, a.spriteMaterial);
            Assert.AreEqual(2f, a.pixelSize);
            a.replacement = null;
            Assert.IsNull(a.spriteMaterial, "the own material was dropped");
        }

        [Test]
        public void AFirstMaterialMadeInCodeIsReadForPremultipliedAlpha()
        {
            UIAtlas atlas = MakeAtlas("atlas");
            atlas.spriteMaterial = MakeMaterial("Widget Premultiplied Colored");
            Assert.IsTrue(atlas.premultipliedAlpha, "the shader's name is read, not taken as no");
            atlas.spriteMaterial = MakeMaterial("Widget Colored");
            Assert.IsFalse(atlas.premultipliedAlpha);
            UIAtlas bare = MakeAtlas("bare");
            Assert.IsFalse(bare.premultipliedAlpha, "no material, no premultiplied alpha");
            Assert.IsNull(bare.texture);
        }

        [Test]
        public void LookupsFindTheLaterOfTwoSharedNamesAndSkipNullNames()
        {
            UIAtlas atlas = MakeAtlas("atlas", "a", "b", "a");
            UISpriteData unnamed = new UISpriteData();
            unnamed.name = null;
            atlas.spriteList.Insert(0, unnamed);
            Assert.AreSame(atlas.spriteList[3], atlas.GetSprite("a"));
            Assert.AreSame(atlas.spriteList[2], atlas.GetSprite("b"));
            Assert.IsNull(atlas.GetSprite(""));
            Assert.IsNull(atlas.GetSprite(null));
            Assert.IsNull(atlas.GetSprite("c"));
            CollectionAssert.AreEqual(new[] { "a", "b", "a" }, atlas.GetListOfSprites().ToArray());
        }

        [Test]
        public void ASpriteAddedAfterTheIndexIsFoundAndARemovedOneIsGone()
        {
            UIAtlas atlas = MakeAtlas("atlas", "a", "b");
            Assert.IsNotNull(atlas.GetSprite("b"));
            atlas.spriteList.RemoveAt(0);
            Assert.AreSame(atlas.spriteList[0], atlas.GetSprite("b"));
            Assert.IsNull(atlas.GetSprite("a"));
            UISpriteData c = new UISpriteData();
            c.name = "c";
            atlas.spriteList.Add(c);
            Assert.AreSame(c, atlas.GetSprite("c"));
        }

        [TestCase("Button", new[] { "button" })]
        [TestCase("big but", new[] { "Button Big" })]
        [TestCase("BUTTON BIG", new[] { "Button Big" })]
        [TestCase("butt", new[] { "button", "Button Big" })]
        [TestCase("big  but", new[] { "Button Big" })]
        [TestCase("", new[] { "button", "Button Big", "check" })]
        [TestCase("none", new string[0])]
        public void SearchesEndAtAnExactMatchOrListNamesHoldingEveryKeyword(string match, string[] expected)
        {
            UIAtlas atlas = MakeAtlas("atlas", "button", "Button Big", "check");
            CollectionAssert.AreEqual(expected, Names(atlas.GetListOfSprites(match)));
        }

        [Test]
        public void SearchesLowerCaseWithoutTheCurrentCulture()
        {
            CultureInfo before = Thread.CurrentThread.CurrentCulture;
            try
            {
                Thread.CurrentThread.CurrentCulture = new CultureInfo("tr-TR");
                UIAtlas atlas = MakeAtlas("atlas", "TITLE ICON", "other");
                CollectionAssert.AreEqual(new[] { "TITLE ICON" }, atlas.GetListOfSprites("icon title").ToArray());
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = before;
            }
        }

        [Test]
        public void SortingKeepsTheOldIndexUntilTheListIsMarkedChanged()
        {
            CultureInfo before = Thread.CurrentThread.CurrentCulture;
            try
            {
                Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
                UIAtlas atlas = MakeAtlas("atlas", "b", "B", "a");
                Assert.IsNotNull(atlas.GetSprite("a"));
                atlas.SortAlphabetically();
                CollectionAssert.AreEqual(new[] { "a", "b", "B" }, atlas.GetListOfSprites().ToArray());
                Assert.AreEqual("B", atlas.GetSprite("a").name, "the index still holds the old position");
                atlas.MarkSpriteListAsChanged();
                Assert.AreEqual("a", atlas.GetSprite("a").name);
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = before;
            }
        }

        static UIAtlas.Sprite Legacy(string name, Rect outer, Rect inner, float padLeft, float padTop)
        {
            UIAtlas.Sprite old = new UIAtlas.Sprite();
            old.name = name;
            old.outer = outer;
            old.inner = inner;
            old.paddingLeft = padLeft;
            old.paddingTop = padTop;
            return old;
        }

        [Test]
        public void ALegacyAtlasWithoutATextureUpgradesAsIfItWere512Square()
        {
            UIAtlas atlas = MakeAtlas("atlas");
            atlas.spriteMaterial = MakeMaterial("Widget Colored");
            atlas.coordinates = UIAtlas.Coordinates.TexCoords;
            atlas.sprites.Add(Legacy("old", new Rect(0.25f, 0.5f, 0.125f, 0.25f), new Rect(0.25f + 1f / 512f, 0.5f + 2f / 512f, 0.125f - 4f / 512f, 0.25f - 8f / 512f), 0.5f, 0.25f));
            UISpriteData sd = atlas.GetSprite("old");
            Assert.IsNotNull(sd);
            Assert.AreEqual(new[] { 128, 128, 64, 128 }, new[] { sd.x, sd.y, sd.width, sd.height });
            Assert.AreEqual(new[] { 1, 3, 6, 2 }, new[] { sd.borderLeft, sd.borderRight, sd.borderTop, sd.borderBottom });
            Assert.AreEqual(new[] { 32, 0, 32, 0 }, new[] { sd.paddingLeft, sd.paddingRight, sd.paddingTop, sd.paddingBottom });
            Assert.AreEqual(0, atlas.sprites.Count, "the legacy list is emptied");
        }

        [Test]
        public void ALegacyTableInPixelsUpgradesWithItsBorders()
        {
            UIAtlas atlas = MakeAtlas("atlas");
            atlas.spriteMaterial = MakeMaterial("Widget Colored");
            atlas.sprites.Add(Legacy("old", new Rect(10f, 20f, 30f, 40f), new Rect(12f, 25f, 20f, 30f), 0f, 0f));
            Assert.IsTrue(atlas.Upgrade());
            UISpriteData sd = atlas.spriteList[0];
            Assert.AreEqual(new[] { 10, 20, 30, 40 }, new[] { sd.x, sd.y, sd.width, sd.height });
            Assert.AreEqual(new[] { 2, 8, 5, 5 }, new[] { sd.borderLeft, sd.borderRight, sd.borderTop, sd.borderBottom });
            Assert.IsFalse(atlas.Upgrade(), "nothing left to convert");
        }

        [Test]
        public void SpriteRecordsSetAndCopyTheirFieldsInTheirOrder()
        {
            UISpriteData sd = new UISpriteData();
            Assert.IsFalse(sd.hasBorder);
            Assert.IsFalse(sd.hasPadding);
            sd.SetRect(1, 2, 3, 4);
            sd.SetBorder(5, 6, 7, 8);
            sd.SetPadding(9, 10, 11, 12);
            sd.customTag = "tag";
            Assert.AreEqual(new[] { 5, 6, 7, 8 }, new[] { sd.borderLeft, sd.borderBottom, sd.borderRight, sd.borderTop });
            Assert.AreEqual(new[] { 9, 10, 11, 12 }, new[] { sd.paddingLeft, sd.paddingBottom, sd.paddingRight, sd.paddingTop });
            UISpriteData copy = new UISpriteData();
            copy.CopyFrom(sd);
            Assert.AreEqual(new object[] { sd.name, 1, 2, 3, 4, 8, 12, "tag" },
                            new object[] { copy.name, copy.x, copy.y, copy.width, copy.height, copy.borderTop, copy.paddingTop, copy.customTag });
            UISpriteData borders = new UISpriteData();
            borders.CopyBorderFrom(sd);
            Assert.IsTrue(borders.hasBorder);
            Assert.IsFalse(borders.hasPadding);
            Assert.AreEqual(0, borders.width);
        }
    }
}
