using System;
using System.Collections;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace WidgetsTextTests
{
    // Ends each load after two frames; counts the loads it was asked for.
    public class TwoFrameLoader : RezuZarozuzer, IDataLoader
    {
        public int Loads;

        public RezuZarozuzer GetInstance() { return this; }

        public IEnumerator LoadResources(RData rdata)
        {
            Loads++;
            yield return null;
            yield return null;
            yield return Resources.Load(rdata.ResourcesName, rdata.type);
        }

        public IEnumerator LoadLevel(RData rdata) { yield return null; }

        public VuzerAroved.Object GetResources(RData rdata) { return Resources.Load(rdata.ResourcesName, rdata.type); }

        public bool IsAvailable(RData rdata, out string message)
        {
            message = RData.IsNullOrEmpty(rdata) ? "unavailable " + rdata : null;
            return message == null;
        }
    }

    // Font prefabs registered as assets in the "HD" and "SD" folders, loaded lazily on the manual
    // clock.
    [TestFixture]
    public class UILabelLoadTests : TextFixture
    {
        static int fixtureNumber;
        TwoFrameLoader loader;
        string prefix;

        [SetUp]
        public void RegisterLoader()
        {
            loader = Add<TwoFrameLoader>(Make("loader"));
            Data.RegisterDataLoader(loader);
            prefix = "fonts" + (++fixtureNumber);
        }

        [TearDown]
        public void UnregisterLoader()
        {
            Data.UnRegisterDataLoader(loader);
            Engine.ClearResources();
        }

        RData Register(string definition, string name, int size)
        {
            return RegisterObject(definition, name, MakeBitmapFont(name + definition, size, 10).gameObject);
        }

        RData RegisterObject(string definition, string name, GameObject asset)
        {
            string folder = prefix + "/Fonts/" + definition;
            Engine.AddResource(folder + "/" + name, asset);
            RDataDictionary.AddValue(folder + "/" + name, new RDataValue(folder, name, typeof(GameObject)));
            return new RData(folder, name, typeof(GameObject));
        }

        static void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                Engine.StepTimeFrames(1, 0.02);
                Engine.RunScriptFrames(1, 0.02f);
            }
        }

        static void WaitFor(Func<bool> condition, string what)
        {
            for (int i = 0; i < 50 && !condition(); ++i)
                Frames(1);
            Assert.IsTrue(condition(), "within 50 frames: " + what);
        }

        static int Held(RData reference)
        {
            return RDataDictionary.ReadOnlyRDataInstances.Where(p => p.Key == reference).Select(p => p.Value.Count).SingleOrDefault();
        }

        UILabel Label(GameObject parent, RData reference)
        {
            GameObject labelObject = parent != null ? Engine.CreateGameObject("label") : Make("label");
            if (parent != null)
                labelObject.transform.parent = parent.transform;
            UILabel label = Add<UILabel>(labelObject);
            label.fontReference = reference;
            label.text = "ab";
            return label;
        }

        // A click is what first asks a popup for its font: it starts the load, and the list
        // opens on a click once the font has arrived.
        [Test]
        public void APopupWhoseFontIsAReferenceLoadsItOnAClickAndOpensOnceItArrives()
        {
            RData hd = Register("HD", "Menu", 20);
            GameObject root = Make("root");
            Add<UIRoot>(root);
            Add<UIPanel>(root);
            GameObject control = Engine.CreateGameObject("control");
            control.transform.parent = root.transform;
            Add<UIWidget>(control).SetDimensions(100, 30);
            UIPopupList popup = Add<UIPopupList>(control);
            popup.atlas = MakeAtlas("popup atlas", 64, Sprite("background", 0, 0, 10, 10), Sprite("highlight", 20, 0, 10, 10));
            popup.m_RDataFont = hd;
            popup.backgroundSprite = "background";
            popup.highlightSprite = "highlight";
            popup.isAnimated = false;
            popup.items.Add("A");
            popup.items.Add("B");
            popup.SendMessage("OnClick");
            Assert.IsFalse(popup.isOpen, "the font is still on its way");
            for (int i = 0; i < 50 && !popup.isOpen; ++i)
            {
                Frames(1);
                popup.SendMessage("OnClick");
            }
            Assert.IsTrue(popup.isOpen, "within 50 frames the list opens");
            UILabel first = popup.transform.parent.Find("Drop-down List").Find("0").GetComponent<UILabel>();
            Assert.AreEqual("A", first.text);
            Assert.AreEqual("MenuHD", first.bitmapFont.name, "the item draws in the loaded font");
            Assert.AreEqual(1, loader.Loads, "clicks during the load start no other");
        }

        // Enabling the popup again while its atlas is on its way, or asking for the font again
        // while it loads, joins the running load.
        [TestCase(true)]
        [TestCase(false)]
        public void APopupAskedAgainDuringItsLoadLoadsOnceAndReleasesTheReference(bool atlas)
        {
            RData reference = atlas
                ? RegisterObject("HD", "Skin", MakeAtlas("SkinHD", 64, Sprite("background", 0, 0, 10, 10)).gameObject)
                : Register("HD", "Menu", 20);
            GameObject control = Make("control");
            UIPopupList popup = Add<UIPopupList>(control);
            if (atlas)
            {
                popup.m_RdataAtlas = reference;
                popup.enabled = false;
                popup.enabled = true;
            }
            else
            {
                popup.atlas = MakeAtlas("popup atlas", 64, Sprite("background", 0, 0, 10, 10));
                popup.m_RDataFont = reference;
                popup.LoadFont();
            }
            Frames(1);
            Assert.AreEqual(1, Held(reference), "the load is running");
            if (atlas)
            {
                popup.enabled = false;
                popup.enabled = true;
            }
            else
            {
                popup.LoadFont();
            }
            Frames(1);
            if (atlas)
                WaitFor(() => popup.atlas != null, "the atlas arrives");
            else
                WaitFor(() => popup.bitmapFont != null, "the font arrives");
            Frames(4);
            Assert.AreEqual(atlas ? "SkinHD" : "MenuHD", atlas ? popup.atlas.name : popup.bitmapFont.name);
            Assert.AreEqual(1, loader.Loads, "one load at a time");
            Assert.AreEqual(0, Held(reference), "every reference taken is given back");
        }

        [Test]
        public void ALabelDrawsNothingUntilItsFontArrivesAndReleasesTheReference()
        {
            RData hd = Register("HD", "Body", 20);
            UILabel label = Label(null, hd);
            Assert.IsNull(label.bitmapFont);
            Assert.IsTrue(label.IsFontLoading());
            Assert.IsFalse(label.isValid);
            BetterList<Vector3> verts = Verts();
            label.OnFill(verts, new BetterList<Vector2>(), new BetterList<Color32>());
            Assert.AreEqual(0, verts.size);
            WaitFor(() => !label.IsFontLoading(), "the load ends");
            Assert.AreEqual("BodyHD", label.bitmapFont.name);
            Assert.AreEqual(1, loader.Loads);
            Assert.AreEqual(0, Held(hd));
            Assert.AreEqual(new Vector2(16f, 16f), label.printedSize, "the label's size 16 against the font's 20");
        }

        // The chosen definition's folder may lack the font: the default one is drawn, and the
        // spacing still follows the definition the screen asked for.
        [TestCase(true, "BodySD")]
        [TestCase(false, "BodyHD")]
        public void WithTheRetinaManagerTheChosenVariantLoadsAndDividesTheSpacing(bool storedInDefinition, string drawn)
        {
            Register("HD", "Body", 20);
            if (storedInDefinition)
                Register("SD", "Body", 10);
            WidgetRetinaManager manager = Add<WidgetRetinaManager>(Make("retina"));
            WidgetRetinaSettings settings = Keep(ScriptableObject.CreateInstance<WidgetRetinaSettings>());
            settings.otherDefinitions.Add(new WidgetRetinaInfo("SD", 2, 768, 400, 799));
            manager.Use(settings);
            Engine.SetScreenSize(1334, 750);
            manager.GetBestRefDefinition();
            Engine.SetScreenSize(1024, 768);
            GameObject rootObject = Make("root");
            UIRoot root = Add<UIRoot>(rootObject);
            root.scalingStyle = UIRoot.Scaling.FixedHeight;
            Add<UIPanel>(rootObject);
            UILabel label = Label(rootObject, new RData(prefix + "/Fonts/HD", "Body", typeof(GameObject)));
            label.spacingX = 5;
            Assert.IsNull(label.bitmapFont, "the load starts before the label joins its panel");
            Frames(1);
            WaitFor(() => !label.IsFontLoading(), "the load ends");
            Assert.AreEqual(drawn, label.bitmapFont.name);
            Assert.AreEqual(2, label.spacingX, "5 divided by the chosen definition's factor 2, truncated");
            label.UpdateWidgetText();
            Assert.AreEqual(2f, WidgetText.spacingX);
            WidgetText.bitmapFont = null;
        }

        [Test]
        public void ALabelDestroyedWhileItsFontLoadsReleasesTheReferenceOnce()
        {
            RData hd = Register("HD", "Body", 20);
            UILabel first = Label(null, hd);
            UILabel second = Label(null, hd);
            Assert.IsNull(first.bitmapFont);
            Assert.IsNull(second.bitmapFont);
            Frames(1);
            Assert.AreEqual(2, Held(hd));
            Engine.DestroyImmediate(first.gameObject.GetInstanceID());
            Assert.AreEqual(1, Held(hd), "the other label's load goes on");
            WaitFor(() => !second.IsFontLoading(), "the other load ends");
            Assert.IsNotNull(second.bitmapFont);
            Assert.AreEqual(0, Held(hd));
        }

        [Test]
        public void AnEmptyOrUnknownReferenceLoadsNothingAndIsTriedAgain()
        {
            UILabel empty = Label(null, new RData());
            Assert.IsNull(empty.bitmapFont);
            Assert.IsFalse(empty.IsFontLoading());
            UILabel unknown = Label(null, new RData(prefix + "/Fonts/HD", "Nothing", typeof(GameObject)));
            Assert.IsNull(unknown.bitmapFont);
            WaitFor(() => !unknown.IsFontLoading(), "the failed load ends");
            Assert.IsNull(unknown.bitmapFont);
            Assert.IsFalse(unknown.isValid);
        }
    }
}
