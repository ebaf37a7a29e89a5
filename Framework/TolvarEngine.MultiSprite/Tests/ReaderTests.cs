using System;
using System.IO;
using NUnit.Framework;
using TolvarEngine.MultiSprites;
using VuzerAroved;

namespace TolvarEngineMultiSpriteTests
{
    // The Iwa animation and atlas readers over hand-made files of each version.
    public class IwaReaderTests : MultiSpriteFixture
    {
        static void Close(float[] expected, float[] actual, string message)
        {
            Assert.AreEqual(expected.Length, actual.Length, message);
            for (int i = 0; i < expected.Length; i++)
                Assert.AreEqual(expected[i], actual[i], 1e-6f, message + " [" + i + "]");
        }

        [Test]
        public void AVersion7FileLoadsItsKeysPartsAndAttachPoints()
        {
            Bytes bytes = Fixtures.Iwa7();
            // Three keys: a fixed-point part without colours (15 bytes) and one with (15 + 7),
            // one plain part, no parts; two attach points of 4-letter names; the trailer.
            int expected = AnimInfo.HeaderSize + 3 * AnimInfo.KeyFrameHeaderSize + 3 * AnimInfo.FixedPartSize + AnimInfo.ColourBytes + 1 + 2 * 12 + 4;
            Assert.AreEqual(expected, bytes.Length);
            AnimInfo info = new AnimInfo();
            string[] warnings = Logged(LogType.Warning, () => info.Load(bytes.ToArray()));
            Assert.IsEmpty(warnings, "the trailer matched");

            Assert.AreEqual(3u, info.frameCount);
            Assert.AreEqual(3f, info.duration, 1e-6f);
            Assert.AreEqual(new[] { 0f, 1.5f, 2f }, info.keyFrames.ConvertAll(k => (float)Math.Round(k.time, 5)).ToArray());
            Assert.AreEqual(new short[] { -1, 0, 1 }, info.keyFrames.ConvertAll(k => k.prevKey).ToArray());
            Assert.AreEqual(new short[] { 1, 2, -1 }, info.keyFrames.ConvertAll(k => k.nextKey).ToArray());
            Assert.AreEqual(new[] { 0, 1, 2 }, info.keyFrames.ConvertAll(k => k.frameData.frameIndex).ToArray());
            Assert.AreEqual(1, info.curves.Count);
            Assert.AreEqual(0, info.curves[0].firstKey);
            Assert.AreEqual(DataType.Matrix, info.curves[0].dataType);

            MatrixAnimationFrame plain = info.frames[0].parts[0];
            Assert.IsFalse(plain.cellIndex.isAttachPoint);
            Assert.AreEqual(2, plain.cellIndex.index);
            Assert.AreEqual(new[] { 1f, 0f, 0f, 1f, 10f, -5f }, plain.pixelMatrix, "2048 is 1 in fixed point; translations are whole pixels");
            Close(new[] { 0.01f, 0f, 0f, 0.01f, 0.1f, -0.05f }, plain.matrix, "divided by the configured 100 pixels per unit");
            Assert.AreEqual(new Color32(255, 255, 255, 255), plain.color);
            Assert.AreEqual(new Color(0, 0, 0, 0), plain.colorOffset);

            MatrixAnimationFrame attached = info.frames[0].parts[1];
            Assert.IsTrue(attached.cellIndex.isAttachPoint, "-1 is attach point 0");
            Assert.AreEqual(0, attached.cellIndex.index);
            Assert.AreEqual(new[] { 0.5f, 0f, 0f, -1f, 3f, 4f }, attached.pixelMatrix);
            Assert.AreEqual(new Color32(10, 20, 30, 40), attached.color);
            Assert.AreEqual(new Color(1f, 0f, 51 / 255f, 0f), attached.colorOffset);
            Assert.AreEqual(1, info.lastColorMode, "the last part read has no colours");

            Assert.AreEqual(32767, info.frames[1].parts[0].cellIndex.index);
            Assert.IsFalse(info.frames[1].parts[0].cellIndex.isAttachPoint, "0x7FFF is a cell");
            Assert.AreEqual(0, info.frames[2].parts.Count);
            Assert.AreEqual(new[] { 0f, 0f, 40f, 30f }, info.bounds, "the overall bounds start at the origin");

            Assert.AreEqual(0, info.GetAttachPointIndex("hand"));
            Assert.AreEqual(1, info.GetAttachPointIndex("head"));
            Assert.AreEqual(-1, info.GetAttachPointIndex("tail"));
            Assert.AreEqual("head", info.GetAttachPointName(1));
            Assert.IsNull(info.GetAttachPointName(5));
            Assert.AreEqual(new Vector2(7, -3), info.attachPointOffsets[0]);
            Assert.AreEqual(new Vector2(0, 12), info.attachPointOffsets[1]);
        }

