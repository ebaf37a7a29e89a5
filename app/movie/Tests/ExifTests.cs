using System;
using System.Collections.Generic;
using System.IO;
using AppMovie;
using NUnit.Framework;
using VuzerAroved;
using Ifd = AppMovieTests.ExifFixture.Ifd;

namespace AppMovieTests
{
    [TestFixture]
    public class ExifTests
    {
        string folder;

        [SetUp]
        public void MakeFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-exif-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
        }

        [TearDown]
        public void RemoveFolder()
        {
            if (Directory.Exists(folder))
                Directory.Delete(folder, true);
        }

        // A phone's photo: main directory, EXIF and GPS directories, and a thumbnail directory
        // that repeats the orientation.
        static byte[] Photo(bool little, int orientation, int thumbnailOrientation = -1)
        {
            Ifd exif = ExifFixture.NewIfd(little).Rational(33434, 1, 50).Rational(33437, 28, 10).Short(37385, 16);
            Ifd gps = ExifFixture.NewIfd(little).Ascii(1, "N").Rationals(2, 48, 1, 51, 1, 2400, 100).Ascii(3, "W").Rationals(4, 2, 1, 21, 1, 0, 1);
            Ifd main = ExifFixture.NewIfd(little).Ascii(271, "Derud").Ascii(272, "Camera One").Short(274, orientation)
                                  .Rational(282, 72, 1).Rational(283, 300, 2).Short(296, 2).Ascii(306, "2026:12:19 10:00:00")
                                  .Pointer(34665, exif).Pointer(34853, gps);
            if (thumbnailOrientation >= 0)
                main.Next = ExifFixture.NewIfd(little).Short(274, thumbnailOrientation);
            return ExifFixture.Jpeg(ExifFixture.Tiff(little, main), 4032, 3024, 3);
        }

        static string Describe(JpegInfo i)
        {
            return string.Join("|", i.IsValid, i.Width, i.Height, i.IsColor, i.Orientation, i.Make, i.Model, i.XResolution, i.YResolution, i.ResolutionUnit,
                               i.DateTime, i.ExposureTime, i.FNumber, i.Flash, i.GpsLatitudeRef, string.Join(",", i.GpsLatitude), i.GpsLongitudeRef,
                               string.Join(",", i.GpsLongitude), i.ThumbnailOffset, i.ThumbnailSize, i.ThumbnailData == null ? -1 : i.ThumbnailData.Length);
        }

        // A photo with `comments` comment segments before its EXIF block.
        static byte[] PhotoWithComments(int comments)
        {
            byte[] photo = Photo(true, 6);
            List<byte> bytes = new List<byte> { photo[0], photo[1] };
            for (int i = 0; i < comments; ++i)
                bytes.AddRange(new byte[] { 0xFF, 0xFE, 0, 6, (byte)'n', (byte)'o', (byte)'t', (byte)'e' });
            for (int i = 2; i < photo.Length; ++i)
                bytes.Add(photo[i]);
            return bytes.ToArray();
        }

        static int FullCollections() { return GC.CollectionCount(GC.MaxGeneration); }

        // Twelve comment segments, the EXIF block and the frame header: fourteen segments before
        // the pixels. The frame pictures' header check reads the same record without them.
        [Test]
        public void APhotoIsReadWithAFullCollectionAfterEverySegmentAndAFrameHeaderWithout()
        {
            byte[] photo = PhotoWithComments(12);
            int before = FullCollections();
            JpegInfo read = ExifReader.ReadJpeg(photo, "photo.jpg");
            int afterPhoto = FullCollections();
            JpegInfo header = ExifReader.ReadHeader(photo, "photo.jpg");
            int afterHeader = FullCollections();
            Assert.GreaterOrEqual(afterPhoto - before, 14, "one full collection per segment");
            Assert.Less(afterHeader - afterPhoto, 14, "the header check does not collect per segment");
            Assert.AreEqual(Describe(ExifReader.ReadJpeg(Photo(true, 6), "photo.jpg")), Describe(read), "the comments change nothing");
            Assert.AreEqual(Describe(read), Describe(header));
        }

        [Test]
        public void BothByteOrdersGiveTheSameRecord()
        {
            JpegInfo intel = ExifReader.ReadJpeg(Photo(true, 6), "ii.jpg");
            JpegInfo motorola = ExifReader.ReadJpeg(Photo(false, 6), "mm.jpg");
            Assert.AreEqual(Describe(intel), Describe(motorola));
            Assert.AreEqual("True|4032|3024|True|6|Derud|Camera One|72|150|2|2026:12:19 10:00:00|0.02|2.8|16|1|48,51,24|2|2,21,0|0|0|-1", Describe(intel));
            Assert.AreEqual("ii.jpg", intel.FileName);
            Assert.AreEqual(Photo(true, 6).Length, intel.FileSize);
        }

