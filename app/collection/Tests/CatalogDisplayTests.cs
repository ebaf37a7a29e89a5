using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using App;
using AppCollection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppCollectionTests
{
    // A display that notes what it was given to show, and shows nothing.
    public class NotingDisplay : CatalogDisplay
    {
        public readonly List<string> shown = new List<string>();

        public override void SetEntry(CatalogEntry entry) { shown.Add("entry " + entry.Name); }

        public override void SetEntry(DefaultEntry entry) { shown.Add("default " + entry.text); }
    }

    [TestFixture]
    public class CatalogDisplayTests : CollectionFixture
    {
        static string Date(double days) { return DateTime.UtcNow.AddDays(days).ToString("s", CultureInfo.CurrentCulture); }

        List<string> Show(EEntryType type, bool onlineOnly, bool restrictByDate)
        {
            NotingDisplay display = (NotingDisplay)Engine.AddScriptComponent(host, typeof(NotingDisplay));
            display.entryType = type;
            display.onlineOnly = onlineOnly;
            display.restrictByDate = restrictByDate;
            display.defaultEntries = new List<DefaultEntry> { new DefaultEntry { text = "fallback" } };
            Engine.RunScriptFrames(1, 0.1f);
            List<string> shown = new List<string>(display.shown);
            VuzerAroved.Object.DestroyImmediate(display);
            return shown;
        }

        [Test]
        public void OnlineOnlyDisplaysShowTheirDefaultsWhenNothingWasObtainedInThisRun()
        {
            ServeConfig(ELanguage.ENGLISH, Config(Entry("WEB_LINK", 1, "Shop", "https://example.org/", "")));
            LaunchCatalogueOnly();
            CollectionAssert.AreEqual(new[] { "entry Shop" }, Show(EEntryType.WEB_LINK, true, false));

            Engine.ServeHttp(server, "/config_ENGLISH.json", 404, "", new byte[0]);
            LaunchCatalogueOnly();
            CollectionAssert.AreEqual(new[] { "default fallback" }, Show(EEntryType.WEB_LINK, true, false), "the saved copy is not online");
            CollectionAssert.AreEqual(new[] { "entry Shop" }, Show(EEntryType.WEB_LINK, false, false));
            CollectionAssert.AreEqual(new[] { "default fallback" }, Show(EEntryType.SERIES, false, false), "no entry of the type");
        }

        [Test]
        public void DateRestrictedDisplaysShowOnlyEntriesInsideTheirWindow()
        {
            WriteOverride(Config(Entry("WEB_LINK", 1, "Later", "", "", Date(1), Date(2)), Entry("WEB_LINK", 2, "Over", "", "", Date(-2), Date(-1)),
                                 Entry("WEB_LINK", 3, "Unreadable", "", "", "soon", Date(2)), Entry("WEB_LINK", 4, "Backwards", "", "", Date(1), Date(-1)),
                                 Entry("WEB_LINK", 5, "Now", "", "", Date(-1), Date(1))));
            LaunchCatalogueOnly();
            CollectionAssert.AreEqual(new[] { "entry Now" }, Show(EEntryType.WEB_LINK, true, true));
            CollectionAssert.AreEqual(new[] { "entry Later" }, Show(EEntryType.WEB_LINK, true, false));

            WriteOverride(Config(Entry("WEB_LINK", 1, "Later", "", "", Date(1), Date(2))));
            LaunchCatalogueOnly();
            CollectionAssert.AreEqual(new[] { "default fallback" }, Show(EEntryType.WEB_LINK, true, true));
        }

        // What a display with a texture shows of the catalogue's figures once its picture is in:
        // the pixels of its texture, and its label.
        Color32[] ShowPicture(Texture2D fallback, out string label)
        {
            GameObject textureObject = Engine.CreateGameObject("texture");
            CatalogDisplay display = (CatalogDisplay)Engine.AddScriptComponent(host, typeof(CatalogDisplay));
            display.entryType = EEntryType.MINIFIG;
            display.texture = (UITexture)Engine.AddScriptComponent(textureObject, typeof(UITexture));
            display.label = (UILabel)Engine.AddScriptComponent(textureObject, typeof(UILabel));
            display.defaultEntries = new List<DefaultEntry> { new DefaultEntry { text = "fallback", image = fallback } };
            Assert.IsTrue(Engine.FramesUntil(() => display.texture.mainTexture != null, () => Engine.RunScriptFrames(1, 0.1f)), "the display shows a picture");
            Texture2D shown = (Texture2D)display.texture.mainTexture;
            Color32[] pixels = shown.GetPixels32();
            label = display.label.text;
            if (shown != fallback)
                VuzerAroved.Object.DestroyImmediate(shown);
            VuzerAroved.Object.DestroyImmediate(display);
            Engine.DestroyImmediate(textureObject.GetInstanceID());
            return pixels;
        }

        static void AllOf(Color32 colour, Color32[] pixels, string what)
        {
            Assert.AreEqual(PictureWidth * PictureHeight, pixels.Length, what);
            foreach (Color32 pixel in pixels)
                Assert.AreEqual(colour, pixel, what);
        }

        // An answer of 200 whose bytes are no picture is a failed download: nothing is cached, the
        // display keeps its defaults, and the next start asks again and shows the picture.
        [TestCase("words", 0)]
        [TestCase("a PNG cut short", 1)]
        [TestCase("a PNG's signature and garbage", 2)]
        [TestCase("no bytes", 3)]
        public void AnImageThatDoesNotDecodeIsNotCachedAndTheNextStartShowsTheGoodOne(string what, int kind)
        {
            byte[] good = Picture(new Color32(20, 200, 120, 255));
            byte[] junk;
            switch (kind)
            {
                case 0: junk = System.Text.Encoding.ASCII.GetBytes("<html><body>Service unavailable</body></html>"); break;
                case 1: junk = System.Linq.Enumerable.ToArray(System.Linq.Enumerable.Take(good, good.Length / 2)); break;
                case 2: junk = System.Linq.Enumerable.ToArray(System.Linq.Enumerable.Concat(System.Linq.Enumerable.Take(good, 8), new byte[64])); break;
                default: junk = new byte[0]; break;
            }
            Texture2D fallback = new Texture2D(PictureWidth, PictureHeight, TextureFormat.RGB24, false);
            Color32 fallbackColour = new Color32(200, 40, 40, 255);
            fallback.SetPixels32(System.Linq.Enumerable.ToArray(System.Linq.Enumerable.Repeat(fallbackColour, PictureWidth * PictureHeight)));
            fallback.Apply();
            string label;
            try
            {
                ServeConfig(ELanguage.ENGLISH, Config(Entry("MINIFIG", 4, "Badge", "s", ImageUrl("badge-4.png"))));
                ServeImage("badge-4.png", junk);
                LaunchCatalogueOnly();
                CollectionAssert.IsEmpty(FilesUnder(CatalogManager.CatalogFolder).FindAll(file => !file.EndsWith(".json", StringComparison.Ordinal)),
                                         what + ": nothing but the configuration is kept");
                AllOf(fallbackColour, ShowPicture(fallback, out label), what + ": the first start shows the defaults");
                Assert.AreEqual("fallback", label);

                ServeImage("badge-4.png", good);
                LaunchCatalogueOnly();
                Assert.AreEqual(2, Requests("/img/badge-4.png"), what + ": the second start asks again");
                CollectionAssert.AreEqual(new[] { "badge-4.png" }, FilesUnder(CatalogManager.ActiveImageFolder));
                CollectionAssert.AreEqual(good, File.ReadAllBytes(CatalogManager.ActiveImageFolder + "badge-4.png"));
                AllOf(new Color32(20, 200, 120, 255), ShowPicture(fallback, out label), what + ": the second start shows the picture");
                Assert.AreEqual("Badge", label);
            }
            finally
            {
                VuzerAroved.Object.DestroyImmediate(fallback);
            }
        }

        // What an older version cached of such an answer, or a cached file damaged since, is
        // not kept either: the start finds it, asks again and shows the picture.
        [Test]
        public void ACachedImageThatDoesNotDecodeIsDownloadedAgain()
        {
            byte[] good = Picture(new Color32(20, 200, 120, 255));
            ServeConfig(ELanguage.ENGLISH, Config(Entry("MINIFIG", 4, "Badge", "s", ImageUrl("badge-4.png"))));
            ServeImage("badge-4.png", good);
            Directory.CreateDirectory(CatalogManager.ActiveImageFolder);
            File.WriteAllBytes(CatalogManager.ActiveImageFolder + "badge-4.png", System.Text.Encoding.ASCII.GetBytes("<html>gateway timeout</html>"));
            LaunchCatalogueOnly();
            Assert.AreEqual(1, Requests("/img/badge-4.png"));
            CollectionAssert.AreEqual(good, File.ReadAllBytes(CatalogManager.ActiveImageFolder + "badge-4.png"));
            string label;
            AllOf(new Color32(20, 200, 120, 255), ShowPicture(null, out label), "the picture shown");
            Assert.AreEqual("Badge", label);

            LaunchCatalogueOnly();
            Assert.AreEqual(1, Requests("/img/badge-4.png"), "a cached picture is not downloaded again");
        }

        [Test]
        public void AnEntryWithoutAnImageFileShowsTheDefaultsWhenTheDisplayHasATexture()
        {
            WriteOverride(Config(Entry("MINIFIG", 1, "Knight", "s", "http://h/missing.png")));
            LaunchCatalogueOnly();
            VuzerAroved.GameObject textureObject = Engine.CreateGameObject("texture");
            CatalogDisplay display = (CatalogDisplay)Engine.AddScriptComponent(host, typeof(CatalogDisplay));
            display.entryType = EEntryType.MINIFIG;
            display.texture = (UITexture)Engine.AddScriptComponent(textureObject, typeof(UITexture));
            display.label = (UILabel)Engine.AddScriptComponent(textureObject, typeof(UILabel));
            display.defaultEntries = new List<DefaultEntry> { new DefaultEntry { text = "fallback" } };
            Engine.RunScriptFrames(1, 0.1f);
            Assert.AreEqual("fallback", display.label.text);
            VuzerAroved.Object.DestroyImmediate(display);
            Engine.DestroyImmediate(textureObject.GetInstanceID());
        }
    }
}
