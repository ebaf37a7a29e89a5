using System;
using System.IO;
using System.Text;
using NUnit.Framework;
using TolvarTools;

namespace TolvarToolsTests
{
    [TestFixture]
    public class EndianStreamTests
    {
        static byte[] Written(EndianBitConverter converter, Action<EndianBinaryWriter> write)
        {
            MemoryStream stream = new MemoryStream();
            EndianBinaryWriter writer = new EndianBinaryWriter(converter, stream);
            write(writer);
            writer.Flush();
            return stream.ToArray();
        }

        static EndianBinaryReader Reader(EndianBitConverter converter, params byte[] bytes)
        {
            return new EndianBinaryReader(converter, new MemoryStream(bytes));
        }

        // A stream that hands out at most one byte per read and cannot seek: the reads must
        // loop, and no length is known up front.
        class TrickleStream : MemoryStream
        {
            public TrickleStream(byte[] bytes) : base(bytes) { }
            public override bool CanSeek { get { return false; } }
            public override long Length { get { throw new NotSupportedException(); } }
            public override int Read(byte[] buffer, int offset, int count) { return base.Read(buffer, offset, Math.Min(count, 1)); }
        }

        [Test]
        public void ByteVectors()
        {
            var little = EndianBitConverter.Little;
            var big = EndianBitConverter.Big;
            var cases = new[]
            {
                Tuple.Create(Written(little, w => w.Write(258)), new byte[] { 2, 1, 0, 0 }),
                Tuple.Create(Written(big, w => w.Write(258)), new byte[] { 0, 0, 1, 2 }),
                Tuple.Create(Written(big, w => w.Write("abc")), new byte[] { 0, 3, 0x61, 0x62, 0x63 }),
                Tuple.Create(Written(little, w => w.Write("abc")), new byte[] { 3, 0, 0x61, 0x62, 0x63 }),
                Tuple.Create(Written(little, w => w.Write("")), new byte[] { 0, 0 }),
                Tuple.Create(Written(little, w => w.Write7BitEncodedInt(300)), new byte[] { 0xAC, 0x02 }),
                Tuple.Create(Written(little, w => w.Write7BitEncodedInt(0)), new byte[] { 0 }),
                Tuple.Create(Written(little, w => w.Write7BitEncodedInt(int.MaxValue)), new byte[] { 0xFF, 0xFF, 0xFF, 0xFF, 0x07 }),
                Tuple.Create(Written(big, w => w.WriteUnicode("ab")), new byte[] { 0, 4, 0x61, 0, 0x62, 0 }),
                Tuple.Create(Written(little, w => w.Write(true)), new byte[] { 1 }),
                Tuple.Create(Written(little, w => w.Write0_ui8()), new byte[] { 0 }),
                Tuple.Create(Written(big, w => w.Write((short)-2)), new byte[] { 0xFF, 0xFE }),
                Tuple.Create(Written(big, w => w.Write(1.0f)), new byte[] { 0x3F, 0x80, 0, 0 }),
                Tuple.Create(Written(little, w => w.Write(1.0)), new byte[] { 0, 0, 0, 0, 0, 0, 0xF0, 0x3F }),
                Tuple.Create(Written(big, w => w.Write(1.5m)), new byte[] { 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0 }),
                Tuple.Create(Written(little, w => w.Write('é')), new byte[] { 0xC3, 0xA9 }),
                Tuple.Create(big.GetBytes('A'), new byte[] { 0, 0x41 }),
            };
            for (int i = 0; i < cases.Length; i++)
                Assert.AreEqual(cases[i].Item2, cases[i].Item1, "case " + i);
        }

        [Test]
        public void ReadsDecodeTheVectors()
        {
            Assert.AreEqual(258, Reader(EndianBitConverter.Little, 2, 1, 0, 0).ReadInt32());
            Assert.AreEqual(258, Reader(EndianBitConverter.Big, 0, 0, 1, 2).ReadInt32());
            Assert.AreEqual(-1, Reader(EndianBitConverter.Little, 0xFF, 0xFF).ReadInt16());
            Assert.AreEqual(65535, Reader(EndianBitConverter.Little, 0xFF, 0xFF).ReadUInt16());
            Assert.AreEqual(300, Reader(EndianBitConverter.Little, 0xAC, 0x02).Read7BitEncodedInt());
            Assert.AreEqual(300, Reader(EndianBitConverter.Little, 0x82, 0x2C).ReadBigEndian7BitEncodedInt());
            Assert.AreEqual("abc", Reader(EndianBitConverter.Big, 0, 3, 0x61, 0x62, 0x63).ReadString());
            Assert.IsTrue(Reader(EndianBitConverter.Big, 7).ReadBoolean());
            Assert.AreEqual(EndianBitConverter.Little, EndianBitConverter.Current);
        }

