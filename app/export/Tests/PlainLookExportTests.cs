using System.Linq;
using AppExport;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppExportTests
{
    // An export in a scene without the editing managers, drawn on llvmpipe: the plain look shows
    // no text cards and no filter, but each frame's picture still goes out under its own
    // brightness, contrast, hue and saturation.
    [TestFixture]
    public class PlainLookExportTests : DrawnExportFixture
    {
        const int Width = 64, Height = 40;
        // A flat colour through a JPEG of quality 75 and the adjustment shader.
        const int Tolerance = 3;
        static readonly Color32 stored = new Color32(102, 51, 26, 255);

        protected override int TargetWidth { get { return Width; } }
        protected override int TargetHeight { get { return Height; } }
        protected override bool RecordsLook { get { return false; } }

        [TestFixtureSetUp]
        public void LoadFrameShaders() { Assert.AreEqual("", Engine.LoadShaders("../../edit/Tests/Shaders")); }

        // The adjustment shader's colour for a stored colour: saturation towards the luma, then
        // the brightness factor, then contrast about mid grey (no hue turn here).
        static byte[] Adjusted(Color32 c, float brightness, float contrast, float saturation)
        {
            float[] rgb = { c.r / 255f, c.g / 255f, c.b / 255f };
            float luma = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
            byte[] result = new byte[3];
            for (int i = 0; i < 3; ++i)
            {
                float v = (luma + (rgb[i] - luma) * saturation) * brightness;
                v = Mathf.Clamp01((v - 0.5f) * contrast + 0.5f);
                result[i] = (byte)Mathf.RoundToInt(v * 255f);
            }
            return result;
        }

        [TestCase(1f, 1f, 1f)]
        [TestCase(1.5f, 1.2f, 0.5f)]
        [TestCase(0.6f, 0.8f, 1.4f)]
        public void AFrameGoesOutUnderItsAdjustments(float brightness, float contrast, float saturation)
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            MovieSave movie = movies.SelectedMovie;
            Texture2D picture = Made(new Texture2D(Width, Height, TextureFormat.RGB24, false));
            picture.SetPixels32(Enumerable.Repeat(stored, Width * Height).ToArray());
            picture.Apply();
            Run(Waiting(movies.CreateFrame(movie.Id, picture, f =>
            {
                f.Brightness = brightness;
                f.Contrast = contrast;
                f.Saturation = saturation;
                frames.Save(f);
            }, false)));
            movies.Save(movie, false);
            StartExporter();
            Assert.IsInstanceOf<PlainFrameLook>(exporter.frameLook, "no editing manager runs");
            Export(movie);
            Assert.AreEqual(1f, progress[progress.Count - 1], logs[logs.Count - 1]);
            byte[] frame = plugin.VideoFrames[0];
            byte[] expected = Adjusted(stored, brightness, contrast, saturation);
            for (int at = 0; at < frame.Length; at += 3)
                for (int i = 0; i < 3; ++i)
                    Assert.AreEqual(expected[i], frame[at + i], Tolerance, "pixel " + at / 3 + " channel " + i);
        }

        static System.Collections.IEnumerator Waiting(Coroutine routine) { yield return routine; }
    }
}
