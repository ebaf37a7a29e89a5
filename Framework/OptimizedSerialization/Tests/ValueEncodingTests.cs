using System;
using System.IO;
using System.Linq;
using NUnit.Framework;
using TolvarEngine.Serialization;
using VuzerAroved;

namespace OptimizedSerializationTests
{
    public enum SomeEnum { A, B }

    [TestFixture]
    public class ValueEncodingTests
    {
        static void Golden<T>(T value, string hex)
        {
            Bytes.AreEqual(hex, Bytes.Written(w => VadaSerializer<T>.Write(w, value)));
            T back;
            VadaSerializer<T>.Read(Bytes.Reader(Bytes.Of(hex)), out back);
            Assert.AreEqual(value, back, "{0} read back from {1}", typeof(T).Name, hex);
        }

        [Test]
        public void EachValueHasItsDocumentedBytes()
        {
            Golden(true, "01");
            Golden(false, "00");
            Golden(1, "01 00 00 00");
            Golden(-2, "FE FF FF FF");
            Golden((ushort)513, "01 02");
            Golden(1L, "01 00 00 00 00 00 00 00");
            Golden(1.0f, "00 00 80 3F");
            Golden(1.0, "00 00 00 00 00 00 F0 3F");
            Golden("", "00");
            Golden("ab", "02 61 62");
            Golden('é', "C3 A9");
            Golden((sbyte)-1, "FF");
            Golden((byte)200, "C8");
            Golden(new Vector2(1, 2), "00 00 80 3F 00 00 00 40");
            Golden(new Color(1f, 0.5f, 0.25f, 1f), "00 00 80 3F 00 00 80 3F 00 00 00 3F 00 00 80 3E");
            Golden(new Color32(1, 2, 3, 4), "04 01 02 03");
        }

        [Test]
        public void ArraysStoreAFixedCountAndCodeUnits()
        {
            Bytes.AreEqual("02 00 00 00 01 02", Bytes.Written(w => VadaSerializer<byte[]>.Write(w, new byte[] { 1, 2 })));
            Bytes.AreEqual("00 00 00 00", Bytes.Written(w => VadaSerializer<byte[]>.Write(w, new byte[0])));
            Bytes.AreEqual("02 00 00 00 61 E2 82 AC", Bytes.Written(w => VadaSerializer<char[]>.Write(w, new[] { 'a', '€' })));
            char[] chars;
            VadaSerializer<char[]>.Read(Bytes.Reader(Bytes.Of("02 00 00 00 61 E2 82 AC")), out chars);
            Assert.AreEqual(new[] { 'a', '€' }, chars);
        }

        [Test]
        public void StringLengthsUseSevenBitGroups()
        {
            foreach (var c in new[] { new { Length = 200, Prefix = "C8 01" }, new { Length = 300, Prefix = "AC 02" }, new { Length = 16384, Prefix = "80 80 01" } })
            {
                string text = new string('x', c.Length);
                byte[] bytes = Bytes.Written(w => VadaSerializer<string>.Write(w, text));
                int prefix = Bytes.Of(c.Prefix).Length;
                Assert.AreEqual(Bytes.Hex(Bytes.Of(c.Prefix)), Bytes.Hex(bytes.Take(prefix).ToArray()), "length {0}", c.Length);
                Assert.AreEqual(prefix + c.Length, bytes.Length);
                string back;
                VadaSerializer<string>.Read(Bytes.Reader(bytes), out back);
                Assert.AreEqual(text, back);
            }
        }

        [Test]
        public void ReadingIsTolerantWhereTheFormatSaysSo()
        {
            bool flag;
            Assert.IsTrue(VadaSerializer<bool>.Read(Bytes.Reader(Bytes.Of("02")), out flag));
            string text;
            // Invalid UTF-8 yields no character.
            Assert.AreEqual("ab", VadaSerializer<string>.Read(Bytes.Reader(Bytes.Of("03 61 FF 62")), out text));
            byte[] bytes;
            // A count past the end gives what remains, without reserving what the count claims.
            Assert.AreEqual(new byte[] { 1, 2 }, VadaSerializer<byte[]>.Read(Bytes.Reader(Bytes.Of("FF FF FF 7F 01 02")), out bytes));
            char[] chars;
            Assert.AreEqual(new[] { 'a' }, VadaSerializer<char[]>.Read(Bytes.Reader(Bytes.Of("05 00 00 00 61")), out chars));
        }

        [Test]
        public void AnUnpairedSurrogateIsWrittenAsTheReplacementCharacter()
        {
            Bytes.AreEqual("EF BF BD", Bytes.Written(w => VadaSerializer<char>.Write(w, '\uD800')));
            Bytes.AreEqual("04 61 EF BF BD", Bytes.Written(w => VadaSerializer<string>.Write(w, "a\uDC00")));
        }

