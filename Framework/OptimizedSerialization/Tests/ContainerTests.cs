using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using NUnit.Framework;
using TolvarEngine.Serialization;

namespace OptimizedSerializationTests
{
    [TestFixture]
    public class ContainerTests
    {
        static readonly string s_TwoFieldsName = typeof(TwoFields).AssemblyQualifiedName;

        static byte[] Name(string name)
        {
            byte[] text = Encoding.UTF8.GetBytes(name);
            Assert.Less(text.Length, 128, "a one-byte count keeps the layouts below exact");
            return new[] { (byte)text.Length }.Concat(text).ToArray();
        }

        static byte[] Join(params object[] parts)
        {
            return parts.SelectMany(p => p is string ? Bytes.Of((string)p) : (byte[])p).ToArray();
        }

        [Test]
        public void ARecordStoresItsVersionThenTheDeclaredClassName()
        {
            byte[] bytes = Bytes.Written(w => VadaSerializerClass<TwoFields>.Write(w, new TwoFields()));
            byte[] expected = Join("01 00 00 00", Name(s_TwoFieldsName), "05 00 00 00 02 61 62");
            Assert.AreEqual(Bytes.Hex(expected), Bytes.Hex(bytes));
            Assert.AreEqual(12 + s_TwoFieldsName.Length, bytes.Length);
            TwoFields back;
            VadaSerializerClass<TwoFields>.Read(Bytes.Reader(bytes), out back);
            Assert.AreEqual(new TwoFields(), back);
        }

        [Test]
        public void AListStoresTheNameOnceAndAVersionPerRecord()
        {
            var list = new List<TwoFields> { new TwoFields(), new TwoFields() };
            byte[] bytes = Bytes.Written(w => VadaSerializerClass<List<TwoFields>, TwoFields>.Write(w, list));
            byte[] record = Bytes.Of("01 00 00 00 05 00 00 00 02 61 62");
            Assert.AreEqual(Bytes.Hex(Join(Name(s_TwoFieldsName), "02 00 00 00", record, record)), Bytes.Hex(bytes));
            List<TwoFields> back;
            VadaSerializerClass<List<TwoFields>, TwoFields>.Read(Bytes.Reader(bytes), out back);
            CollectionAssert.AreEqual(list, back);

            // None and empty store the name and a zero count, and read back as an empty list.
            foreach (List<TwoFields> nothing in new[] { null, new List<TwoFields>() })
            {
                bytes = Bytes.Written(w => VadaSerializerClass<List<TwoFields>, TwoFields>.Write(w, nothing));
                Assert.AreEqual(Bytes.Hex(Join(Name(s_TwoFieldsName), "00 00 00 00")), Bytes.Hex(bytes));
                Assert.IsEmpty(VadaSerializerClass<List<TwoFields>, TwoFields>.Read(Bytes.Reader(bytes), out back));
            }
        }

        [Test]
        public void PlainCollectionsAndDictionaries()
        {
            Bytes.AreEqual("00 00 00 00", Bytes.Written(w => VadaSerializer<List<int>, int>.Write(w, null)));
            List<int> ints;
            Assert.IsEmpty(VadaSerializer<List<int>, int>.Read(Bytes.Reader(Bytes.Of("FF FF FF FF")), out ints));
            var dictionary = new Dictionary<string, int> { { "a", 1 }, { "bc", 2 } };
            byte[] bytes = Bytes.Written(w => VadaSerializer<Dictionary<string, int>, string, int>.Write(w, dictionary));
            Bytes.AreEqual("02 00 00 00 01 61 01 00 00 00 02 62 63 02 00 00 00", bytes);
            Dictionary<string, int> back;
            VadaSerializer<Dictionary<string, int>, string, int>.Read(Bytes.Reader(bytes), out back);
            CollectionAssert.AreEquivalent(dictionary, back);
            // A repeated key is the dictionary's own error.
            Assert.Throws<ArgumentException>(() => VadaSerializer<Dictionary<string, int>, string, int>.Read(
                Bytes.Reader(Bytes.Of("02 00 00 00 01 61 01 00 00 00 01 61 02 00 00 00")), out back));
        }

