using System;
using System.IO;
using AppMovie;
using DerudTesting;
using NUnit.Framework;

namespace AppMovieTests
{
    // A child process killed while it renames replacement pictures over a frame's pictures:
    // each picture is always a whole generation, the old one or the new one.
    [TestFixture]
    public class ReplacementCrashTests
    {
        string folder;

        [SetUp]
        public void MakeFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-replace-" + Guid.NewGuid().ToString("N")) + "/";
            Directory.CreateDirectory(folder);
        }

        [TearDown]
        public void RemoveFolder()
        {
            if (Directory.Exists(folder))
                Directory.Delete(folder, true);
        }

        ChildProcess StartChild(int firstGeneration)
        {
            string testFolder = Path.GetDirectoryName(typeof(ReplacementCrashTests).Assembly.Location);
            string managed = Path.GetDirectoryName(typeof(FrameFiles).Assembly.Location);
            ChildProcess child = new ChildProcess("mono", "--debug \"" + Path.Combine(testFolder, "AppMoviePictureChild.exe") + "\" \"" + folder + "\" " + firstGeneration);
            child.StartInfo.EnvironmentVariables["MONO_PATH"] = managed;
            return child.Start();
        }

        int Rounds()
        {
            try
            {
                int count;
                return int.TryParse(File.ReadAllText(folder + "count"), out count) ? count : 0;
            }
            catch (IOException)
            {
                return 0;
            }
        }

        int GenerationOf(bool thumbnail)
        {
            string path = folder + FrameFiles.Filename(thumbnail, false);
            return PictureGenerations.Of(File.Exists(path) ? File.ReadAllBytes(path) : null, thumbnail ? PictureGenerations.ThumbnailSize : PictureGenerations.PictureSize);
        }

        [Test]
        public void AChildKilledTwentyTimesWhileReplacingLeavesWholePictures()
        {
            File.WriteAllBytes(folder + FrameFiles.Filename(false, false), PictureGenerations.Content(0, PictureGenerations.PictureSize));
            File.WriteAllBytes(folder + FrameFiles.Filename(true, false), PictureGenerations.Content(0, PictureGenerations.ThumbnailSize));
            Random random = new Random(74);
            int last = 0;
            for (int round = 0; round < 20; ++round)
            {
                int first = (round + 1) * 100000;
                File.Delete(folder + "count");
                using (ChildProcess child = StartChild(first))
                {
                    int wanted = random.Next(1, 4);
                    for (int wait = 0; Rounds() < wanted; ++wait)
                    {
                        Assert.IsFalse(child.HasExited, "round " + round + ": the child stopped");
                        Assert.Less(wait, 60000, "round " + round + ": the child replaces nothing");
                        System.Threading.Thread.Sleep(1);
                    }
                    System.Threading.Thread.Sleep(random.Next(0, 10));
                    child.Kill();
                }
                // The child finished at least one round: each picture is a whole generation of
                // this child, the one it renamed last or the one before.
                foreach (bool thumbnail in new[] { false, true })
                {
                    int generation = GenerationOf(thumbnail);
                    Assert.That(generation >= first && generation > last, "round " + round + (thumbnail ? " thumbnail" : " picture") + " holds " + generation);
                }
                last = Math.Min(GenerationOf(false), GenerationOf(true));
            }
        }
    }
}
