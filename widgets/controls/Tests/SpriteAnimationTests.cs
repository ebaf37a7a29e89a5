using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using WidgetsSpritesTests;

namespace WidgetsControlsTests
{
    public class TestAnimation : UISpriteAnimation
    {
        public float timeTowardNextFrame { get { return elapsed; } }
        public string[] names { get { return spriteNames.ToArray(); } }
    }

    [TestFixture]
    public class SpriteAnimationTests : SpriteFixture
    {
        static int number;

        [TearDown]
        public void ClearResources()
        {
            Engine.ClearResources();
        }

        static void Frame(double seconds)
        {
            Engine.StepTimeFrames(1, seconds);
            Engine.RunScriptFrames(1, (float)seconds);
        }

        UIAtlas WalkAtlas()
        {
            return MakeTexturedAtlas("walker", "walk2", 0, 0, 8, 8, "walk10", 8, 0, 8, 8, "run1", 16, 0, 8, 8,
                                     "walk1", 24, 0, 8, 8);
        }

        TestAnimation Animate(UISprite sprite, string prefix)
        {
            TestAnimation animation = Add<TestAnimation>(sprite.gameObject);
            animation.namePrefix = prefix;
            return animation;
        }

        UISprite AtlasSprite(UIAtlas atlas)
        {
            UISprite sprite = Add<UISprite>(Make("sprite"));
            sprite.atlas = atlas;
            return sprite;
        }

        [Test]
        public void FramesAreThePrefixedNamesInOrdinalOrder()
        {
            TestAnimation animation = Animate(AtlasSprite(WalkAtlas()), "walk");
            CollectionAssert.AreEqual(new[] { "walk1", "walk10", "walk2" }, animation.names);
            animation.namePrefix = "";
            CollectionAssert.AreEqual(new[] { "run1", "walk1", "walk10", "walk2" }, animation.names);
        }

        [Test]
        public void AHitchAdvancesOneFrameAndCarriesTheRest()
        {
            UISprite sprite = AtlasSprite(WalkAtlas());
            TestAnimation animation = Animate(sprite, "walk");
            animation.framesPerSecond = 30;
            Frame(0.01);
            float before = animation.timeTowardNextFrame;
            Frame(0.1);
            Assert.AreEqual(1, animation.frame);
            Assert.AreEqual("walk10", sprite.spriteName);
            Assert.AreEqual(before + 0.1f - 1f / 30f, animation.timeTowardNextFrame, 1e-5f);
        }

        [Test]
        public void ANonLoopingAnimationStopsBackAtTheFirstIndexShowingItsLastFrame()
        {
            UISprite sprite = AtlasSprite(WalkAtlas());
            TestAnimation animation = Animate(sprite, "walk");
            animation.loop = false;
            animation.framesPerSecond = 10;
            string[] shown = new string[3];
            for (int i = 0; i < 3; ++i)
            {
                Frame(0.11);
                shown[i] = sprite.spriteName + "@" + animation.frame;
            }
            CollectionAssert.AreEqual(new[] { "walk10@1", "walk2@2", "walk2@0" }, shown);
            Assert.IsFalse(animation.isPlaying);
            animation.Reset();
            Assert.IsTrue(animation.isPlaying);
            Assert.AreEqual("walk1", sprite.spriteName);
        }

        [Test]
        public void AnAnimationWhoseAtlasIsLoadingStartsOnceItArrives()
        {
            FrameLoader loader = Add<FrameLoader>(Make("loader"));
            Data.RegisterDataLoader(loader);
            try
            {
                string folder = "animation" + (++number) + "/Atlases/HD";
                RData reference = RegisterAtlas(folder, "Walker", WalkAtlas());
                UISprite sprite = Add<UISprite>(Make("sprite"));
                sprite.atlasReference = reference;
                TestAnimation animation = Animate(sprite, "walk");
                animation.framesPerSecond = 10;
                Assert.AreEqual(0, animation.frames, "the atlas is loading");
                for (int i = 0; i < 50 && animation.frame == 0; ++i)
                    Frame(0.11);
                Assert.AreEqual(3, animation.frames);
                Assert.AreNotEqual(0, animation.frame, "within 50 frames the animation runs");
            }
            finally
            {
                Data.UnRegisterDataLoader(loader);
            }
        }

        [Test]
        public void ABackwardEngineSpriteAnimationWrapsBelowZero()
        {
            Texture2D texture = MakeTexture(32, 8);
            Sprite[] frames = Enumerable.Range(0, 4)
                .Select(i => Keep(Sprite.Create(texture, new Rect(i * 8, 0, 8, 8), new Vector2(0.5f, 0.5f), 100f, 0, SpriteMeshType.FullRect)))
                .ToArray();
            GameObject go = Make("flip-book");
            UI2DSprite widget = Add<UI2DSprite>(go);
            UI2DSpriteAnimation animation = Add<UI2DSpriteAnimation>(go);
            animation.framerate = -20;
            animation.frames = frames;
            int[] shown = new int[5];
            for (int i = 0; i < 5; ++i)
            {
                Frame(0.06);
                shown[i] = animation.frame;
            }
            CollectionAssert.AreEqual(new[] { 3, 2, 1, 0, 3 }, shown);
            Assert.AreSame(frames[3], widget.pendingSprite ?? widget.sprite2D, "handed to the widget for its next update");
        }
    }
}