        [Test]
        public void RecordDictionariesRoundTrip()
        {
            var byKey = new Dictionary<TwoFields, float> { { new TwoFields { Number = 1 }, 0.5f }, { new TwoFields { Number = 2 }, -1f } };
            byte[] bytes = Bytes.Written(w => VadaSerializerClassKey<Dictionary<TwoFields, float>, TwoFields, float>.Write(w, byKey));
            Dictionary<TwoFields, float> keyBack;
            VadaSerializerClassKey<Dictionary<TwoFields, float>, TwoFields, float>.Read(Bytes.Reader(bytes), out keyBack);
            CollectionAssert.AreEquivalent(byKey, keyBack);

            var byValue = new Dictionary<string, TwoFields> { { "x", new TwoFields { Text = "é" } } };
            bytes = Bytes.Written(w => VadaSerializerClassValue<Dictionary<string, TwoFields>, string, TwoFields>.Write(w, byValue));
            Assert.AreEqual(Bytes.Hex(Join(Name(s_TwoFieldsName), "01 00 00 00", "01 00 00 00", "01 78", "05 00 00 00 02 C3 A9")), Bytes.Hex(bytes));
            Dictionary<string, TwoFields> valueBack;
            VadaSerializerClassValue<Dictionary<string, TwoFields>, string, TwoFields>.Read(Bytes.Reader(bytes), out valueBack);
            CollectionAssert.AreEquivalent(byValue, valueBack);

            var both = new Dictionary<TwoFields, TwoFields> { { new TwoFields { Number = 3 }, new TwoFields { Text = "z" } } };
            bytes = Bytes.Written(w => VadaSerializerClass<Dictionary<TwoFields, TwoFields>, TwoFields, TwoFields>.Write(w, both));
            Assert.AreEqual(Bytes.Hex(Join(Name(s_TwoFieldsName), Name(s_TwoFieldsName), "01 00 00 00", "01 00 00 00 01 00 00 00",
                                           "03 00 00 00 02 61 62", "05 00 00 00 01 7A")), Bytes.Hex(bytes));
            Dictionary<TwoFields, TwoFields> bothBack;
            VadaSerializerClass<Dictionary<TwoFields, TwoFields>, TwoFields, TwoFields>.Read(Bytes.Reader(bytes), out bothBack);
            CollectionAssert.AreEquivalent(both, bothBack);
        }

        [Test]
        public void AnOlderVersionLeavesAppendedFieldsAtTheirDefaults()
        {
            byte[] stored = Join("00 00 00 00", Name(typeof(Grown).AssemblyQualifiedName), "07 00 00 00");
            Grown record;
            VadaSerializerClass<Grown>.Read(Bytes.Reader(stored), out record);
            Assert.AreEqual(7, record.Number);
            Assert.IsTrue(record.Added);
            byte[] rewritten = Bytes.Written(w => VadaSerializerClass<Grown>.Write(w, record));
            Assert.AreEqual(Bytes.Hex(Join("01 00 00 00", Name(typeof(Grown).AssemblyQualifiedName), "07 00 00 00 01")), Bytes.Hex(rewritten));
        }

        [Test]
        public void StoredNamesResolveOnlyToLoadedClassesOfTheDeclaredKind()
        {
            // A class of another kind is refused before it is constructed.
            Intruder.Constructed = 0;
            byte[] intruder = Join("00 00 00 00", Name(typeof(Intruder).AssemblyQualifiedName));
            TwoFields record;
            Assert.Throws<InvalidCastException>(() => VadaSerializerClass<TwoFields>.Read(Bytes.Reader(intruder), out record));
            Assert.AreEqual(0, Intruder.Constructed);

            // A name of an assembly that is not loaded resolves to nothing and loads nothing.
            const string unloaded = "System.Messaging.Message, System.Messaging, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b03f5f7f11d50a3a";
            Func<bool> messagingLoaded = () => AppDomain.CurrentDomain.GetAssemblies().Any(a => a.GetName().Name == "System.Messaging");
            Assume.That(!messagingLoaded());
            Assert.Throws<ArgumentException>(() => VadaSerializerClass<TwoFields>.Read(Bytes.Reader(Join("00 00 00 00", Name(unloaded))), out record));
            Assert.IsFalse(messagingLoaded());

            // An unresolvable name is an error only when a record must be made from it.
            List<TwoFields> list;
            Assert.IsEmpty(VadaSerializerClass<List<TwoFields>, TwoFields>.Read(Bytes.Reader(Join(Name("No.Such, Nowhere"), "00 00 00 00")), out list));
            Assert.Throws<ArgumentException>(() => VadaSerializerClass<List<TwoFields>, TwoFields>.Read(
                Bytes.Reader(Join(Name("No.Such, Nowhere"), "01 00 00 00 01 00 00 00")), out list));

            // A name without its assembly part is found in the loaded assemblies.
            byte[] bare = Join("01 00 00 00", Name(typeof(TwoFields).FullName), "05 00 00 00 02 61 62");
            Assert.AreEqual(new TwoFields(), VadaSerializerClass<TwoFields>.Read(Bytes.Reader(bare), out record));
        }