        [TestCase(0)]
        [TestCase(2)]
        public void AVersion8FileSkipsItsExtraTable(int entries)
        {
            Bytes bytes = Fixtures.Iwa8(entries);
            Assert.AreEqual(AnimInfo.HeaderSize + AnimInfo.KeyFrameHeaderSize + AnimInfo.FloatPartSize + 1 + 2 + entries * (2 + 6 + 2) + 4, bytes.Length,
                            "a float part is 27 bytes");
            AnimInfo info = new AnimInfo();
            Assert.IsEmpty(Logged(LogType.Warning, () => info.Load(bytes.ToArray())));
            Assert.AreEqual(new[] { 0.5f, 0.25f, -0.25f, 0.5f, 100f, -50f }, info.frames[0].parts[0].pixelMatrix);
            Assert.AreEqual(1f, info.duration);
            Assert.AreEqual(new[] { -8f, -9f, 8f, 9f }, info.bounds);
            Assert.AreEqual(0, info.attachPointOffsets.Count);
        }

        [Test]
        public void ZeroFramesPerSecondLoadsWithEndlessTimes()
        {
            byte[] bytes = Fixtures.Iwa7().ToArray();
            bytes[11] = 0;
            AnimInfo info = new AnimInfo();
            info.Load(bytes);
            Assert.IsTrue(float.IsPositiveInfinity(info.duration));
            Assert.IsTrue(float.IsPositiveInfinity(info.keyFrames[1].time));
        }

        // A scale of 0 or below counts as 0.001 pixels per unit.
        [TestCase(0.0f, 100000f)]
        [TestCase(-5f, 100000f)]
        [TestCase(50f, 2f)]
        public void MatricesAreDividedByTheConfiguredScale(float scale, float expectedTx)
        {
            config.scale = scale;
            AnimInfo info = new AnimInfo();
            info.Load(Fixtures.Iwa8(0).ToArray());
            Assert.AreEqual(expectedTx, info.frames[0].parts[0].matrix[4], expectedTx * 1e-5f);
        }

        [Test]
        public void AMismatchedTrailerIsLoggedAndTheAnimationKept()
        {
            byte[] bytes = Fixtures.Iwa7().ToArray();
            bytes[bytes.Length - 1] = (byte)'X';
            AnimInfo info = new AnimInfo();
            string[] warnings = Logged(LogType.Warning, () => info.Load(bytes, "Figures/bear"));
            Assert.AreEqual(1, warnings.Length);
            StringAssert.Contains("Figures/bear", warnings[0]);
            Assert.AreEqual(3, info.frames.Count);
        }

        static Bytes Header(int version, uint keyFrames)
        {
            return new Bytes().Ascii("TIWA").U16(version).U8(1).U32(10).U8(10).U32(keyFrames);
        }

