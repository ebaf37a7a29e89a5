using NUnit.Framework;
using TolvarEngine.MultiSprites;
using VuzerAroved;

namespace TolvarEngineMultiSpriteTests
{
    // The content builder's writers against the readers, on models that use every field.
    public class WriterTests : MultiSpriteFixture
    {
        static void AssertSameAnimation(AnimInfo expected, AnimInfo actual)
        {
            Assert.AreEqual(expected.version, actual.version);
            Assert.AreEqual(expected.matrixFormat, actual.matrixFormat);
            Assert.AreEqual(expected.fps, actual.fps);
            Assert.AreEqual(expected.totalFrames, actual.totalFrames);
            Assert.AreEqual(expected.frames.Count, actual.frames.Count);
            for (int k = 0; k < expected.frames.Count; k++)
            {
                Assert.AreEqual(expected.keyFrames[k].time, actual.keyFrames[k].time, 1e-5f);
                Assert.AreEqual(expected.frames[k].bounds, actual.frames[k].bounds);
                Assert.AreEqual(expected.frames[k].parts.Count, actual.frames[k].parts.Count);
                for (int p = 0; p < expected.frames[k].parts.Count; p++)
                {
                    MatrixAnimationFrame e = expected.frames[k].parts[p], a = actual.frames[k].parts[p];
                    Assert.AreEqual(e.cellIndex, a.cellIndex, "key " + k + " part " + p);
                    Assert.AreEqual(e.pixelMatrix, a.pixelMatrix, "key " + k + " part " + p);
                    Assert.AreEqual(e.colorMode, a.colorMode);
                    Assert.AreEqual(e.color, a.color);
                    Assert.AreEqual(e.colorOffset, a.colorOffset);
                }
            }
            Assert.AreEqual(expected.attachPointIds, actual.attachPointIds);
            Assert.AreEqual(expected.attachPointOffsets, actual.attachPointOffsets);
        }

        [TestCase(7, 1)]
        [TestCase(8, 0)]
        public void AnAnimationReadsBackAsItWasWritten(int version, int matrixFormat)
        {
            AnimInfo source = new AnimInfo();
            source.Load(Fixtures.Iwa7().ToArray());
            source.version = (ushort)version;
            source.matrixFormat = (byte)matrixFormat;
            AnimInfo read = new AnimInfo();
            read.Load(IwaFileWriter.Write(source));
            AssertSameAnimation(source, read);
        }

        [TestCase(1)]
        [TestCase(4)]
        [TestCase(6)]
        public void AnAtlasReadsBackAsItWasWritten(int version)
        {
            TextureAtlas source = new TextureAtlas();
            source.Parse(Fixtures.Atlas(6, 1f, new[] { 10, 20, 34, 18, 0 }, new[] { 0, 0, 0, 5, 1 }, new[] { 3, 4, 1, 1, 0 }).ToArray(), "source");
            TextureAtlas read = new TextureAtlas();
            read.Parse(AtlasFileWriter.Write((ushort)version, "bear", true, 7, 1f, source.cells), "written");
            Assert.AreEqual(source.cells, read.cells);
            Assert.AreEqual(version >= 2, read.optionFlag);
        }

        [Test]
        public void AMatrixSixteenBitsCannotCarryIsRefused()
        {
            AnimInfo source = new AnimInfo();
            source.Load(Fixtures.Iwa7().ToArray());
            source.frames[0].parts[0].pixelMatrix[4] = 40000f;
            Assert.Throws<System.OverflowException>(() => IwaFileWriter.Write(source));
        }
    }
}