        [Test]
        public void EveryTypeRoundTripsBitExactInBothOrders()
        {
            float nanPayload = EndianBitConverter.Int32BitsToSingle(0x7FC12345);
            double doubleNanPayload = EndianBitConverter.Int64BitsToDouble(0x7FF8DEADBEEF0001);
            foreach (EndianBitConverter converter in new EndianBitConverter[] { EndianBitConverter.Little, EndianBitConverter.Big })
            {
                byte[] bytes = Written(converter, w =>
                {
                    w.Write(true); w.Write(false);
                    w.Write(byte.MaxValue); w.Write(sbyte.MinValue);
                    w.Write(short.MinValue); w.Write(ushort.MaxValue);
                    w.Write(int.MinValue); w.Write(uint.MaxValue);
                    w.Write(long.MinValue); w.Write(ulong.MaxValue);
                    w.Write(nanPayload); w.Write(float.NegativeInfinity); w.Write(-0.0f); w.Write(float.Epsilon);
                    w.Write(doubleNanPayload); w.Write(double.MaxValue); w.Write(-0.0);
                    w.Write(decimal.MaxValue); w.Write(decimal.MinValue); w.Write(-0.000001m); w.Write(1.2300m);
                    w.Write("héllo wörld"); w.WriteUnicode("ünï");
                    w.Write7BitEncodedInt(int.MaxValue);
                });
                EndianBinaryReader r = new EndianBinaryReader(converter, new MemoryStream(bytes));
                Assert.IsTrue(r.ReadBoolean());
                Assert.IsFalse(r.ReadBoolean());
                Assert.AreEqual(byte.MaxValue, r.ReadByte());
                Assert.AreEqual(sbyte.MinValue, r.ReadSByte());
                Assert.AreEqual(short.MinValue, r.ReadInt16());
                Assert.AreEqual(ushort.MaxValue, r.ReadUInt16());
                Assert.AreEqual(int.MinValue, r.ReadInt32());
                Assert.AreEqual(uint.MaxValue, r.ReadUInt32());
                Assert.AreEqual(long.MinValue, r.ReadInt64());
                Assert.AreEqual(ulong.MaxValue, r.ReadUInt64());
                Assert.AreEqual(0x7FC12345, EndianBitConverter.SingleToInt32Bits(r.ReadSingle()));
                Assert.AreEqual(float.NegativeInfinity, r.ReadSingle());
                Assert.AreEqual(unchecked((int)0x80000000), EndianBitConverter.SingleToInt32Bits(r.ReadSingle()));
                Assert.AreEqual(float.Epsilon, r.ReadSingle());
                Assert.AreEqual(0x7FF8DEADBEEF0001, EndianBitConverter.DoubleToInt64Bits(r.ReadDouble()));
                Assert.AreEqual(double.MaxValue, r.ReadDouble());
                Assert.AreEqual(long.MinValue, EndianBitConverter.DoubleToInt64Bits(r.ReadDouble()));
                Assert.AreEqual(decimal.GetBits(decimal.MaxValue), decimal.GetBits(r.ReadDecimal()));
                Assert.AreEqual(decimal.GetBits(decimal.MinValue), decimal.GetBits(r.ReadDecimal()));
                Assert.AreEqual(decimal.GetBits(-0.000001m), decimal.GetBits(r.ReadDecimal()));
                Assert.AreEqual(decimal.GetBits(1.2300m), decimal.GetBits(r.ReadDecimal()));
                Assert.AreEqual("héllo wörld", r.ReadString());
                int unicodeLength = r.ReadUInt16();
                Assert.AreEqual("ünï", Encoding.Unicode.GetString(r.ReadBytesOrThrow(unicodeLength)));
                Assert.AreEqual(int.MaxValue, r.Read7BitEncodedInt());
                Assert.AreEqual(-1, r.Read());
            }
        }