        static Bytes WithAttachPoints(params string[] names)
        {
            Bytes b = Header(7, 1).U16(0).U16(0).F32(0).F32(0).F32(0).F32(0).U8(names.Length);
            for (int i = 0; i < names.Length; i++)
                b.U16(names[i].Length).Ascii(names[i]).I16(i == 2 ? 0 : i).I16(0).I16(0);
            return b.Ascii("TIWA");
        }

        // Each malformed file: the error names the asset and the cause, whatever the reader had
        // built by then.
        [TestCase("magic", "not an Iwa animation")]
        [TestCase("version", "version 7 or 8 expected, 9 read")]
        [TestCase("no keys", "no key frames")]
        [TestCase("count past end", "30000 key frames need at least 600000 bytes")]
        [TestCase("32768 keys", "at most 32767")]
        [TestCase("parts past end", "key frame 0 has 65535 parts")]
        [TestCase("same name", "is given twice")]
        [TestCase("same index", "is given twice")]
        [TestCase("truncated", "the file ends early")]
        public void AMalformedFileIsRefusedNamingTheAssetAndTheCause(string fault, string cause)
        {
            byte[] bytes;
            switch (fault)
            {
                case "magic": bytes = new Bytes().Ascii("TIWB").U16(7).ToArray(); break;
                case "version": bytes = Header(9, 1).ToArray(); break;
                case "no keys": bytes = Header(7, 0).Ascii("TIWA").ToArray(); break;
                case "count past end": bytes = Header(7, 30000).ToArray(); break;
                case "32768 keys": bytes = Header(7, 32768).ToArray(); break;
                case "parts past end": bytes = Header(7, 1).U16(0).U16(65535).F32(0).F32(0).F32(0).F32(0).ToArray(); break;
                case "same name": bytes = WithAttachPoints("a", "a").ToArray(); break;
                case "same index": bytes = WithAttachPoints("a", "b", "c").ToArray(); break;
                default: bytes = Fixtures.Iwa7().ToArray(); Array.Resize(ref bytes, bytes.Length - 2); break;
            }
            AnimInfo info = new AnimInfo();
            MultiSpriteFormatException e = Assert.Throws<MultiSpriteFormatException>(() => info.Load(bytes, "Figures/bear"));
            StringAssert.StartsWith("Figures/bear: ", e.Message);
            StringAssert.Contains(cause, e.Message);
        }

        [Test]
        public void AMissingOrEmptyFileIsRefused()
        {
            Assert.Throws<MultiSpriteFormatException>(() => new AnimInfo().Load((byte[])null));
            Assert.Throws<MultiSpriteFormatException>(() => new AnimInfo().Load(new byte[0]));
        }

        [Test]
        public void ThirtyTwoThousandSevenHundredSixtySevenKeysStillLink()
        {
            Bytes b = Header(7, AnimInfo.MaxKeyFrames);
            for (int k = 0; k < AnimInfo.MaxKeyFrames; k++)
                b.U16(k).U16(0).F32(0).F32(0).F32(0).F32(0);
            b.U8(0).Ascii("TIWA");
            AnimInfo info = new AnimInfo();
            info.Load(b.ToArray());
            KeyFrame last = info.keyFrames[AnimInfo.MaxKeyFrames - 1];
            Assert.AreEqual(AnimInfo.MaxKeyFrames - 2, last.prevKey);
            Assert.AreEqual(AnimInfo.MaxKeyFrames - 1, info.keyFrames[AnimInfo.MaxKeyFrames - 2].nextKey, "no link wraps negative");
        }
    }

    public class AtlasReaderTests : MultiSpriteFixture
    {
        static Cell Load(int version, float scale, params int[][] cells)
        {
            TextureAtlas atlas = new TextureAtlas();
            atlas.Parse(Fixtures.Atlas(version, scale, cells).ToArray(), "atlas");
            return atlas.cells[0];
        }

