using System;
using System.Collections.Generic;
using AppExport;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppExportTests
{
    [TestFixture]
    public class TextureScaleTests
    {
        readonly List<Texture2D> made = new List<Texture2D>();

        [TearDown]
        public void DestroyTextures()
        {
            foreach (Texture2D texture in made)
                Object.DestroyImmediate(texture);
            made.Clear();
            TextureScale.ProcessorCount = () => Environment.ProcessorCount;
        }

        // Pixel (x, y) holds (x, y, x + y, 1) scaled to stay within 0..1.
        Texture2D Gradient(int width, int height)
        {
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGBAFloat, false);
            made.Add(texture);
            Color[] colors = new Color[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    colors[y * width + x] = new Color(x / 64f, y / 64f, (x + y) / 128f, 1);
            texture.SetPixels(colors);
            texture.Apply();
            return texture;
        }

        static void AreClose(Color expected, Color actual, string what)
        {
            Assert.AreEqual(expected.r, actual.r, 1e-4f, what);
            Assert.AreEqual(expected.g, actual.g, 1e-4f, what);
            Assert.AreEqual(expected.b, actual.b, 1e-4f, what);
        }

        [TestCase(false)]
        [TestCase(true)]
        public void PointScalingToTheSameSizeCopiesEveryPixel(bool useThreads)
        {
            Texture2D texture = Gradient(8, 6);
            Color[] before = texture.GetPixels();
            TextureScale.Point(texture, 8, 6, useThreads);
            CollectionAssert.AreEqual(before, texture.GetPixels());
        }

        [Test]
        public void BilinearScalingKeepsTheCornerAndStaysInsideTheLastColumn()
        {
            Texture2D texture = Gradient(5, 5);
            Color first = texture.GetPixel(0, 0);
            TextureScale.Bilinear(texture, 9, 9, false);
            Assert.AreEqual(9, texture.width);
            AreClose(first, texture.GetPixel(0, 0), "corner");
            // ratio 4 / 9: the last target column samples at 3.56, between columns 3 and 4.
            AreClose(new Color(8 * 4f / 9 / 64f, 0, 8 * 4f / 9 / 128f, 1), texture.GetPixel(8, 0), "last column");
        }

        [Test]
        public void ThreadedScalingGivesTheSamePixels()
        {
            TextureScale.ProcessorCount = () => 4;
            Texture2D alone = Gradient(16, 12);
            Texture2D split = Gradient(16, 12);
            TextureScale.Bilinear(alone, 10, 10, false);
            TextureScale.Bilinear(split, 10, 10, true);
            CollectionAssert.AreEqual(alone.GetPixels(), split.GetPixels());
        }

        [Test]
        public void RowsAreSplitByTheProcessorsWithTheRestInTheLastSlice()
        {
            List<ThreadData> slices = TextureScale.Slices(10, 4);
            Assert.AreEqual(new[] { 0, 2, 4, 6 }, slices.ConvertAll(s => s.start).ToArray());
            Assert.AreEqual(new[] { 2, 4, 6, 10 }, slices.ConvertAll(s => s.end).ToArray());
            Assert.IsTrue(slices.TrueForAll(s => s.countsCompletion));
            List<ThreadData> single = TextureScale.Slices(1, 4);
            Assert.AreEqual(1, single.Count);
            Assert.AreEqual(1, single[0].end);
        }

        [TestCase(1, 4)]
        [TestCase(4, 1)]
        [TestCase(1, 1)]
        public void ASourceOnePixelWideOrHighIsReadWithinItsBounds(int width, int height)
        {
            Texture2D texture = Gradient(width, height);
            TextureScale.Bilinear(texture, 3, 3, false);
            Assert.AreEqual(3, texture.height);
            AreClose(new Color(0, 0, 0, 1), texture.GetPixel(0, 0), "corner");
        }

        [TestCase(0, 4)]
        [TestCase(4, -1)]
        public void ASizeBelowOnePixelIsRefusedAndTheTextureKept(int width, int height)
        {
            Texture2D texture = Gradient(4, 4);
            Assert.Throws<ArgumentOutOfRangeException>(() => TextureScale.Point(texture, width, height, false));
            Assert.AreEqual(4, texture.width);
            Assert.AreEqual(4, texture.height);
        }

        // An 8-bit picture whose every pixel differs, as a snapshot is.
        Texture2D Picture(int width, int height)
        {
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGB24, false);
            made.Add(texture);
            Color32[] pixels = new Color32[width * height];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = new Color32((byte)(i * 7), (byte)(i * 13 + 5), (byte)(i / width * 31), 255);
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        // The scaled copy is what an in-place bilinear resize of a copy gives, pixel for pixel,
        // and the source keeps its size and pixels.
        [TestCase(1280, 720, 356, 200)]
        [TestCase(37, 23, 9, 5)]
        [TestCase(8, 6, 16, 12)]
        [TestCase(1, 4, 3, 3)]
        [TestCase(4, 1, 3, 3)]
        public void AScaledCopyEqualsTheResizeOfACopyAndLeavesTheSource(int width, int height, int newWidth, int newHeight)
        {
            Texture2D source = Picture(width, height);
            Color32[] before = source.GetPixels32();
            Texture2D copy = Picture(width, height);
            TextureScale.Bilinear(copy, newWidth, newHeight, false);
            Texture2D scaled = TextureScale.BilinearScaled(source, newWidth, newHeight);
            made.Add(scaled);
            Assert.AreEqual(new[] { newWidth, newHeight }, new[] { scaled.width, scaled.height });
            Assert.AreEqual(TextureFormat.RGB24, scaled.format);
            CollectionAssert.AreEqual(copy.GetPixels32(), scaled.GetPixels32());
            Assert.AreEqual(new[] { width, height }, new[] { source.width, source.height });
            CollectionAssert.AreEqual(before, source.GetPixels32());
        }

        [TestCase(0, 4)]
        [TestCase(4, -1)]
        public void AScaledCopyBelowOnePixelIsRefused(int width, int height)
        {
            Texture2D source = Picture(4, 4);
            Assert.Throws<ArgumentOutOfRangeException>(() => TextureScale.BilinearScaled(source, width, height));
        }

        [Test]
        public void ColorLerpIsUnclamped()
        {
            Color result = TextureScale.ColorLerpUnclamped(new Color(0, 0, 0, 0), new Color(1, 1, 1, 1), 1.5f);
            Assert.AreEqual(1.5f, result.r, 1e-6f);
        }
    }
}
