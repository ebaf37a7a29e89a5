using System;
using System.Collections.Generic;
using System.IO;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppMovieTests
{
    [TestFixture]
    public class PictureTests : ManagerFixture
    {
        readonly List<Texture2D> made = new List<Texture2D>();

        [TearDown]
        public void DestroyTextures()
        {
            Engine.UseMemoryDownloads(false);
            foreach (Texture2D texture in made)
            {
                if (texture != null)
                    Object.DestroyImmediate(texture);
            }
            made.Clear();
        }

        Texture2D Made(Texture2D texture) { made.Add(texture); return texture; }

        Texture2D Decoded(string path)
        {
            Texture2D texture = Made(new Texture2D(2, 2, TextureFormat.RGB24, false));
            Assert.IsTrue(texture.LoadImage(File.ReadAllBytes(path)), path + " decodes");
            return texture;
        }

        // Peak signal-to-noise ratio over the three colour channels, in dB.
        static double Psnr(Texture2D a, Texture2D b)
        {
            Color32[] x = a.GetPixels32(), y = b.GetPixels32();
            Assert.AreEqual(x.Length, y.Length);
            double sum = 0;
            for (int i = 0; i < x.Length; ++i)
            {
                sum += (x[i].r - y[i].r) * (x[i].r - y[i].r);
                sum += (x[i].g - y[i].g) * (x[i].g - y[i].g);
                sum += (x[i].b - y[i].b) * (x[i].b - y[i].b);
            }
            double mse = sum / (3.0 * x.Length);
            return mse == 0 ? double.PositiveInfinity : 10 * Math.Log10(255.0 * 255.0 / mse);
        }

        // The web layer does not run in the test host: the frame's files are served from memory
        // under their local-file URLs, and a missing file gives the download's error.
        FrameSave Loaded(FrameSave frame, bool thumbnail)
        {
            Engine.UseMemoryDownloads(true);
            foreach (string file in Directory.GetFiles(FrameManager.GetFolderPath(frame.Id)))
                Engine.ServeDownload(MovieFiles.LocalFileUrl(file), File.ReadAllBytes(file));
            Texture2D result = null;
            bool done = false;
            Run(frames.LoadFrameTexture(frame, texture => { result = texture; done = true; }, thumbnail));
            Assert.IsTrue(done);
            last = Made(result);
            return frame;
        }

        Texture2D last;

        int FrameWithPicture(Texture2D picture)
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            FrameSave created = null;
            Run(movies.InternalCreateFrame(movies.SelectedMovie, string.Empty, picture, frame => created = frame, false, null));
            Assert.IsNotNull(created);
            return created.Id;
        }

        static string[] FilesOf(string folder)
        {
            string[] names = Array.ConvertAll(Directory.GetFiles(folder), Path.GetFileName);
            Array.Sort(names, StringComparer.Ordinal);
            return names;
        }

        [Test]
        public void ANewFrameHasItsPictureAndThumbnailAndTheCallersTextureIsUnchanged()
        {
            Texture2D picture = Made(Picture(1280, 720, 0));
            Color32[] before = picture.GetPixels32();
            int id = FrameWithPicture(picture);
            Assert.AreEqual(new[] { 1280, 720 }, new[] { picture.width, picture.height });
            CollectionAssert.AreEqual(before, picture.GetPixels32(), "the caller's texture is left as it was");
            string[] expected = { FrameManager.GetFilename(false, false), FrameManager.GetFilename(true, false), Path.GetFileName(FrameManager.GetFrameFilePath(id)) };
            Array.Sort(expected, StringComparer.Ordinal);
            CollectionAssert.AreEqual(expected, FilesOf(FrameManager.GetFolderPath(id)), "no temporary file is left");
            Texture2D full = Decoded(FrameManager.GetFilePath(id, false, false));
            Assert.AreEqual(new[] { 1280, 720 }, new[] { full.width, full.height });
            Assert.Greater(Psnr(picture, full), 30.0);
            Texture2D small = Decoded(FrameManager.GetFilePath(id, true, false));
            Assert.AreEqual(new[] { 356, 200 }, new[] { small.width, small.height });
            Texture2D scaled = Made(Picture(1280, 720, 0));
            AppExport.TextureScale.Bilinear(scaled, 356, 200, false);
            Assert.Greater(Psnr(scaled, small), 30.0);
        }

        // While a replacement waits, the temporary picture is shown; the project save renames
        // it over the picture, and an abandoned one leaves no file behind.
        [Test]
        public void AReplacementShowsItsTemporaryPictureUntilSavedOrAbandoned()
        {
            Texture2D first = Made(Picture(320, 180, 0)), second = Made(Picture(320, 180, 1));
            int id = FrameWithPicture(first);
            frames.MarkFrameForReplacement(id, true);
            Assert.IsTrue(movies.IsInReplacing);
            Run(frames.ReplaceFrame(id, second));
            FrameSave frame = frames.LoadFrameById(id);
            Loaded(frame, false);
            Assert.Greater(Psnr(second, last), 30.0, "the temporary picture is shown");
            Assert.Less(Psnr(first, last), 30.0);
            frames.SaveUnsavedModifications();
            Assert.IsFalse(File.Exists(FrameManager.GetFilePath(id, false, true)));
            Assert.IsFalse(File.Exists(FrameManager.GetFilePath(id, true, true)));
            Assert.Greater(Psnr(second, Decoded(FrameManager.GetFilePath(id, false, false))), 30.0);
            Assert.IsFalse(frame.MarkedForReplace || frame.HasUnsavedModifications);

            frames.MarkFrameForReplacement(id, true);
            Run(frames.ReplaceFrame(id, first));
            frames.MarkFrameForReplacement(id, false);
            Assert.IsFalse(File.Exists(FrameManager.GetFilePath(id, false, true)) || File.Exists(FrameManager.GetFilePath(id, true, true)));
            Loaded(frame, true);
            Assert.AreEqual(new[] { 356, 200 }, new[] { last.width, last.height });
        }

        // A replacement given up after it was written: the frame shows its earlier picture
        // again, and the next project save keeps that picture and the edits made before.
        [Test]
        public void AReplacementGivenUpShowsAndKeepsTheEarlierPicture()
        {
            Texture2D first = Made(Picture(320, 180, 0)), second = Made(Picture(320, 180, 1));
            int id = FrameWithPicture(first);
            frames.ChangeFrameDuration(id, 17, false);
            frames.MarkFrameForReplacement(id, true);
            FrameManager.KeptPicture earlier = frames.KeepPicture(id);
            Run(frames.ReplaceFrame(id, second));
            frames.RestorePicture(earlier);
            FrameSave frame = frames.LoadFrameById(id);
            Assert.IsFalse(frames.HasFrameToReplace(id), "no pending replacement");
            Loaded(frame, false);
            Assert.Greater(Psnr(first, last), 30.0, "the earlier picture is shown");
            frames.SaveUnsavedModifications();
            Assert.Greater(Psnr(first, Decoded(FrameManager.GetFilePath(id, false, false))), 30.0, "the earlier picture is kept");
            Assert.IsFalse(File.Exists(FrameManager.GetFilePath(id, false, true)) || File.Exists(FrameManager.GetFilePath(id, true, true)));
            frames.ClearFrameCache();
            Assert.AreEqual(17, frames.LoadFrameById(id).Duration, "the edit made before the replacement is saved");
        }

        [Test]
        public void ABuiltInPictureReplacingTheFramesOwnRemovesItsFiles()
        {
            int id = FrameWithPicture(Made(Picture(64, 36, 0)));
            frames.MarkFrameForReplacement(id, true);
            Run(frames.ReplaceFrame(id, "Frames/sun"));
            frames.SaveUnsavedModifications();
            Assert.IsFalse(File.Exists(FrameManager.GetFilePath(id, false, false)) || File.Exists(FrameManager.GetFilePath(id, true, false)));
            Assert.AreEqual("Frames/sun", frames.LoadFrameById(id).ImagePath);
        }

        static byte[] Truncated(byte[] bytes)
        {
            byte[] half = new byte[bytes.Length / 2];
            Array.Copy(bytes, half, half.Length);
            return half;
        }

        // The data folder is the user's: its path may hold characters that a URL reads
        // otherwise. The picture comes through the web layer as it was written.
        [TestCase("My Movies")]
        [TestCase("take #2")]
        [TestCase("100%25 mine")]
        public void APictureInAFolderWithSpacesHashesOrPercentsLoadsWhole(string name)
        {
            string place = Path.Combine(folder, name);
            Directory.CreateDirectory(place);
            string path = Path.Combine(place, FrameManager.GetFilename(false, false));
            Texture2D picture = Made(Picture(64, 36, 3));
            File.WriteAllBytes(path, picture.EncodeToJPG(FrameManager.JpegQuality));
            Texture2D result = null;
            bool done = false;
            Run(FrameManager.LoadTextureFromLocalFolder(path, texture => { result = texture; done = true; }));
            Assert.IsTrue(done);
            Made(result);
            Assert.AreEqual(new[] { 64, 36 }, new[] { result.width, result.height }, "not the placeholder");
            Assert.Greater(Psnr(picture, result), 30.0);
        }

        // A missing picture and one that is not a JPEG leave the 4 x 4 placeholder.
        [TestCase(null)]
        [TestCase("not a picture")]
        [TestCase("half")]
        [TestCase("")]
        public void AnUnreadablePictureLeavesThePlaceholder(string content)
        {
            int id = FrameWithPicture(Made(Picture(64, 36, 0)));
            string path = FrameManager.GetFilePath(id, false, false);
            if (content == null)
                File.Delete(path);
            else if (content == "half")
                File.WriteAllBytes(path, Truncated(File.ReadAllBytes(path)));
            else
                File.WriteAllText(path, content);
            Loaded(frames.LoadFrameById(id), false);
            Assert.AreEqual(new[] { 4, 4 }, new[] { last.width, last.height });
        }
    }
}
