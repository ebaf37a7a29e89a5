using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.SelfTests
{
    // The host's graphics start and the golden comparison rendering suites rely on.
    [TestFixture]
    public class GraphicsTests
    {
        const int Size = 16;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            Assert.IsTrue(Engine.StartGraphics(Size, Size), "the EGL surfaceless platform (Mesa llvmpipe) is required");
        }

        [Test]
        public void StartingAgainKeepsTheDeviceOnlyAtItsSize()
        {
            Assert.IsTrue(Engine.StartGraphics(Size, Size));
            Assert.IsFalse(Engine.StartGraphics(Size * 2, Size));
            Assert.IsTrue(Engine.GraphicsStarted());
        }

        [Test]
        public void ClearedBackBufferReadsBackItsColour()
        {
            Engine.ClearBackBuffer(1f, 0.5f, 0f, 1f);
            Color32[] pixels = new Color32[Size * Size];
            Assert.IsTrue(Engine.ReadBackBuffer(0, 0, Size, Size, pixels));
            foreach (Color32 pixel in pixels)
            {
                Assert.AreEqual(255, pixel.r);
                Assert.That(System.Math.Abs(pixel.g - 128), Is.LessThanOrEqualTo(1));
                Assert.AreEqual(0, pixel.b);
                Assert.AreEqual(255, pixel.a);
            }
            Assert.AreEqual("", Engine.CompareWithGolden(pixels, Size, Size, "ClearOrange.png"));
        }

        // Blocks that leave the buffer and arrays shorter than the block write nothing.
        [TestCase(-1, 0, 4, 4, 16)]
        [TestCase(0, -1, 4, 4, 16)]
        [TestCase(13, 0, 4, 4, 16)]
        [TestCase(0, 13, 4, 4, 16)]
        [TestCase(0, 0, 0, 4, 16)]
        [TestCase(0, 0, 4, -4, 16)]
        [TestCase(0, 0, 4, 4, 15)]
        public void ReadBackOutsideTheBufferIsRefused(int x, int y, int width, int height, int length)
        {
            Engine.ClearBackBuffer(1f, 1f, 1f, 1f);
            Color32[] pixels = new Color32[length];
            Assert.IsFalse(Engine.ReadBackBuffer(x, y, width, height, pixels));
            foreach (Color32 pixel in pixels)
                Assert.AreEqual(new Color32(0, 0, 0, 0), pixel);
        }

        [Test]
        public void ComparisonNamesTheFirstPixelBeyondTheTolerance()
        {
            Color32[] pixels = new Color32[Size * Size];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = new Color32(255, 128, 0, 255);
            // Within tolerance 2 of the reference: still equal.
            pixels[5] = new Color32(253, 130, 2, 255);
            Assert.AreEqual("", Engine.CompareWithGolden(pixels, Size, Size, "ClearOrange.png"));
            pixels[Size + 3] = new Color32(255, 125, 0, 255);
            Assert.AreEqual("pixel (3, 1) channel 1: 125, reference 128",
                            Engine.CompareWithGolden(pixels, Size, Size, "ClearOrange.png"));
        }

        [Test]
        public void ComparisonRefusesWrongSizesAndShortArrays()
        {
            Color32[] pixels = new Color32[Size * Size];
            StringAssert.StartsWith("size differs", Engine.CompareWithGolden(pixels, Size / 2, Size * 2, "ClearOrange.png"));
            StringAssert.StartsWith("the pixel array is null or shorter",
                                    Engine.CompareWithGolden(pixels, Size, Size + 1, "ClearOrange.png"));
            StringAssert.StartsWith("the pixel array is null or shorter", Engine.CompareWithGolden(null, Size, Size, "ClearOrange.png"));
        }

        [Test]
        public void MissingReferenceFails()
        {
            if (System.Environment.GetEnvironmentVariable("DERUD_WRITE_GOLDENS") != null)
                Assert.Ignore("reference writing is on: a missing reference would be written");
            Color32[] pixels = new Color32[4];
            StringAssert.StartsWith("missing reference", Engine.CompareWithGolden(pixels, 2, 2, "NoSuchReference.png"));
        }
    }
}
