using System;
using System.Collections.Generic;
using System.IO;
using AppExport;
using AppMovie;
using NUnit.Framework;

namespace AppExportTests
{
    [TestFixture]
    public class ExportRoadTests
    {
        [TestCase(2, 10, 0.5f, 0.25f)]
        [TestCase(0, 10, 0f, 0f)]
        [TestCase(9, 10, 1f, 1f)]
        [TestCase(0, 1, 0.5f, 0.5f)]
        [TestCase(0, 0, 0.5f, 0f)]
        public void InFrameProgressTakesTheFramesShareOfTheMovie(int encoded, int frames, float inFrame, float expected)
        {
            Assert.AreEqual(expected, EncodingProgress.InFrame(encoded, frames, inFrame), 1e-6f);
        }

        [Test]
        public void ThePassesFillHalfTheBarEach()
        {
            Assert.AreEqual(0.3f, EncodingProgress.Completed(3, 10), 1e-6f);
            Assert.AreEqual(0f, EncodingProgress.Completed(0, 0));
            Assert.AreEqual(0.5f, EncodingProgress.OfVideoPass(1f));
            Assert.AreEqual(0.5f, EncodingProgress.OfSoundPass(0f));
            Assert.AreEqual(1f, EncodingProgress.OfSoundPass(1f));
        }

        static string Fades(int count)
        {
            List<string> fades = new List<string>();
            bool fading = false;
            for (int i = 0; i < count; ++i)
            {
                float start, end;
                SoundPassFade.For(i, count, ref fading, out start, out end);
                fades.Add(start + ">" + end);
            }
            return string.Join(" ", fades.ToArray());
        }

        [TestCase(1, "1>1")]
        [TestCase(2, "1>0 0>0")]
        [TestCase(4, "1>1 1>1 1>0 0>0")]
        public void TheSoundFadesOverTheSecondToLastFrameAndTheLastIsSilent(int count, string expected)
        {
            Assert.AreEqual(expected, Fades(count));
        }

        string folder;

        [SetUp]
        public void MakeFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "movies-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
        }

        [TearDown]
        public void RemoveFolder() { Directory.Delete(folder, true); }

        string In(string name) { return Path.Combine(folder, name); }

        void Write(string name, string text) { File.WriteAllText(In(name), text); }

        [TestCase(true, true, "mixed")]
        [TestCase(false, true, "video")]
        public void TheMixedMovieOrElseTheVideoOnlyOneBecomesTheMovie(bool mixed, bool video, string expected)
        {
            Write("movie.mov", "older");
            if (mixed)
                Write("mixed.mov", "mixed");
            if (video)
                Write("video.mov", "video");
            Assert.IsTrue(MovieFiles.OverwriteMovieWithTempMovie(In("video.mov"), In("mixed.mov"), In("movie.mov")));
            Assert.AreEqual(expected, File.ReadAllText(In("movie.mov")));
            CollectionAssert.AreEqual(new[] { In("movie.mov") }, Directory.GetFiles(folder));
        }

        [Test]
        public void AMovieFileIsMadeWhenThereWasNone()
        {
            Write("video.mov", "video");
            Assert.IsTrue(MovieFiles.OverwriteMovieWithTempMovie(In("video.mov"), In("mixed.mov"), In("movie.mov")));
            Assert.AreEqual("video", File.ReadAllText(In("movie.mov")));
        }

        [Test]
        public void WithoutTemporaryMoviesTheOlderMovieStays()
        {
            Write("movie.mov", "older");
            Assert.IsFalse(MovieFiles.OverwriteMovieWithTempMovie(In("video.mov"), In("mixed.mov"), In("movie.mov")));
            Assert.AreEqual("older", File.ReadAllText(In("movie.mov")));
        }

        [Test]
        public void ACopyThatFailsKeepsTheOlderMovieAndTheTemporaryOnes()
        {
            Write("movie.mov", "older");
            Write("video.mov", "video");
            // A folder in the way of the copy beside the movie file: the copy cannot be made.
            Directory.CreateDirectory(In("movie.mov.part"));
            Assert.IsFalse(MovieFiles.OverwriteMovieWithTempMovie(In("video.mov"), In("mixed.mov"), In("movie.mov")));
            Assert.AreEqual("older", File.ReadAllText(In("movie.mov")));
            Assert.IsTrue(File.Exists(In("video.mov")));
        }

        [Test]
        public void DeletingTemporaryMoviesTakesOnlyThoseThatExist()
        {
            Write("video.mov", "video");
            Write("movie.mov", "kept");
            MovieFiles.DeleteTemporaryMovie(In("video.mov"), In("mixed.mov"));
            CollectionAssert.AreEqual(new[] { In("movie.mov") }, Directory.GetFiles(folder));
        }
    }
}
