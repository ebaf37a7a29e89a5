using System;
using System.Reflection;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.DeviceServices
{
    // Handheld over a movie shell that records what reaches it and a platform that records the
    // spinner and the shader cache.
    [TestFixture]
    public class HandheldTests
    {
        [SetUp]
        public void RecordingShell()
        {
            Engine.UseRecordingMovieShell();
            Engine.UseHandheldPlatform("iPhone7,2", "", false);
            Engine.EnsurePlayerSettings();
        }

        [TearDown]
        public void NoShell()
        {
            Engine.UseNoMovieShell();
            Engine.UseNoPlatform();
        }

        [Test]
        public void AnEmptyPathShowsNothingAndAnswersTrue()
        {
            NAssert.IsTrue(Handheld.PlayFullScreenMovie(""));
            NAssert.IsEmpty(Engine.TakeMovieShellCalls());
            NAssert.AreEqual(0, Engine.PlayerPauseState());
        }

        [Test]
        public void ASecondMovieWhileOnePlaysLeavesTheFirstAlone()
        {
            NAssert.IsTrue(Handheld.PlayFullScreenMovie("first.mp4"));
            NAssert.IsTrue(Handheld.PlayFullScreenMovie("second.mp4", Color.white, FullScreenMovieControlMode.CancelOnTouch));
            NAssert.AreEqual(new[] { "hide keyboard", "play first.mp4 0 0 0 255 0 1" }, Engine.TakeMovieShellCalls());
        }

        [Test]
        public void TheShorterFormsFillBlackFullAndAspectFit()
        {
            Color grey = new Color(0.2f, 0.4f, 0.6f, 0.8f);
            Action[] plays =
            {
                () => Handheld.PlayFullScreenMovie("/movies/a.mov"),
                () => Handheld.PlayFullScreenMovie("/movies/a.mov", Color.black),
                () => Handheld.PlayFullScreenMovie("/movies/a.mov", Color.black, FullScreenMovieControlMode.Full),
                () => Handheld.PlayFullScreenMovie("/movies/a.mov", Color.black, FullScreenMovieControlMode.Full, FullScreenMovieScalingMode.AspectFit),
                () => Handheld.PlayFullScreenMovie("/movies/a.mov", grey, FullScreenMovieControlMode.NoControls, FullScreenMovieScalingMode.Stretch),
            };
            string[] expected =
            {
                "play /movies/a.mov 0 0 0 255 0 1",
                "play /movies/a.mov 0 0 0 255 0 1",
                "play /movies/a.mov 0 0 0 255 0 1",
                "play /movies/a.mov 0 0 0 255 0 1",
                "play /movies/a.mov 51 102 153 204 3 3",
            };
            for (int i = 0; i < plays.Length; ++i)
            {
                plays[i]();
                NAssert.AreEqual(new[] { "hide keyboard", expected[i] }, Engine.TakeMovieShellCalls(), "form " + i);
                Engine.FinishRecordedMovie();
            }
        }

        [Test]
        public void ChannelsAreClampedToBytes()
        {
            var rows = new[]
            {
                new { color = new Color(1.5f, -0.2f, 0.5f, 1f), bytes = "255 0 128 255" },
                new { color = new Color(float.NaN, 1f, float.PositiveInfinity, float.NegativeInfinity), bytes = "0 255 255 0" },
                new { color = new Color(0.001f, 0.999f, 0.002f, 0.998f), bytes = "0 255 1 254" },
            };
            foreach (var row in rows)
            {
                Handheld.PlayFullScreenMovie("clip.mp4", row.color, FullScreenMovieControlMode.Compact, FullScreenMovieScalingMode.NoScaling);
                NAssert.AreEqual(new[] { "hide keyboard", "play clip.mp4 " + row.bytes + " 1 0" }, Engine.TakeMovieShellCalls(), row.color.ToString());
                Engine.FinishRecordedMovie();
            }
        }

        [Test]
        public void ThePlayerIsPausedWhileTheMoviePlaysAndTheCallReturnsAtOnce()
        {
            NAssert.AreEqual(0, Engine.PlayerPauseState());
            NAssert.IsTrue(Handheld.PlayFullScreenMovie("clip.mp4"));
            NAssert.AreEqual(2, Engine.PlayerPauseState(), "paused while the movie plays");
            Engine.FinishRecordedMovie();
            NAssert.AreEqual(0, Engine.PlayerPauseState(), "resumed when it ends");
            NAssert.IsTrue(Handheld.PlayFullScreenMovie("again.mp4"));
            NAssert.AreEqual(new[] { "hide keyboard", "play clip.mp4 0 0 0 255 0 1", "hide keyboard", "play again.mp4 0 0 0 255 0 1" },
                             Engine.TakeMovieShellCalls());
        }

        [Test]
        public void WithoutAShellNothingPlaysAndTheAnswerIsTrue()
        {
            Engine.UseNoMovieShell();
            NAssert.IsTrue(Handheld.PlayFullScreenMovie("clip.mp4"));
            NAssert.IsTrue(Handheld.PlayFullScreenMovie(null));
        }

#pragma warning disable 618
        [Test]
        public void TheDisplayBufferFlagIsTheBuildsAndWritesDoNothing()
        {
            foreach (bool build in new[] { false, true })
            {
                Engine.SetDisplayBufferSetting(build);
                Handheld.use32BitDisplayBuffer = !build;
                NAssert.AreEqual(build, Handheld.use32BitDisplayBuffer);
                Handheld.use32BitDisplayBuffer = build;
                NAssert.AreEqual(build, Handheld.use32BitDisplayBuffer);
            }
        }
#pragma warning restore 618

        [Test]
        public void TheSpinnerStyleIsStoredAndTheShellShowsIt()
        {
            foreach (VuzerAroved.iOS.ActivityIndicatorStyle style in new[] { VuzerAroved.iOS.ActivityIndicatorStyle.Gray,
                                                                            VuzerAroved.iOS.ActivityIndicatorStyle.DontShow })
            {
                Handheld.SetActivityIndicatorStyle(style);
                NAssert.AreEqual((int)style, Handheld.GetActivityIndicatorStyle());
                Handheld.StartActivityIndicator();
                Handheld.StopActivityIndicator();
                NAssert.AreEqual(new[] { "start spinner " + (int)style, "stop spinner" }, Engine.TakeHandheldCalls());
            }
        }

        [Test]
        public void VibrationAndTheShaderCacheReachTheShell()
        {
            int before = Engine.ShellVibrationCount();
            Handheld.Vibrate();
            Handheld.Vibrate();
            NAssert.AreEqual(before + 2, Engine.ShellVibrationCount());
            Handheld.ClearShaderCache();
            NAssert.AreEqual(new[] { "clear shader cache" }, Engine.TakeHandheldCalls());
            // Without a shell: nothing, and nothing raised.
            Engine.UseNoPlatform();
            Handheld.Vibrate();
            Handheld.StartActivityIndicator();
            Handheld.ClearShaderCache();
            NAssert.AreEqual(before + 2, Engine.ShellVibrationCount());
        }

        [Test]
        public void TheFullFormDocumentsItsDefaults()
        {
            MethodInfo full = typeof(Handheld).GetMethod("PlayFullScreenMovie",
                new[] { typeof(string), typeof(Color), typeof(FullScreenMovieControlMode), typeof(FullScreenMovieScalingMode) });
            string[] defaults = Array.ConvertAll(full.GetParameters(), p =>
            {
                object[] marks = p.GetCustomAttributes(typeof(VuzerAroved.Internal.DefaultValueAttribute), false);
                return marks.Length == 0 ? null : ((VuzerAroved.Internal.DefaultValueAttribute)marks[0]).Value as string;
            });
            NAssert.AreEqual(new[] { null, "Color.black", "FullScreenMovieControlMode.Full", "FullScreenMovieScalingMode.AspectFit" }, defaults);
        }
    }
}
