using System;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace WidgetsSpritesTests
{
    // Atlases registered as assets in the "HD" and "SD" folders, loaded lazily on the manual
    // clock through a loader that takes two frames.
    [TestFixture]
    public class UISpriteLoadTests : SpriteFixture
    {
        static int fixtureNumber;
        FrameLoader loader;
        string prefix;

        [SetUp]
        public void RegisterLoader()
        {
            loader = Add<FrameLoader>(Make("loader"));
            Data.RegisterDataLoader(loader);
            prefix = "load" + (++fixtureNumber);
        }

        [TearDown]
        public void UnregisterLoader()
        {
            Data.UnRegisterDataLoader(loader);
            Engine.ClearResources();
        }

        // The atlas asset "name" in the definition's folder, with one sprite of that name.
        RData Register(string definition, string name)
        {
            string folder = prefix + "/Atlases/" + definition;
            return RegisterAtlas(folder, name, MakeTexturedAtlas(name + definition, name, 0, 0, 16, 16));
        }

        UISprite Sprite(RData reference)
        {
            UISprite sprite = Add<UISprite>(Make("sprite"));
            sprite.atlasReference = reference;
            return sprite;
        }

        WidgetRetinaManager Manager()
        {
            WidgetRetinaManager manager = Add<WidgetRetinaManager>(Make("retina"));
            WidgetRetinaSettings settings = Keep(ScriptableObject.CreateInstance<WidgetRetinaSettings>());
            settings.otherDefinitions.Add(new WidgetRetinaInfo("SD", 1, 768, 400, 799));
            manager.Use(settings);
            Engine.SetScreenSize(1334, 750);
            manager.GetBestRefDefinition();
            Engine.SetScreenSize(1024, 768);
            return manager;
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

        [Test]
        public void ReadingTheAtlasDuringItsLoadStartsNoSecondOne()
        {
            RData hd = Register("HD", "Controls");
            UISprite sprite = Sprite(hd);
            Assert.IsNull(sprite.atlas);
            Assert.IsTrue(sprite.IsAtlasLoading());
            Assert.IsNull(sprite.atlas);
            Frames(1);
            Assert.IsNull(sprite.atlas);
            Assert.AreEqual(1, loader.Loads);
            WaitFor(() => !sprite.IsAtlasLoading(), "the load ends");
            Assert.IsNotNull(sprite.atlas);
            Assert.AreEqual("ControlsHD", sprite.atlas.name);
            Assert.AreEqual(1, loader.Loads);
            Assert.AreEqual(0, Held(hd), "the reference is released once the atlas is taken");
            Assert.IsTrue(sprite.isValid);
        }

        [Test]
        public void WithTheRetinaManagerTheChosenDefinitionsVariantLoadsAtItsPixelSize()
        {
            Register("HD", "Controls");
            Register("SD", "Controls");
            Manager();
            GameObject rootObject = Make("root");
            UIRoot root = Add<UIRoot>(rootObject);
            root.scalingStyle = UIRoot.Scaling.FixedHeight;
            root.manualHeight = 720;
            Add<UIPanel>(rootObject);
            GameObject child = Engine.CreateGameObject("sprite");
            child.transform.parent = rootObject.transform;
            UISprite sprite = Add<UISprite>(child);
            sprite.atlasReference = new RData(prefix + "/Atlases/HD", "Controls", typeof(GameObject));
            sprite.spriteName = "Controls";
            Assert.IsNull(sprite.atlas);
            WaitFor(() => !sprite.IsAtlasLoading(), "the load ends");
            Assert.AreEqual("ControlsSD", sprite.atlas.name);
            Assert.AreEqual(720f / 768f, sprite.pixelSizeFactor);
            Frames(2);
            Assert.IsTrue(sprite.hasVertices, "the loaded sprite fills its quads");
            Assert.IsNotNull(sprite.drawCall, "and its panel draws them");
            Assert.AreSame(sprite.atlas.spriteMaterial, sprite.drawCall.baseMaterial);
        }

        [Test]
        public void AMissingVariantFallsBackToTheReferencesOwnFolder()
        {
            RData hd = Register("HD", "Lonely");
            Manager();
            UISprite sprite = Sprite(hd);
            Assert.IsNull(sprite.atlas);
            WaitFor(() => !sprite.IsAtlasLoading(), "the load ends");
            Assert.AreEqual("LonelyHD", sprite.atlas.name);
            Assert.AreEqual(1f, sprite.pixelSizeFactor, "outside a panel the factor stays");
        }

        [Test]
        public void ChangingTheAtlasWithoutTheRetinaManagerDoesNothing()
        {
            RData hd = Register("HD", "Controls");
            UISprite sprite = Sprite(hd);
            sprite.ChangeAtlas("Icons");
            Assert.AreSame(hd, sprite.atlasReference);
        }

        [Test]
        public void ChangingTheAtlasDuringALoadWaitsForItsEnd()
        {
            RData controls = Register("HD", "Controls");
            RData icons = Register("HD", "Icons");
            Manager();
            UISprite sprite = Sprite(controls);
            Assert.IsNull(sprite.atlas);
            sprite.ChangeAtlas(icons);
            Assert.AreSame(controls, sprite.atlasReference, "not yet");
            WaitFor(() => sprite.atlasReference == icons && !sprite.IsAtlasLoading() && sprite.atlas != null, "the second load ends");
            Assert.AreEqual("IconsHD", sprite.atlas.name);
            Assert.AreEqual(2, loader.Loads);
        }

        [Test]
        public void ChangingTheAtlasByNameSwapsItInTheFolderAndName()
        {
            RData controls = Register("HD", "Controls");
            Register("HD", "Icons");
            Manager();
            UISprite sprite = Sprite(controls);
            sprite.ChangeAtlas("Icons");
            Assert.AreEqual("Icons", sprite.atlasReference.name);
            Assert.IsFalse(RData.IsNullOrEmpty(sprite.atlasReference));
            Assert.IsNull(sprite.atlas);
            WaitFor(() => !sprite.IsAtlasLoading(), "the load ends");
            Assert.AreEqual("IconsHD", sprite.atlas.name);
        }

        [Test]
        public void ASpriteDestroyedMidLoadReleasesOnceAndTheSharedAtlasStaysForTheOthers()
        {
            RData hd = Register("HD", "Controls");
            UISprite leaving = Sprite(hd);
            UISprite staying = Sprite(hd);
            Assert.IsNull(leaving.atlas);
            Assert.IsNull(staying.atlas);
            Frames(1);
            Assert.AreEqual(2, Held(hd));
            string[] errors = Engine.LoggedDuring(() =>
            {
                Engine.DestroyImmediate(leaving.gameObject.GetInstanceID());
                Assert.AreEqual(1, Held(hd), "released by the destroyed sprite");
                WaitFor(() => !staying.IsAtlasLoading(), "the other load ends");
            }).Where(line => line.Contains(" ERROR ")).ToArray();
            CollectionAssert.IsEmpty(errors);
            Assert.AreEqual("ControlsHD", staying.atlas.name);
            Assert.AreEqual(0, Held(hd));
        }

        [Test]
        public void AnEmptyReferenceOrOneWithoutAnAtlasDrawsNothingAndIsTriedAgain()
        {
            UISprite none = Sprite(null);
            Assert.IsNull(none.atlas);
            Assert.IsFalse(none.IsAtlasLoading());
            string folder = prefix + "/Plain";
            Engine.AddResource(folder + "/Empty", Make("no atlas here"));
            RDataDictionary.AddValue(folder + "/Empty", new RDataValue(folder, "Empty", typeof(GameObject)));
            UISprite bare = Sprite(new RData(folder, "Empty", typeof(GameObject)));
            Assert.IsNull(bare.atlas);
            // The widget's own update asks for its material, so the next frame uses it again.
            WaitFor(() => loader.Loads >= 2, "a second load after the first found no atlas");
            Assert.IsNull(bare.atlas);
        }
    }
}