        // Versions up to 4 store a one-pixel border; version 6 scales with truncation.
        [TestCase(1, 1f, 10, 20, 34, 18, 11, 21, 32, 16)]
        [TestCase(4, 1f, 10, 20, 34, 18, 11, 21, 32, 16)]
        [TestCase(5, 1f, 10, 20, 34, 18, 10, 20, 34, 18)]
        [TestCase(6, 0.5f, 11, 20, 33, 18, 5, 10, 16, 9)]
        [TestCase(6, 1f, 10, 20, 34, 18, 10, 20, 34, 18)]
        // A width of 0 keeps the cell as stored; sizes of 0 and 1 clamp at 0, never wrapping.
        [TestCase(1, 1f, 10, 20, 0, 18, 10, 20, 0, 18)]
        [TestCase(1, 1f, 10, 20, 1, 0, 11, 21, 0, 0)]
        [TestCase(4, 1f, 10, 20, 2, 1, 11, 21, 0, 0)]
        public void CellsAreReadAsTheirVersionStoresThem(int version, float scale, int x, int y, int w, int h, int ex, int ey, int ew, int eh)
        {
            Cell cell = Load(version, scale, new[] { x, y, w, h, 0 });
            Assert.AreEqual(new[] { ex, ey, ew, eh }, new int[] { cell.x, cell.y, cell.width, cell.height });
            Assert.AreEqual(new int[] { 9, -1, 2, 77, 88 }, new int[] { cell.id, cell.offsetX, cell.offsetY, cell.auxWidth, cell.auxHeight }, "not scaled");
        }

        [Test]
        public void HeaderOptionsFollowTheVersion()
        {
            TextureAtlas v1 = new TextureAtlas();
            v1.Parse(Fixtures.Atlas(1, 1f, new[] { 0, 0, 4, 4, 0 }).ToArray(), "atlas");
            Assert.AreEqual(new object[] { false, 1, 1f }, new object[] { v1.optionFlag, v1.optionValue, v1.scale });
            TextureAtlas v6 = new TextureAtlas();
            v6.Parse(Fixtures.Atlas(6, 2f, new[] { 0, 0, 4, 4, 0 }).ToArray(), "atlas");
            Assert.AreEqual(new object[] { true, 7, 2f }, new object[] { v6.optionFlag, v6.optionValue, v6.scale });
            Assert.AreEqual(1, v6.cellCount);
        }

        [Test]
        public void TextureCoordinatesAreComputedPerCellAndKeptForATextureOfTheSameSize()
        {
            TextureAtlas atlas = MakeAtlas(256, 128, new[] { 0, 0, 64, 32, 0 }, new[] { 16, 8, 20, 10, 1 });
            float[] uvs = (float[])atlas.uvs.Clone();
            Assert.AreEqual(0f, uvs[0]);
            Assert.AreEqual(1f, uvs[1]);
            Assert.AreEqual(0.25f - 0.5f / 256, uvs[2], 1e-7f);
            Assert.AreEqual(0.25f - 0.5f / 128, uvs[3], 1e-7f);
            Assert.AreEqual(new[] { 16 / 256f, (128 - 8) / 128f, 20 / 128f - 0.5f / 128, 10 / 256f - 0.5f / 256 }, new[] { uvs[4], uvs[5], uvs[6], uvs[7] },
                            "a rotated cell's width runs along the texture's height");
            Assert.AreSame(atlas.material.mainTexture, atlas.texture);

            float[] kept = atlas.uvs;
            atlas.SetTexture(Keep(MakeTexture(256, 128)));
            Assert.AreSame(kept, atlas.uvs, "same size: the layout is kept");
            atlas.SetTexture(Keep(MakeTexture(128, 128)));
            Assert.AreNotSame(kept, atlas.uvs);
            Assert.AreEqual(0.5f - 0.5f / 128, atlas.uvs[2], 1e-7f);
        }