        // exiftool's numbers for the same files; GPS it gives as signed decimal degrees.
        [TestCase(true)]
        [TestCase(false)]
        public void TheHandBuiltPhotoAgreesWithExiftool(bool little)
        {
            string path = Path.Combine(folder, "photo.jpg");
            File.WriteAllBytes(path, Photo(little, 8));
            JpegInfo info = ExifReader.ReadJpeg(File.ReadAllBytes(path), path);
            AgreesWithExiftool(info, Exiftool.Read(path));
            Dictionary<string, string> oracle = Exiftool.Read(path);
            Assert.AreEqual(oracle["Make"], info.Make);
            Assert.AreEqual(Exiftool.Number(oracle, "ExposureTime"), info.ExposureTime, 1e-9);
            Assert.AreEqual(Exiftool.Number(oracle, "FNumber"), info.FNumber, 1e-9);
            Assert.AreEqual(Exiftool.Number(oracle, "Flash"), info.Flash);
            Assert.AreEqual(Exiftool.Number(oracle, "GPSLatitude"), info.GpsLatitude[0] + info.GpsLatitude[1] / 60 + info.GpsLatitude[2] / 3600, 1e-6);
            Assert.AreEqual(Exiftool.Number(oracle, "GPSLongitude"), -(info.GpsLongitude[0] + info.GpsLongitude[1] / 60 + info.GpsLongitude[2] / 3600), 1e-6);
        }

        static void AgreesWithExiftool(JpegInfo info, Dictionary<string, string> oracle)
        {
            Assert.AreEqual(Exiftool.Number(oracle, "ImageWidth"), info.Width);
            Assert.AreEqual(Exiftool.Number(oracle, "ImageHeight"), info.Height);
            double orientation = oracle.ContainsKey("Orientation") ? Exiftool.Number(oracle, "Orientation") : 0;
            Assert.AreEqual(orientation, info.Orientation);
            if (oracle.ContainsKey("XResolution"))
                Assert.AreEqual(Exiftool.Number(oracle, "XResolution"), info.XResolution, 1e-9);
            if (oracle.ContainsKey("Model"))
                Assert.AreEqual(oracle["Model"], info.Model);
        }

        // A picture of the app's own encoder, tagged by exiftool itself in either byte order.
        [TestCase(1, "II")]
        [TestCase(3, "MM")]
        [TestCase(6, "II")]
        [TestCase(8, "MM")]
        [TestCase(5, "II")]
        public void PhotosTaggedByExiftoolReadAsExiftoolReadsThem(int orientation, string order)
        {
            Texture2D picture = new Texture2D(64, 48, TextureFormat.RGB24, false);
            string path = Path.Combine(folder, "tagged.jpg");
            try
            {
                File.WriteAllBytes(path, picture.EncodeToJPG(75));
            }
            finally
            {
                VuzerAroved.Object.DestroyImmediate(picture);
            }
            Exiftool.Run("-q -overwrite_original -n -ExifByteOrder=" + order + " -Orientation=" + orientation +
                         " -Model=\"Tagged One\" -XResolution=96 \"" + path + "\"");
            JpegInfo info = ExifReader.ReadJpeg(File.ReadAllBytes(path), path);
            AgreesWithExiftool(info, Exiftool.Read(path));
            Assert.AreEqual(orientation, info.Orientation);
            Assert.AreEqual("Tagged One", info.Model);
        }

        [Test]
        public void AFileWithoutExifKeepsItsFrameHeaderAndNoOrientation()
        {
            JpegInfo info = ExifReader.ReadJpeg(ExifFixture.Jpeg(null, 640, 480, 1), "grey.jpg");
            Assert.AreEqual("True|640|480|False|0", string.Join("|", info.IsValid, info.Width, info.Height, info.IsColor, info.Orientation));
            JpegInfo png = ExifReader.ReadJpeg(new byte[] { 0x89, (byte)'P', (byte)'N', (byte)'G' }, "a.png");
            Assert.IsFalse(png.IsValid);
            Assert.AreEqual(0, png.Orientation);
            Assert.IsFalse(ExifReader.ReadJpeg(new byte[0], "empty").IsValid);
            Assert.IsFalse(ExifReader.ReadJpeg(null, "none").IsValid);
        }

