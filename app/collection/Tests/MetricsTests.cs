using System.Collections.Generic;
using AppCollection;
using AppMovie;
using AppSound;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;

namespace AppCollectionTests
{
    [TestFixture]
    public class MetricsTests : CollectionFixture
    {
        MovieManager movies;
        FrameManager frames;
        MetricsManager metrics;

        [SetUp]
        public void StartMetrics()
        {
            movies = (MovieManager)Engine.AddScriptComponent(host, typeof(MovieManager));
            frames = (FrameManager)Engine.AddScriptComponent(host, typeof(FrameManager));
        }

        [TearDown]
        public void StopMetrics()
        {
            if (metrics != null)
                VuzerAroved.Object.DestroyImmediate(metrics);
            VuzerAroved.Object.DestroyImmediate(frames);
            VuzerAroved.Object.DestroyImmediate(movies);
        }

        void StartMetricsManager() { metrics = (MetricsManager)Engine.AddScriptComponent(host, typeof(MetricsManager)); }

        // A movie in the caches whose frames have these (audio type, path) sounds.
        int Movie(int id, params object[] sounds)
        {
            MovieSave movie = new MovieSave { Id = id, Duration = 12.5f, Filter = 3, MusicPath = "Theme" };
            for (int i = 0; i < sounds.Length; i += 2)
            {
                int frameId = id * 100 + i;
                frames.FrameCache[frameId] = new FrameSave { Id = frameId, AudioType = (int)sounds[i], AudioPath = (string)sounds[i + 1] };
                movie.FrameIdList.Add(frameId);
            }
            movies.MovieCache[id] = movie;
            return id;
        }

        [Test]
        public void BankSoundsAreCountedPerReferenceAndNothingElseIs()
        {
            Movie(1, EAudioType.QuarrowSound, "Boing", EAudioType.CustomSound, "0", EAudioType.QuarrowSound, "Boing", EAudioType.QuarrowMusic, "Boing",
                  EAudioType.None, "", EAudioType.LibraryMusic, "/m.mp3", EAudioType.QuarrowSound, "Zap");
            Dictionary<string, int> counts = new SFXCount().RetrieveMetric(1);
            Assert.AreEqual(2, counts.Count);
            Assert.AreEqual(2, counts["Boing"]);
            Assert.AreEqual(1, counts["Zap"]);
            Assert.AreEqual(0, new SFXCount().RetrieveMetric(Movie(2)).Count, "a movie without frames");
        }

        [Test]
        public void MovieMetricsReadTheMovieRecord()
        {
            Movie(4);
            Assert.AreEqual(12.5f, MetricsManager.Evaluate(EMetric.EXPORTED_MOVIE_LENGTH, 4));
            Assert.AreEqual(3, MetricsManager.Evaluate(EMetric.FILTERS_USED, 4));
            Assert.AreEqual("Theme", MetricsManager.Evaluate(EMetric.MUSIC_USED, 4));
        }

        [Test]
        public void AMovieOrFrameThatCannotBeLoadedIsSkippedAndLogged()
        {
            Movie(5, EAudioType.QuarrowSound, "Boing", EAudioType.QuarrowSound, "Boing");
            movies.MovieCache[5].FrameIdList.Insert(1, 9999);
            Dictionary<string, int> counts = null;
            string[] logged = Engine.LoggedDuring(() => counts = new SFXCount().RetrieveMetric(5));
            Assert.AreEqual(2, counts["Boing"]);
            Assert.IsTrue(System.Array.Exists(logged, line => line.Contains("frame 9999")), string.Join("\n", logged));

            logged = Engine.LoggedDuring(() => counts = new SFXCount().RetrieveMetric(77));
            Assert.AreEqual(0, counts.Count);
            Assert.AreEqual(0f, new MovieLength().RetrieveMetric(77));
            Assert.IsTrue(System.Array.Exists(logged, line => line.Contains("movie 77")), string.Join("\n", logged));
        }

        [Test]
        public void EveryFollowedEventWritesOneLineAndSavingTheCollectionListsTheWishedFigures()
        {
            WriteOverride(Config(Entry("MINIFIG", 1, "A", "s", ""), Entry("MINIFIG", 2, "B", "s", ""), Entry("MINIFIG", 3, "C", "s", "")));
            Launch();
            StartMetricsManager();
            collection.WishMiniFig(3, true);
            collection.WishMiniFig(1, true);
            Movie(6, EAudioType.QuarrowSound, "Zap");

            string[][] events =
            {
                Engine.LoggedDuring(() => Messenger.Broadcast<int>(App.EBroadcastMessage.MovieRenderCompleted.ToString(), 6)),
                Engine.LoggedDuring(() => CollectionManager.Save()),
                Engine.LoggedDuring(() => Messenger.Broadcast(App.EBroadcastMessage.MovieCreated.ToString())),
                Engine.LoggedDuring(() => Messenger.Broadcast<int>(App.EBroadcastMessage.MovieDeleted.ToString(), 6)),
                Engine.LoggedDuring(() => Messenger.Broadcast(App.EBroadcastMessage.CustomSoundsSaved.ToString())),
            };
            foreach (string[] lines in events)
                Assert.AreEqual(1, System.Array.FindAll(lines, line => line.Contains("Metrics:")).Length, string.Join("\n", lines));
            CollectionAssert.AreEqual(new[] { 1, 3 }, (List<int>)metrics.LastWishlisted);
            Assert.AreEqual(1, ((Dictionary<string, int>)metrics.LastSfxCount)["Zap"]);

            VuzerAroved.Object.DestroyImmediate(metrics);
            metrics = null;
            string[] after = Engine.LoggedDuring(() => CollectionManager.Save());
            Assert.AreEqual(0, System.Array.FindAll(after, line => line.Contains("Metrics:")).Length, "the listeners leave with the manager");
        }
    }
}