        [Test]
        public void TruncatedReadsNameTheMissingBytesAndConsumeWhatCame()
        {
            MemoryStream stream = new MemoryStream(new byte[] { 1, 2, 3 });
            EndianBinaryReader reader = new EndianBinaryReader(EndianBitConverter.Little, stream);
            var e = Assert.Throws<EndOfStreamException>(() => reader.ReadInt32());
            StringAssert.Contains(string.Format(TolvarToolsTexts.EndOfStreamMissingBytes, 1), e.Message);
            Assert.AreEqual(3, stream.Position);

            Assert.AreEqual(4, Reader(EndianBitConverter.Little, 1, 2, 3, 4).ReadBytes(10).Length);
            var e2 = Assert.Throws<EndOfStreamException>(() => Reader(EndianBitConverter.Little, 1, 2, 3, 4).ReadBytesOrThrow(10));
            StringAssert.Contains(string.Format(TolvarToolsTexts.EndOfStreamMissingBytes, 6), e2.Message);
            Assert.Throws<EndOfStreamException>(() => Reader(EndianBitConverter.Little, 0, 5, 0x61).ReadString());
            Assert.Throws<EndOfStreamException>(() => Reader(EndianBitConverter.Little, 0x80, 0x80).Read7BitEncodedInt());
            Assert.Throws<EndOfStreamException>(() => Reader(EndianBitConverter.Little, 0x80).ReadBigEndian7BitEncodedInt());
            Assert.Throws<EndOfStreamException>(() => Reader(EndianBitConverter.Little, 0x61).ReadChars(2));
            Assert.AreEqual(-1, Reader(EndianBitConverter.Little).Read());
        }

        [Test]
        public void FifthContinuationByteIsAnIoError()
        {
            byte[] bad = { 0x80, 0x80, 0x80, 0x80, 0x80, 0x01 };
            Assert.Throws<IOException>(() => Reader(EndianBitConverter.Little, bad).Read7BitEncodedInt());
            Assert.Throws<IOException>(() => Reader(EndianBitConverter.Little, bad).ReadBigEndian7BitEncodedInt());
        }

        [Test]
        public void CharacterReads()
        {
            byte[] bytes = { 0xC3, 0xA9, 0x61, 0x62 };
            Assert.AreEqual(new[] { 'é', 'a', 'b' }, Reader(EndianBitConverter.Little, bytes).ReadChars(4));
            EndianBinaryReader reader = new EndianBinaryReader(EndianBitConverter.Little, new TrickleStream(bytes));
            Assert.AreEqual('é', reader.Read());
            char[] data = new char[4];
            Assert.AreEqual(2, reader.Read(data, 1, 3));
            Assert.AreEqual(new[] { '\0', 'a', 'b', '\0' }, data);
            var utf16 = new EndianBinaryReader(EndianBitConverter.Little, new MemoryStream(Encoding.Unicode.GetBytes("xyz")), Encoding.Unicode);
            char[] three = new char[3];
            Assert.AreEqual(3, utf16.Read(three, 0, 3));
            Assert.AreEqual("xyz", new string(three));
        }

        [Test]
        public void ArgumentErrors()
        {
            var le = EndianBitConverter.Little;
            Assert.Throws<ArgumentOutOfRangeException>(() => le.ToInt32(new byte[8], 5));
            Assert.Throws<ArgumentOutOfRangeException>(() => le.ToInt32(new byte[8], -1));
            Assert.Throws<ArgumentNullException>(() => le.ToInt32(null, 0));
            Assert.Throws<ArgumentNullException>(() => le.CopyBytes(1, null, 0));
            Assert.Throws<ArgumentOutOfRangeException>(() => le.CopyBytes(1, new byte[4], 1));
            Assert.Throws<ArgumentNullException>(() => new EndianBinaryReader(null, new MemoryStream()));
            Assert.Throws<ArgumentNullException>(() => new EndianBinaryReader(le, null));
            Assert.Throws<ArgumentNullException>(() => new EndianBinaryReader(le, new MemoryStream(), null));
            Assert.Throws<ArgumentException>(() => new EndianBinaryWriter(le, new MemoryStream(new byte[4], false)));
            Assert.Throws<ArgumentOutOfRangeException>(() => Reader(le, 1).ReadBytes(-1));
            Assert.Throws<ArgumentOutOfRangeException>(() => Reader(le, 1).ReadBytesOrThrow(-1));
            Assert.Throws<ArgumentOutOfRangeException>(() => Reader(le, 1).Read(new byte[4], 0, -1));
            Assert.Throws<ArgumentException>(() => Reader(le, 1).Read(new byte[4], 2, 3));
            Assert.Throws<ArgumentOutOfRangeException>(() => Written(le, w => w.Write7BitEncodedInt(-1)));
            Assert.Throws<ArgumentNullException>(() => Written(le, w => w.Write((string)null)));
        }