        [Test]
        public void BadDataRaisesTheDocumentedErrors()
        {
            var cases = new[]
            {
                new { Read = (Action<BinaryReader>)(r => { int v; VadaSerializer<int>.Read(r, out v); }), Hex = "01 02 03", Error = typeof(EndOfStreamException) },
                new { Read = (Action<BinaryReader>)(r => { bool v; VadaSerializer<bool>.Read(r, out v); }), Hex = "", Error = typeof(EndOfStreamException) },
                new { Read = (Action<BinaryReader>)(r => { char v; VadaSerializer<char>.Read(r, out v); }), Hex = "", Error = typeof(EndOfStreamException) },
                new { Read = (Action<BinaryReader>)(r => { string v; VadaSerializer<string>.Read(r, out v); }), Hex = "05 61 62", Error = typeof(EndOfStreamException) },
                // The largest count reads as 2147483647 and then finds the data short.
                new { Read = (Action<BinaryReader>)(r => { string v; VadaSerializer<string>.Read(r, out v); }), Hex = "FF FF FF FF 07 61", Error = typeof(EndOfStreamException) },
                new { Read = (Action<BinaryReader>)(r => { string v; VadaSerializer<string>.Read(r, out v); }), Hex = "FF FF FF FF FF", Error = typeof(FormatException) },
                new { Read = (Action<BinaryReader>)(r => { string v; VadaSerializer<string>.Read(r, out v); }), Hex = "FF FF FF FF 0F", Error = typeof(IOException) },
                new { Read = (Action<BinaryReader>)(r => { byte[] v; VadaSerializer<byte[]>.Read(r, out v); }), Hex = "FF FF FF FF", Error = typeof(ArgumentOutOfRangeException) },
                new { Read = (Action<BinaryReader>)(r => { char[] v; VadaSerializer<char[]>.Read(r, out v); }), Hex = "FE FF FF FF", Error = typeof(ArgumentOutOfRangeException) },
                new { Read = (Action<BinaryReader>)(r => { char[] v; VadaSerializer<char[]>.Read(r, out v); }), Hex = "01 00 00 00", Error = typeof(EndOfStreamException) },
            };
            foreach (var c in cases)
            {
                Exception raised = null;
                try
                {
                    c.Read(Bytes.Reader(Bytes.Of(c.Hex)));
                }
                catch (Exception e)
                {
                    raised = e;
                }
                Assert.IsNotNull(raised, "reading {0}", c.Hex);
                Assert.AreEqual(c.Error, raised.GetType(), "reading {0}: {1}", c.Hex, raised);
            }
        }

        [Test]
        public void NullArraysAndStringsWriteNothing()
        {
            var stream = new MemoryStream();
            var writer = new BinaryWriter(stream);
            Assert.Throws<ArgumentNullException>(() => VadaSerializer<string>.Write(writer, null));
            Assert.Throws<NullReferenceException>(() => VadaSerializer<byte[]>.Write(writer, null));
            Assert.Throws<NullReferenceException>(() => VadaSerializer<char[]>.Write(writer, null));
            writer.Flush();
            Assert.AreEqual(0, stream.Length);
        }

        [Test]
        public void MatricesAreStoredRowByRow()
        {
            var m = new Matrix4x4();
            m[0, 1] = 7f;
            byte[] bytes = Bytes.Written(w => VadaSerializer<Matrix4x4>.Write(w, m));
            Assert.AreEqual(64, bytes.Length);
            Assert.AreEqual(7f, BitConverter.ToSingle(bytes, 4));
            m = new Matrix4x4();
            m[1, 0] = 9f;
            bytes = Bytes.Written(w => VadaSerializer<Matrix4x4>.Write(w, m));
            Assert.AreEqual(9f, BitConverter.ToSingle(bytes, 16));
            Matrix4x4 back;
            VadaSerializer<Matrix4x4>.Read(Bytes.Reader(bytes), out back);
            Assert.AreEqual(9f, back[1, 0]);
            Assert.AreEqual(0f, back[0, 1]);
        }

        static void RoundTripBits<T>(T value, Func<T, string> bits)
        {
            byte[] bytes = Bytes.Written(w => VadaSerializer<T>.Write(w, value));
            T back;
            VadaSerializer<T>.Read(Bytes.Reader(bytes), out back);
            Assert.AreEqual(bits(value), bits(back), "{0} {1}", typeof(T).Name, value);
        }

