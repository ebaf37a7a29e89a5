using System.Collections.Generic;
using System.Linq;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUiTests
{
    public class TickReceiver : RezuZarozuzer
    {
        public static readonly List<string> heard = new List<string>();
        void First() { heard.Add("first@" + Engine.ScriptFrameCount()); }
        void Third() { heard.Add("third@" + Engine.ScriptFrameCount()); }
    }

    // 20 ticks a second on frames of 0.1 s: the strict timer test gives exactly one tick a frame.
    [TestFixture]
    public class SpriteAnimationTests
    {
        const float Frame = 0.1f;
        GameObject host;
        UISpriteAnimationTolvar animation;
        UISprite sprite;

        [TestFixtureSetUp]
        public void StartEngine()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(UISpriteAnimationTolvar));
            Engine.EnsureScriptAsset(typeof(UISprite));
            Engine.EnsureScriptAsset(typeof(TickReceiver));
        }

        [SetUp]
        public void Make()
        {
            host = Engine.CreateGameObject("animated");
            sprite = (UISprite)Engine.AddScriptComponent(host, typeof(UISprite));
            TickReceiver.heard.Clear();
        }

        [TearDown]
        public void Destroy()
        {
            Engine.DestroyImmediate(host.GetInstanceID());
        }

        static OptionAnimation Animation(int frames, int mode, bool loop = false)
        {
            OptionAnimation options = new OptionAnimation { FramesPerSecond = 20, PlayMode = mode, Loop = loop };
            for (int i = 0; i < frames; i++)
                options.Frames.Add(new FrameInfo { SpriteName = i.ToString() });
            return options;
        }

        void Install(params OptionAnimation[] animations)
        {
            animation = (UISpriteAnimationTolvar)Engine.AddScriptComponent(host, typeof(UISpriteAnimationTolvar));
            animation.m_NameAnimations = animations.Select((a, i) => "anim" + i).ToList();
            animation.m_Animations = animations.ToList();
        }

        // The sprite names shown over `frames` frames from the start, repeats collapsed (the name
        // is empty until the component starts).
        string Shown(int frames)
        {
            List<string> shown = new List<string>();
            for (int i = 0; i <= frames; i++)
            {
                if (!string.IsNullOrEmpty(sprite.spriteName) && (shown.Count == 0 || shown.Last() != sprite.spriteName))
                    shown.Add(sprite.spriteName);
                Engine.StepTimeFrames(1, Frame);
                Engine.RunScriptFrames(1, Frame);
            }
            return string.Join(" ", shown.ToArray());
        }

        [TestCase(3, OptionAnimation.PingPong, false, 16, "0 1 2 1 0")]
        [TestCase(3, OptionAnimation.PingPong, true, 12, "0 1 2 1 0 1 2")]
        [TestCase(4, OptionAnimation.Reverse, false, 16, "3 2 1 0")]
        [TestCase(3, OptionAnimation.Forward, false, 16, "0 1 2")]
        [TestCase(3, OptionAnimation.Forward, true, 12, "0 1 2 0 1 2 0")]
        [TestCase(1, OptionAnimation.Forward, true, 8, "0")]
        public void EachPlayModeShowsItsFrames(int frames, int mode, bool loop, int steps, string expected)
        {
            Install(Animation(frames, mode, loop));
            Assert.AreEqual(expected, Shown(steps));
            Assert.AreEqual(loop || frames < 2, animation.isPlaying, "only a finished animation that does not loop stops; one frame never ticks");
        }

        [Test]
        public void ZeroTicksASecondStopsWhereItIs()
        {
            OptionAnimation options = Animation(3, OptionAnimation.Forward, true);
            Install(options);
            Shown(2);
            options.FramesPerSecond = 0;
            Assert.AreEqual("1", Shown(6));
        }

        [Test]
        public void AFrameOfThreeRepeatsFiresItsTicksAndIsReplacedOnTheFourth()
        {
            OptionAnimation options = Animation(2, OptionAnimation.Forward);
            options.Frames[0].Repeat = 3;
            Engine.AddScriptComponent(host, typeof(TickReceiver));
            Install(options);
            Assert.IsTrue(animation.SetEventOnAnimation("anim0", 0, host, "First"));
            Assert.IsTrue(animation.SetEventOnAnimation(0, 2, host, "Third"));
            int start = Engine.ScriptFrameCount();
            string shown = Shown(6);
            Assert.AreEqual("0 1", shown);
            Assert.AreEqual(new[] { "first@" + (start + 1), "third@" + (start + 3) }, TickReceiver.heard.ToArray(), "the first and third ticks");
        }

        [Test]
        public void AnEventTickCountsRepeatsOverTheWholeAnimation()
        {
            OptionAnimation options = Animation(3, OptionAnimation.Forward);
            Install(options);
            Assert.IsTrue(animation.SetEventOnAnimation(0, 2, host, "First"));
            Assert.AreEqual(0, options.Frames[2].Events.Single().Tick);
            Assert.IsTrue(animation.SetEventOnAnimation(0, 2, host, "Third"));
            Assert.AreEqual(2, options.Frames[2].Events.Single().EventList.Count, "the same tick shares its entry");
            Assert.IsFalse(animation.SetEventOnAnimation(0, 3, host, "First"));
            Assert.IsFalse(animation.SetEventOnAnimation("missing", 0, host, "First"));
        }

        [Test]
        public void AnUnknownAnimationLogsAndChangesNothing()
        {
            Install(Animation(2, OptionAnimation.Forward), Animation(2, OptionAnimation.Reverse), Animation(2, OptionAnimation.Forward));
            Engine.RunScriptFrames(1, Frame);
            OptionAnimation current = animation.m_CurrentConfigAnim;
            animation.PlayAnimation(5);
            Assert.AreSame(current, animation.m_CurrentConfigAnim);
            string[] errors = Engine.LoggedDuring(() => animation.PlayAnimation("nothing")).Where(line => line.Contains(" ERROR ")).ToArray();
            Assert.AreEqual(1, errors.Length);
            Assert.AreSame(current, animation.m_CurrentConfigAnim);
            animation.PlayAnimation(1);
            Assert.AreEqual("1", sprite.spriteName, "a reverse animation starts on its last frame");
        }

        [Test]
        public void TheStartAnimationIsPlayedByName()
        {
            Install(Animation(2, OptionAnimation.Forward), Animation(3, OptionAnimation.Reverse));
            animation.StartAnimation = "anim1";
            Engine.RunScriptFrames(1, Frame);
            Assert.AreSame(animation.m_Animations[1], animation.m_CurrentConfigAnim);
            Assert.AreEqual("2", sprite.spriteName);
        }
    }
}