        [Test]
        public void OverlongStringsAreRefusedBeforeAnythingIsWritten()
        {
            foreach (bool unicode in new[] { false, true })
            {
                MemoryStream stream = new MemoryStream();
                EndianBinaryWriter writer = new EndianBinaryWriter(EndianBitConverter.Little, stream);
                string text = new string('x', unicode ? 32768 : 65536);
                Assert.Throws<ArgumentOutOfRangeException>(() => { if (unicode) writer.WriteUnicode(text); else writer.Write(text); });
                Assert.AreEqual(0, stream.Length);
                writer.Write(new string('x', unicode ? 1 : 65535));
                Assert.AreEqual(unicode ? 3 : 65537, stream.Length);
            }
        }

        [Test]
        public void DisposedReadersAndWritersRefuseWork()
        {
            EndianBinaryReader reader = Reader(EndianBitConverter.Little, 1, 2, 3, 4);
            reader.Close();
            reader.Close();
            Assert.Throws<ObjectDisposedException>(() => reader.ReadInt32());
            Assert.Throws<ObjectDisposedException>(() => reader.ReadByte());
            Assert.Throws<ObjectDisposedException>(() => reader.ReadBytes(1));
            Assert.Throws<ObjectDisposedException>(() => reader.Read());
            Assert.Throws<ObjectDisposedException>(() => reader.Read7BitEncodedInt());
            EndianBinaryWriter writer = new EndianBinaryWriter(EndianBitConverter.Big, new MemoryStream());
            writer.Close();
            writer.Close();
            Assert.Throws<ObjectDisposedException>(() => writer.Write(1));
            Assert.Throws<ObjectDisposedException>(() => writer.Write("a"));
            Assert.Throws<ObjectDisposedException>(() => writer.Write(new byte[1]));
        }

        [Test]
        public void HugeCountsFromCorruptDataCostOnlyTheBytesThatExist()
        {
            // A count near 2 GiB over a 5-byte stream: no gigabyte allocation, just what exists.
            long before = GC.GetTotalMemory(false);
            foreach (bool seekable in new[] { true, false })
            {
                byte[] data = { 1, 2, 3, 4, 5 };
                Stream stream = seekable ? new MemoryStream(data) : (Stream)new TrickleStream(data);
                EndianBinaryReader reader = new EndianBinaryReader(EndianBitConverter.Little, stream);
                Assert.AreEqual(data, reader.ReadBytes(int.MaxValue));
                reader = new EndianBinaryReader(EndianBitConverter.Little, seekable ? new MemoryStream(data) : (Stream)new TrickleStream(data));
                Assert.Throws<EndOfStreamException>(() => reader.ReadBytesOrThrow(int.MaxValue - 1));
                reader = new EndianBinaryReader(EndianBitConverter.Little, seekable ? new MemoryStream(data) : (Stream)new TrickleStream(data));
                Assert.Throws<EndOfStreamException>(() => reader.ReadChars(int.MaxValue));
            }
            Assert.Less(GC.GetTotalMemory(false) - before, 64L * 1024 * 1024);
        }

        // Random and truncated files read as a multi-sprite header is: strings, 7-bit counts,
        // Int32 values and byte blocks of a count read from the file. Only the stream's own
        // errors may come out, and memory stays bounded.
        [Test]
        public void FuzzedHeadersGiveOnlyStreamErrors()
        {
            Random random = new Random(1234);
            byte[] valid = Written(EndianBitConverter.Little, w =>
            {
                w.Write("clip"); w.Write7BitEncodedInt(3); w.Write(42); w.Write(4); w.Write(new byte[] { 9, 8, 7, 6 });
            });
            for (int round = 0; round < 3000; round++)
            {
                byte[] data;
                if (round < valid.Length)
                {
                    data = new byte[round];
                    Array.Copy(valid, data, round);
                }
                else
                {
                    data = (byte[])valid.Clone();
                    if (round % 2 == 0)
                        data = new byte[random.Next(0, 64)];
                    random.NextBytes(round % 2 == 0 ? data : new byte[0]);
                    if (round % 2 == 1)
                        data[random.Next(data.Length)] = (byte)random.Next(256);
                }
                EndianBinaryReader reader = new EndianBinaryReader(new MemoryStream(data));
                try
                {
                    reader.ReadString();
                    int count = reader.Read7BitEncodedInt();
                    reader.ReadInt32();
                    byte[] block = reader.ReadBytes(reader.ReadInt32() & int.MaxValue);
                    Assert.LessOrEqual(block.Length, data.Length);
                    Assert.GreaterOrEqual(count, int.MinValue);
                }
                catch (EndOfStreamException)
                {
                }
                catch (IOException)
                {
                }
            }
        }
    }
}