        [Test]
        public void TheThumbnailDirectoryOverwritesRepeatedTagsAndItsThumbnailIsCopied()
        {
            Assert.AreEqual(3, ExifReader.ReadJpeg(Photo(true, 6, 3), "x").Orientation);
            byte[] thumbnail = { 0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9 };
            foreach (bool little in new[] { true, false })
            {
                // The thumbnail follows the last directory's fields: its offset is the block's
                // length less its own.
                Func<uint, byte[]> build = offset =>
                {
                    Ifd second = ExifFixture.NewIfd(little).Long(513, offset).Long(514, (uint)thumbnail.Length);
                    second.Thumbnail = thumbnail;
                    Ifd first = ExifFixture.NewIfd(little).Short(274, 1);
                    first.Next = second;
                    return ExifFixture.Tiff(little, first);
                };
                uint at = (uint)(build(0).Length - thumbnail.Length);
                JpegInfo info = ExifReader.ReadJpeg(ExifFixture.Jpeg(build(at), 8, 8, 3), "t");
                Assert.AreEqual(new object[] { (int)at, thumbnail.Length }, new object[] { info.ThumbnailOffset, info.ThumbnailSize });
                CollectionAssert.AreEqual(thumbnail, info.ThumbnailData);
            }
        }

        // Each case changes the EXIF block of a little-endian photo with orientation 6 at a
        // known place; the reader keeps what it read before and throws nothing.
        public static readonly object[] s_Damages =
        {
            new object[] { "segment length below 2", 1, (Func<byte[], byte[]>)(b => Set(b, 4, 0, 1)), 0 },
            new object[] { "segment length 0", 1, (Func<byte[], byte[]>)(b => Set(b, 4, 0, 0)), 0 },
            new object[] { "segment longer than the file", 1, (Func<byte[], byte[]>)(b => Set(b, 4, 0xFF, 0xFF)), 0 },
            new object[] { "byte order letters", 1, (Func<byte[], byte[]>)(b => Set(b, 12, (byte)'I', (byte)'M')), 0 },
            new object[] { "not 42", 1, (Func<byte[], byte[]>)(b => Set(b, 14, 43, 0)), 0 },
            new object[] { "first directory past the block", 1, (Func<byte[], byte[]>)(b => Set(b, 16, 0xF0, 0xFF, 0xFF, 0x7F)), 0 },
            new object[] { "negative first directory", 1, (Func<byte[], byte[]>)(b => Set(b, 16, 0, 0, 0, 0x80)), 0 },
            new object[] { "entry count past the block", 1, (Func<byte[], byte[]>)(b => Set(b, 20, 0xFF, 0x7F)), 0 },
            new object[] { "entries run past the block", 1, (Func<byte[], byte[]>)(b => Set(b, 20, 0x40, 0)), 0 },
        };

        static byte[] Set(byte[] bytes, int at, params byte[] values)
        {
            byte[] copy = (byte[])bytes.Clone();
            Array.Copy(values, 0, copy, at, values.Length);
            return copy;
        }

        [TestCaseSource("s_Damages")]
        public void DamagedBlocksEndTheirPartWithoutFailing(string what, int unused, Func<byte[], byte[]> damage, int orientation)
        {
            byte[] photo = Photo(true, 6);
            Assert.AreEqual(6, ExifReader.ReadJpeg(photo, "whole").Orientation);
            JpegInfo info = null;
            Assert.DoesNotThrow(() => info = ExifReader.ReadJpeg(damage(photo), what), what);
            Assert.AreEqual(orientation, info.Orientation, what);
            Assert.IsTrue(info.IsValid, what);
        }

        // Entries whose values point anywhere: a negative count, an offset that overflows 32 bits
        // when its byte count is added, a count past the limit. Each is skipped; the entries
        // after it are still read.
        [TestCase(-1, 0u)]
        [TestCase(4, 0x7FFFFFF8u)]
        [TestCase(65537, 16u)]
        [TestCase(2, 0xFFFFFFF0u)]
        public void EntriesPointingOutsideTheBlockAreSkipped(int components, uint valueOffset)
        {
            foreach (bool little in new[] { true, false })
            {
                Ifd main = ExifFixture.NewIfd(little);
                main.Add(282, 5, components, w => w.U32(valueOffset));
                main.Short(274, 8);
                JpegInfo info = ExifReader.ReadJpeg(ExifFixture.Jpeg(ExifFixture.Tiff(little, main), 8, 8, 3), "odd");
                Assert.AreEqual(8, info.Orientation);
                Assert.AreEqual(0, info.XResolution);
            }
        }