        [Test]
        public void EveryEncoderRoundTripsExactly()
        {
            Func<float, string> floatBits = f => BitConverter.ToString(BitConverter.GetBytes(f));
            Func<double, string> doubleBits = d => BitConverter.DoubleToInt64Bits(d).ToString("X16");
            float nanWithPayload = BitConverter.ToSingle(new byte[] { 0x01, 0x00, 0xC0, 0x7F }, 0);
            foreach (float f in new[] { 0f, -0f, float.MaxValue, float.MinValue, float.Epsilon, float.PositiveInfinity, float.NegativeInfinity, nanWithPayload })
                RoundTripBits(f, floatBits);
            double nanDouble = BitConverter.Int64BitsToDouble(0x7FF8000000000123);
            foreach (double d in new[] { 0.0, -0.0, double.MaxValue, double.Epsilon, nanDouble })
                RoundTripBits(d, doubleBits);
            Func<decimal, string> decimalBits = m => string.Join(",", decimal.GetBits(m));
            foreach (decimal m in new[] { 0m, -0.0m, decimal.MaxValue, decimal.MinValue, new decimal(1, 0, 0, false, 28), -1.5m })
                RoundTripBits(m, decimalBits);
            RoundTripBits(sbyte.MinValue, v => v.ToString());
            RoundTripBits(byte.MaxValue, v => v.ToString());
            RoundTripBits('\uFFFF', v => ((int)v).ToString());
            RoundTripBits(short.MinValue, v => v.ToString());
            RoundTripBits(ushort.MaxValue, v => v.ToString());
            RoundTripBits(int.MinValue, v => v.ToString());
            RoundTripBits(uint.MaxValue, v => v.ToString());
            RoundTripBits(long.MinValue, v => v.ToString());
            RoundTripBits(ulong.MaxValue, v => v.ToString());
            RoundTripBits(true, v => v.ToString());
            RoundTripBits("déjà vu €𝄞", v => v);
            RoundTripBits(new byte[] { 0, 255, 7 }, v => Bytes.Hex(v));
            RoundTripBits("a𝄞".ToCharArray(), v => new string(v));
            RoundTripBits(new Vector3(1, -2, 3.5f), v => v.x + "," + v.y + "," + v.z);
            RoundTripBits(new Vector4(1, -2, 3.5f, nanWithPayload), v => floatBits(v.w) + v.x + v.y + v.z);
            RoundTripBits(new Quaternion(0.1f, 0.2f, 0.3f, 0.4f), v => v.x + "," + v.y + "," + v.z + "," + v.w);
            RoundTripBits(new Color32(9, 8, 7, 6), v => v.r + "," + v.g + "," + v.b + "," + v.a);
        }

        [Test]
        public void AnUnsupportedTypeIsLoggedOnceAndFailsEveryCall()
        {
            DerudTesting.Engine.BeginLogCapture();
            try
            {
                SomeEnum value;
                Assert.Throws<NullReferenceException>(() => VadaSerializer<SomeEnum>.Write(new BinaryWriter(new MemoryStream()), SomeEnum.B));
                Assert.Throws<NullReferenceException>(() => VadaSerializer<SomeEnum>.Read(Bytes.Reader(new byte[4]), out value));
            }
            finally
            {
                DerudTesting.Engine.EndLogCapture();
            }
            int errors = 0;
            for (int i = 0; i < DerudTesting.Engine.LogEntryCount(); ++i)
                if (DerudTesting.Engine.LogEntryMessage(i).Contains(OptimizedSerialization.UnsupportedTypeMessage + typeof(SomeEnum).FullName))
                    ++errors;
            Assert.AreEqual(1, errors);
        }

        // A byte run read whole into its array gives what collecting it a piece at a time gives,
        // and leaves the stream where that leaves it: every count against the bytes left, over
        // streams seekable or not, handing out pieces, or claiming more than they hold.
        [Test]
        public void AByteRunGivesWhatTheDataHoldsUpToItsCount()
        {
            byte[] data = new byte[200005];
            new System.Random(20).NextBytes(data);
            foreach (int start in new[] { 0, 3 })
            {
                int left = data.Length - start;
                foreach (int count in new[] { 0, 1, 17, 65535, 65536, 65537, left - 1, left, left + 1, int.MaxValue })
                {
                    foreach (var stream in new[] { new { Piece = int.MaxValue, Seekable = true, Claimed = 0 }, new { Piece = 1000, Seekable = true, Claimed = 0 },
                                                   new { Piece = 4096, Seekable = false, Claimed = 0 }, new { Piece = 70000, Seekable = true, Claimed = 9 },
                                                   new { Piece = int.MaxValue, Seekable = true, Claimed = 100000 } })
                    {
                        var reader = new BinaryReader(new PieceStream(data, stream.Piece, stream.Seekable, stream.Claimed));
                        reader.ReadBytes(start);
                        byte[] expected = data.Skip(start).Take((int)Math.Min(count, left)).ToArray();
                        string what = string.Format("{0} of {1} left, pieces of {2}, seekable {3}, {4} claimed past the end", count, left, stream.Piece, stream.Seekable, stream.Claimed);
                        Assert.AreEqual(expected, RecordPrimitives.ReadBytesUpTo(reader, count), what);
                        Assert.AreEqual(start + expected.Length, reader.BaseStream.Position, what);
                    }
                }
            }
        }
    }
}
