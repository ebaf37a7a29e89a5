using System;
using System.Collections.Generic;
using System.IO;
using NUnit.Framework;
using TolvarEngine;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngineCoreTests
{
    [TestFixture]
    public class NimbaltPathTests
    {
        [Test]
        public void UnsetPathsAnswerWithoutTheFileSystem()
        {
            NimbaltPath empty = new NimbaltPath("");
            Assert.IsFalse(empty.IsSet);
            Assert.IsFalse(empty.IsFolder());
            Assert.IsFalse(empty.IsFile());
            Assert.IsFalse(empty.HasExtension());
        }

        [Test]
        public void DefaultValuesCombineAsEmpty()
        {
            NimbaltPath none = default(NimbaltPath);
            Assert.AreEqual("a", none.Combine("a").CurrentPath);
            Assert.AreEqual("", none.Copy().CurrentPath);
            Assert.AreEqual("..", none.Up().CurrentPath);
            Assert.AreEqual("Nimbalt/x", none.AssetsRelative().Combine("x").CurrentPath);
        }

        [Test]
        public void UpAppendsParentSteps()
        {
            NimbaltPath p = new NimbaltPath("root", "base", "tail");
            Assert.AreEqual("tail../..", p.Up(2).Suffix);
            Assert.AreEqual("tail", p.Up(0).Suffix);
            Assert.AreEqual("tail", p.Up(-3).Suffix);
            Assert.AreEqual("root/base/tail..", p.Up().CurrentPath);
        }

        [Test]
        public void SettersLeaveTheCombinedPath()
        {
            NimbaltPath p = new NimbaltPath("a/b");
            p.Prefix = "elsewhere";
            Assert.AreEqual("a/b", p.CurrentPath);
            Assert.AreEqual("a/b", (string)p);
            Assert.AreEqual("a/b", p.ToString());
        }

        [Test]
        public void FilesAndFolders()
        {
            string folder = Path.Combine(Path.GetTempPath(), "nimbalt-" + Guid.NewGuid().ToString("N"));
            System.IO.Directory.CreateDirectory(folder);
            try
            {
                string file = Path.Combine(folder, "Clip.png");
                System.IO.File.WriteAllText(file, "x");
                NimbaltPath filePath = new NimbaltPath(file);
                Assert.AreEqual("png", filePath.Extension());
                Assert.AreEqual(".png", filePath.ExtensionWithDot());
                Assert.AreEqual("Clip.png", filePath.FullName());
                Assert.AreEqual("Clip", filePath.FileName());
                Assert.AreEqual(file.Substring(0, file.Length - 4), filePath.RemoveExtension().CurrentPath);
                Assert.AreEqual(folder + "/", filePath.RemoveFileName().CurrentPath);
                NimbaltPath folderPath = new NimbaltPath(folder);
                Assert.IsTrue(folderPath.IsFolder());
                Assert.AreEqual("", folderPath.Extension());
                // A folder whose name looks like a file is still a folder when it exists.
                string dotted = Path.Combine(folder, "look.like");
                System.IO.Directory.CreateDirectory(dotted);
                Assert.IsTrue(new NimbaltPath(dotted).IsFolder());
                Assert.IsTrue(new NimbaltPath("missing/thing.txt").IsFile());
                Assert.IsTrue(new NimbaltPath("missing/thing").IsFolder());

                ApplicationInfo.IsWebPlayerOverride = true;
                try
                {
                    Assert.IsFalse(filePath.Exists());
                    Assert.IsFalse(folderPath.Exists());
                }
                finally
                {
                    ApplicationInfo.IsWebPlayerOverride = null;
                }
                Assert.IsTrue(filePath.Exists());
            }
            finally
            {
                System.IO.Directory.Delete(folder, true);
            }
        }

        [Test]
        public void ResourcePaths()
        {
            NimbaltPath outside = new NimbaltPath("Config/Thing.asset");
            Assert.IsFalse(outside.IsResources());
            Assert.AreEqual("", outside.ResourcesRelative().CurrentPath);
            Assert.IsFalse(outside.ResourcesRelative().IsSet);
            Assert.IsNull(NimbaltPath.LoadResource(outside));

            NimbaltPath config = NimbaltPath.RDataConfigPath;
            Assert.IsTrue(NimbaltPath.WellKnownPaths[7].IsResources(), "entry 7 lies in a resource folder");
            Assert.IsTrue(config.IsResources());
            Assert.AreEqual("NimbaltConfig/RDataConfig.asset", config.ResourcesRelative().CurrentPath);
            Assert.AreEqual("NimbaltConfig/RDataConfig", config.ResourcesRelative().RemoveExtension().CurrentPath);
            Assert.AreEqual(27, NimbaltPath.WellKnownPaths.Count);
            Assert.AreEqual("", NimbaltPath.EmptyPath.CurrentPath);
            Assert.AreEqual("Core/Editor", NimbaltPath.WellKnownPaths[2].CurrentPath);
            Assert.AreEqual(@"a\b", new NimbaltPath("a/b").UseBackslash());
            Assert.AreEqual(new[] { "a", "b" }, new NimbaltPath("a/b").Split('/'));
            Assert.AreEqual("x1y", new NimbaltPath("x{0}y").Format(1).CurrentPath);
            int a = 1, b = 2;
            NimbaltHelper.Swap(ref a, ref b);
            Assert.AreEqual(new[] { 2, 1 }, new[] { a, b });
        }
    }

    [TestFixture]
    public class ColourTests
    {
        const float Step = 0.0027777778f;

        static void AreClose(float expected, float actual, string what)
        {
            Assert.AreEqual(expected, actual, 1e-5f, what);
        }

        [Test]
        public void FromColorTable()
        {
            var cases = new[]
            {
                Tuple.Create(new Color(1, 0, 0, 1), 0f, 1f, 1f),
                Tuple.Create(new Color(0, 1, 0, 1), 120 * Step, 1f, 1f),
                Tuple.Create(new Color(0, 0, 1, 1), 240 * Step, 1f, 1f),
                Tuple.Create(new Color(1, 0, 1, 1), 300 * Step, 1f, 1f),
                Tuple.Create(new Color(0, 0, 0, 0.5f), 0f, 0f, 0f),
                Tuple.Create(new Color(0.5f, 0.5f, 0.5f, 1), 0f, 0f, 0.5f),
            };
            foreach (var c in cases)
            {
                HSBColor hsb = HSBColor.FromColor(c.Item1);
                AreClose(c.Item2, hsb.hue, "hue of " + c.Item1);
                AreClose(c.Item3, hsb.saturation, "saturation of " + c.Item1);
                AreClose(c.Item4, hsb.brightness, "brightness of " + c.Item1);
                AreClose(c.Item1.a, hsb.alpha, "alpha");
            }
        }

        [Test]
        public void ToColorAndBack()
        {
            Color cyan = new HSBColor(0.5f, 1f, 1f).ToColor();
            Assert.AreEqual(new[] { 0f, 1f, 1f }, new[] { cyan.r, cyan.g, cyan.b });
            Color grey = HSBColor.ToColor(new HSBColor(0.77f, 0f, 0.25f));
            Assert.AreEqual(new[] { 0.25f, 0.25f, 0.25f }, new[] { grey.r, grey.g, grey.b });
            for (int r = 0; r <= 16; r++)
                for (int g = 0; g <= 16; g++)
                    for (int b = 0; b <= 16; b++)
                    {
                        Color c = new Color(r / 16f, g / 16f, b / 16f, 0.75f);
                        Color back = HSBColor.FromColor(c).ToColor();
                        string at = r + "," + g + "," + b;
                        AreClose(c.r, back.r, "r " + at);
                        AreClose(c.g, back.g, "g " + at);
                        AreClose(c.b, back.b, "b " + at);
                        AreClose(c.a, back.a, "a " + at);
                    }
        }

        [Test]
        public void LerpGoesTheShortWayAndClamps()
        {
            HSBColor a = new HSBColor(0.9f, 1f, 1f), b = new HSBColor(0.1f, 1f, 1f);
            float hue = HSBColor.Lerp(a, b, 0.5f).hue;
            Assert.IsTrue(Math.Abs(hue) < 1e-5 || Math.Abs(hue - 1f) < 1e-5, "hue " + hue);
            HSBColor atTwo = HSBColor.Lerp(a, b, 2f), atOne = HSBColor.Lerp(a, b, 1f);
            Assert.AreEqual(atOne.ToString(), atTwo.ToString());
            Assert.AreEqual(0.3f, HSBColor.Lerp(new HSBColor(0.7f, 1f, 0f), new HSBColor(0.3f, 0.5f, 1f), 0.25f).hue);
        }

        [Test]
        public void AnchorTableAndTags()
        {
            Assert.AreEqual(new Vector2(0.5f, 0f), UGUIAnchorPointEnum.StretchCenter.Min());
            Assert.AreEqual(new Vector2(0.5f, 1f), UGUIAnchorPointEnum.StretchCenter.Max());
            Assert.AreEqual(new Vector2(0f, 1f), UGUIAnchorPointEnum.TopStretch.Min());
            Assert.AreEqual(new Vector2(1f, 1f), UGUIAnchorPointEnum.TopStretch.Max());
            Assert.AreEqual(new Vector2(1f, 0.5f), UGUIAnchorPointEnum.MiddleRight.Max());
            Assert.Throws<IndexOutOfRangeException>(() => ((UGUIAnchorPointEnum)16).Min());
            Assert.AreEqual("<color=#FF7F00FF>", new Color(1f, 0.5f, 0f, 1f).ToColorTag());
            Assert.AreEqual("<color=#01020304>", new Color32(1, 2, 3, 4).ToColorTag());
        }
    }
}