        [TestCase("magic", "not a multi-sprite atlas")]
        [TestCase("pages", "one page expected, 2 read")]
        [TestCase("cells past end", "65535 cells need 1310700 bytes")]
        [TestCase("truncated", "the file ends early")]
        public void AMalformedAtlasIsRefusedNamingTheAssetAndTheCause(string fault, string cause)
        {
            byte[] bytes = Fixtures.Atlas(6, 1f, new[] { 1, 2, 3, 4, 0 }).ToArray();
            switch (fault)
            {
                case "magic": bytes[0] = (byte)'X'; break;
                case "pages": bytes[8] = 2; break;
                case "cells past end": Array.Resize(ref bytes, bytes.Length - 20); bytes[bytes.Length - 2] = 0xFF; bytes[bytes.Length - 1] = 0xFF; break;
                default: Array.Resize(ref bytes, 12); break;
            }
            TextureAtlas atlas = new TextureAtlas();
            MultiSpriteFormatException e = Assert.Throws<MultiSpriteFormatException>(() => atlas.Load(bytes, null, "Atlases/bear"));
            StringAssert.StartsWith("Atlases/bear: ", e.Message);
            StringAssert.Contains(cause, e.Message);
            Assert.IsNull(atlas.material, "no material for a refused file");
        }
    }

    // Every truncation and every single-byte change of the fixtures either loads or raises the
    // readers' own error; none crashes, hangs or sizes a list beyond what the bytes can hold.
    public class ReaderFuzzTests : MultiSpriteFixture
    {
        static readonly byte[] Values = { 0x00, 0x01, 0x7F, 0x80, 0xFF };

        static void Attempt(Action load, int offset, string what)
        {
            try
            {
                load();
            }
            catch (MultiSpriteFormatException)
            {
            }
            catch (Exception e)
            {
                Assert.Fail(what + " at offset " + offset + ": " + e.GetType().Name + " " + e.Message);
            }
        }

        static void CheckAnim(byte[] bytes, int offset, string what)
        {
            AnimInfo info = new AnimInfo();
            Attempt(() => info.LoadIwa(bytes, "fuzz"), offset, what);
            Assert.LessOrEqual(info.frames.Capacity, bytes.Length / AnimInfo.KeyFrameHeaderSize + 1, what + " at " + offset);
            foreach (MatrixAnimationFrameArray frame in info.frames)
                Assert.LessOrEqual(frame.parts.Capacity, bytes.Length / AnimInfo.FixedPartSize + 1, what + " at " + offset);
        }

        static void CheckAtlas(byte[] bytes, int offset, string what)
        {
            TextureAtlas atlas = new TextureAtlas();
            Attempt(() => atlas.Parse(bytes, "fuzz"), offset, what);
            Assert.LessOrEqual(atlas.cells.Length, bytes.Length / TextureAtlas.CellSize + 1, what + " at " + offset);
        }

        static void Fuzz(byte[] source, Action<byte[], int, string> check)
        {
            for (int length = 0; length < source.Length; length++)
            {
                byte[] cut = new byte[length];
                Array.Copy(source, cut, length);
                check(cut, length, "truncation");
            }
            for (int offset = 0; offset < source.Length; offset++)
            {
                foreach (byte value in Values)
                {
                    byte[] changed = (byte[])source.Clone();
                    changed[offset] = value;
                    check(changed, offset, "mutation to " + value);
                }
            }
        }

        [Test]
        public void IwaFilesOfBothVersions()
        {
            Fuzz(Fixtures.Iwa7().ToArray(), CheckAnim);
            Fuzz(Fixtures.Iwa8(2).ToArray(), CheckAnim);
        }

        [Test]
        public void AtlasFilesOfEveryLayout()
        {
            foreach (int version in new[] { 1, 4, 6 })
                Fuzz(Fixtures.Atlas(version, 0.5f, new[] { 10, 20, 34, 18, 0 }, new[] { 1, 1, 2, 2, 1 }).ToArray(), CheckAtlas);
        }
    }
}
