using System;
using System.Collections.Generic;
using System.Globalization;
using App;
using AppCollection;
using DerudTesting;
using NUnit.Framework;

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
            ServeConfig(ELanguage.English, Config(Entry("WEB_LINK", 1, "Shop", "https://example.org/", "")));
            LaunchCatalogueOnly();
            CollectionAssert.AreEqual(new[] { "entry Shop" }, Show(EEntryType.WEB_LINK, true, false));

            Engine.ServeHttp(server, "/config_English.json", 404, "", new byte[0]);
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