        // A stored class of another kind is refused where a record is made from it, before its
        // constructor runs: a collection or dictionary of no records makes none and reads as
        // empty, whichever side names the other class.
        [Test]
        public void AnUnrelatedStoredClassFailsOnlyWhenARecordIsMade()
        {
            string intruder = typeof(Intruder).AssemblyQualifiedName;
            var forms = new[]
            {
                new { What = "list", Names = Join(Name(intruder)), Entry = "01 00 00 00",
                      Read = (Func<byte[], int>)(b => { List<TwoFields> l; return VadaSerializerClass<List<TwoFields>, TwoFields>.Read(Bytes.Reader(b), out l).Count; }) },
                new { What = "class dictionary, key", Names = Join(Name(intruder), Name(s_TwoFieldsName)), Entry = "01 00 00 00 01 00 00 00",
                      Read = (Func<byte[], int>)(b => { Dictionary<TwoFields, TwoFields> d; return VadaSerializerClass<Dictionary<TwoFields, TwoFields>, TwoFields, TwoFields>.Read(Bytes.Reader(b), out d).Count; }) },
                new { What = "class dictionary, value", Names = Join(Name(s_TwoFieldsName), Name(intruder)), Entry = "01 00 00 00 01 00 00 00",
                      Read = (Func<byte[], int>)(b => { Dictionary<TwoFields, TwoFields> d; return VadaSerializerClass<Dictionary<TwoFields, TwoFields>, TwoFields, TwoFields>.Read(Bytes.Reader(b), out d).Count; }) },
                new { What = "class-key dictionary", Names = Join(Name(intruder)), Entry = "01 00 00 00",
                      Read = (Func<byte[], int>)(b => { Dictionary<TwoFields, int> d; return VadaSerializerClassKey<Dictionary<TwoFields, int>, TwoFields, int>.Read(Bytes.Reader(b), out d).Count; }) },
                new { What = "class-value dictionary", Names = Join(Name(intruder)), Entry = "01 00 00 00",
                      Read = (Func<byte[], int>)(b => { Dictionary<int, TwoFields> d; return VadaSerializerClassValue<Dictionary<int, TwoFields>, int, TwoFields>.Read(Bytes.Reader(b), out d).Count; }) },
            };
            foreach (var form in forms)
            {
                Intruder.Constructed = 0;
                Assert.AreEqual(0, form.Read(Join(form.Names, "00 00 00 00")), form.What + " of no records");
                Assert.Throws<InvalidCastException>(() => form.Read(Join(form.Names, "01 00 00 00", form.Entry)), form.What + " of one record");
                Assert.AreEqual(0, Intruder.Constructed, form.What);
            }
        }

        [Test]
        public void ReadersRefuseANonPublicClassBeforeReadingAnything()
        {
            var stream = new MemoryStream(Bytes.Written(w => VadaSerializerClass<List<Hidden>, Hidden>.Write(w, new List<Hidden> { new Hidden() })));
            List<Hidden> list;
            var error = Assert.Throws<VadaSerializationException>(() => VadaSerializerClass<List<Hidden>, Hidden>.Read(new BinaryReader(stream), out list));
            StringAssert.Contains("Hidden", error.Message);
            Assert.AreEqual(0, stream.Position);
        }

        [Test]
        public void NoneRecordsCannotBeWritten()
        {
            var writer = new BinaryWriter(new MemoryStream());
            Assert.Throws<NullReferenceException>(() => VadaSerializerClass<TwoFields>.Write(writer, null));
            Assert.AreEqual(0, writer.BaseStream.Length);
            var error = Assert.Throws<NullReferenceException>(() => VadaSerializerClass<List<TwoFields>, TwoFields>.Write(writer, new List<TwoFields> { null }));
            StringAssert.Contains("List", error.Message);
        }

        [Test]
        public void AFailureMidwayLeavesTheNewObjectInTheTarget()
        {
            List<int> target = null;
            Assert.Throws<EndOfStreamException>(() => VadaSerializer<List<int>, int>.Read(Bytes.Reader(Bytes.Of("03 00 00 00 01 00 00 00 02")), out target));
            CollectionAssert.AreEqual(new[] { 1 }, target);
        }

        // Every truncation and every single-byte flip of a stored list reads back or fails with one
        // of the documented errors: never another kind, never a hang or a runaway allocation.
        [Test]
        public void DamagedDataGivesOnlyDocumentedErrors()
        {
            var list = new List<TwoFields> { new TwoFields(), new TwoFields { Number = -9, Text = "€uro" } };
            byte[] good = Bytes.Written(w => VadaSerializerClass<List<TwoFields>, TwoFields>.Write(w, list));
            var allowed = new[] { typeof(EndOfStreamException), typeof(FormatException), typeof(IOException), typeof(ArgumentException),
                                  typeof(ArgumentOutOfRangeException), typeof(ArgumentNullException), typeof(InvalidCastException) };
            var damaged = new List<byte[]>();
            for (int length = 0; length < good.Length; ++length)
                damaged.Add(good.Take(length).ToArray());
            for (int i = 0; i < good.Length; ++i)
                foreach (byte mask in new byte[] { 0x01, 0x80, 0xFF })
                {
                    byte[] copy = (byte[])good.Clone();
                    copy[i] ^= mask;
                    damaged.Add(copy);
                }
            foreach (byte[] bytes in damaged)
            {
                try
                {
                    List<TwoFields> back;
                    VadaSerializerClass<List<TwoFields>, TwoFields>.Read(Bytes.Reader(bytes), out back);
                }
                catch (Exception e)
                {
                    CollectionAssert.Contains(allowed, e.GetType(), "{0} on {1}", e, Bytes.Hex(bytes));
                }
            }
        }
    }
}