        [Test]
        public void DirectoriesThatLinkToThemselvesEndAtTheDepthBound()
        {
            Ifd main = ExifFixture.NewIfd(true).Short(274, 3);
            byte[] tiff = ExifFixture.Tiff(true, main);
            // The next-directory link of the first directory points back at it.
            int nextField = 8 + 2 + 12;
            tiff[nextField] = 8;
            JpegInfo info = ExifReader.ReadJpeg(ExifFixture.Jpeg(tiff, 8, 8, 3), "loop");
            Assert.AreEqual(3, info.Orientation);
        }

        [Test]
        public void NumericValuesPastTheComponentsAreZero()
        {
            Ifd main = ExifFixture.NewIfd(true).Rationals(2, 48, 1, 51, 1);
            byte[] tiff = ExifFixture.Tiff(true, main);
            ExifTag tag = new ExifTag(tiff, 10, 0, tiff.Length, true);
            Assert.IsTrue(tag.IsValid);
            Assert.AreEqual(new[] { 48.0, 51.0, 0, 0 }, new[] { tag.GetNumericValue(0), tag.GetNumericValue(1), tag.GetNumericValue(2), tag.GetNumericValue(-1) });
            Assert.AreEqual("51/1", tag.GetStringValue(1));
            StringAssert.Contains("GpsLatitude", tag.ToString());
        }

        // Every truncation of the photo and every byte turned over reads without an exception;
        // truncations keep the orientation once the main directory is whole.
        [Test]
        public void EveryTruncationAndEveryFlippedByteReadsWithoutFailing()
        {
            foreach (bool little in new[] { true, false })
            {
                byte[] photo = Photo(little, 6, 6);
                for (int length = 0; length < photo.Length; ++length)
                {
                    byte[] cut = new byte[length];
                    Array.Copy(photo, cut, length);
                    JpegInfo info = ExifReader.ReadJpeg(cut, "cut");
                    Assert.IsTrue(info.Orientation == 0 || info.Orientation == 6, "cut at " + length);
                }
                for (int at = 0; at < photo.Length; ++at)
                {
                    byte[] flipped = Set(photo, at, (byte)~photo[at]);
                    Assert.DoesNotThrow(() => ExifReader.ReadJpeg(flipped, "flip"), "flipped at " + at);
                }
            }
        }

        [Test]
        public void OrientationsTurnAboutZAndOthersGiveNoTurn()
        {
            var cases = new[] { new { O = 1, Angle = 0f }, new { O = 3, Angle = 180f }, new { O = 6, Angle = -90f }, new { O = 8, Angle = 90f } };
            foreach (var c in cases)
            {
                Quaternion turn = ImageUtil.GetImageRotation(new JpegInfo { Orientation = c.O });
                Assert.AreEqual(1f, Mathf.Abs(Quaternion.Dot(Quaternion.Euler(0, 0, c.Angle), turn)), 1e-5f, "orientation " + c.O);
                Assert.AreEqual(c.O == 1 ? 0f : Mathf.Abs(c.Angle), Quaternion.Angle(Quaternion.identity, turn), 0.01f, "orientation " + c.O);
            }
            foreach (int mirrored in new[] { 2, 4, 5, 7, 0, 9, -1 })
                Assert.AreEqual(Quaternion.identity, ImageUtil.GetImageRotation(new JpegInfo { Orientation = mirrored }), "orientation " + mirrored);
            Assert.AreEqual(Quaternion.identity, ImageUtil.GetImageRotation(null));
        }

        [Test]
        public void ResizingCoversTheTarget()
        {
            var cases = new[]
            {
                new { W = 4032f, H = 3024f, TW = 1280f, TH = 720f, X = 1280f, Y = 960f },
                new { W = 640f, H = 360f, TW = 1280f, TH = 720f, X = 1280f, Y = 720f },
                new { W = 360f, H = 640f, TW = 720f, TH = 720f, X = 720f, Y = 1280f },
            };
            foreach (var c in cases)
            {
                Vector2 size = ImageUtil.ResizeRawImage(c.W, c.H, c.TW, c.TH);
                Assert.AreEqual(c.X, size.x, 1e-3f, c.W + " x " + c.H);
                Assert.AreEqual(c.Y, size.y, 1e-3f, c.W + " x " + c.H);
            }
        }
    }
}
