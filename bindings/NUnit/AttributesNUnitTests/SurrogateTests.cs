using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using NUnit.Framework;
using VuzerAroved.Serialization;

namespace DerudTesting.Attributes
{
    // The surrogates of generic lists and dictionaries for the runtime's binary serializer.
    [TestFixture]
    public class SurrogateTests
    {
        // The list surrogate's stored keys: stored in files, so fixed here as literals.
        const string kCount = "_size";
        const string kItems = "_items";
        const string kVersion = "_version";

        static SerializationInfo ListInfo(int count, object items)
        {
            SerializationInfo info = new SerializationInfo(typeof(List<int>), new FormatterConverter());
            info.AddValue(kCount, count);
            info.AddValue(kItems, items);
            info.AddValue(kVersion, 0);
            return info;
        }

        static List<int> Restore(SerializationInfo info)
        {
            return (List<int>)ListSerializationSurrogate.Default.SetObjectData(new List<int>(), info, new StreamingContext(), null);
        }

        [Test]
        public void SelectorServesGenericListsAndDictionariesOnly()
        {
            DerudSurrogateSelector selector = new DerudSurrogateSelector();
            ISurrogateSelector chosen;
            Assert.AreSame(ListSerializationSurrogate.Default, selector.GetSurrogate(typeof(List<string>), new StreamingContext(), out chosen));
            Assert.AreSame(selector, chosen);
            Assert.IsInstanceOf<DictionarySerializationSurrogate<string, int>>(selector.GetSurrogate(typeof(Dictionary<string, int>), new StreamingContext(), out chosen));
            Assert.AreSame(selector, chosen);
            foreach (Type other in new Type[] { typeof(int[]), typeof(ArrayList), typeof(HashSet<int>), typeof(string) })
            {
                Assert.IsNull(selector.GetSurrogate(other, new StreamingContext(), out chosen), other.Name);
                Assert.IsNull(chosen);
            }
            Assert.Throws<NotImplementedException>(() => selector.ChainSelector(null));
            Assert.Throws<NotImplementedException>(() => selector.GetNextSelector());
        }

        [Test]
        public void ListIsWrittenAsCountTypedItemsAndVersion()
        {
            SerializationInfo info = new SerializationInfo(typeof(List<int>), new FormatterConverter());
            ListSerializationSurrogate.Default.GetObjectData(new List<int> { 4, 5, 6 }, info, new StreamingContext());
            Assert.AreEqual(3, info.MemberCount);
            Assert.AreEqual(3, info.GetInt32(kCount));
            Assert.AreEqual(new int[] { 4, 5, 6 }, (int[])info.GetValue(kItems, typeof(int[])));
            Assert.AreEqual(0, info.GetInt32(kVersion));
        }

        [TestCase(2, new int[] { 1, 2, 3 }, new int[] { 1, 2 })]
        [TestCase(3, new int[] { 1, 2, 3 }, new int[] { 1, 2, 3 })]
        [TestCase(0, new int[] { 1, 2, 3 }, new int[0])]
        [TestCase(-1, new int[] { 1 }, new int[0])]
        public void ListIsReadBackWithTheStoredCount(int count, int[] items, int[] expected)
        {
            Assert.AreEqual(expected, Restore(ListInfo(count, items)).ToArray());
        }

        [Test]
        public void ListReadRefusesBrokenData()
        {
            Assert.Throws<InvalidOperationException>(() => Restore(ListInfo(2, new int[] { 1 })));
            Assert.Throws<InvalidCastException>(() => Restore(ListInfo(1, 42)));
            Assert.Throws<NullReferenceException>(() => Restore(ListInfo(1, null)));
        }

        [Test]
        public void ListAndDictionaryRoundTripThroughTheBinarySerializer()
        {
            BinaryFormatter formatter = new BinaryFormatter();
            formatter.SurrogateSelector = new DerudSurrogateSelector();
            List<string> list = new List<string> { "a", null, "c" };
            Dictionary<string, int> dictionary = new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase) { { "one", 1 }, { "two", 2 } };
            MemoryStream stream = new MemoryStream();
            formatter.Serialize(stream, list);
            formatter.Serialize(stream, dictionary);
            stream.Position = 0;

            List<string> listBack = (List<string>)formatter.Deserialize(stream);
            Dictionary<string, int> dictionaryBack = (Dictionary<string, int>)formatter.Deserialize(stream);
            Assert.AreEqual(list, listBack);
            Assert.AreEqual(2, dictionaryBack.Count);
            Assert.AreEqual(2, dictionaryBack["TWO"]);
        }

        [Test]
        public void DictionaryIsReadBackWithItsComparer()
        {
            DictionarySerializationSurrogate<string, int> surrogate = new DictionarySerializationSurrogate<string, int>();
            Dictionary<string, int> source = new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase) { { "a", 1 }, { "b", 2 } };
            SerializationInfo info = new SerializationInfo(source.GetType(), new FormatterConverter());
            surrogate.GetObjectData(source, info, new StreamingContext());
            Dictionary<string, int> back = (Dictionary<string, int>)surrogate.SetObjectData(new Dictionary<string, int>(), info, new StreamingContext(), null);
            Assert.AreEqual(2, back.Count);
            Assert.AreEqual(1, back["A"]);
            Assert.AreSame(StringComparer.OrdinalIgnoreCase, back.Comparer);
        }

        [Test]
        public void EmptyDictionaryWritesThreeMembersAndIsReadBackEmptyWithItsComparer()
        {
            DictionarySerializationSurrogate<string, int> surrogate = new DictionarySerializationSurrogate<string, int>();
            SerializationInfo info = new SerializationInfo(typeof(Dictionary<string, int>), new FormatterConverter());
            surrogate.GetObjectData(new Dictionary<string, int>(StringComparer.Ordinal), info, new StreamingContext());
            Assert.AreEqual(3, info.MemberCount);
            Dictionary<string, int> back = (Dictionary<string, int>)surrogate.SetObjectData(null, info, new StreamingContext(), null);
            Assert.AreEqual(0, back.Count);
            Assert.AreSame(StringComparer.Ordinal, back.Comparer);
        }

        [Test]
        public void DuplicateStoredKeysRaiseTheDictionarysArgumentException()
        {
            SerializationInfo info = new SerializationInfo(typeof(Dictionary<string, int>), new FormatterConverter());
            info.AddValue("Version", 0);
            info.AddValue("Comparer", EqualityComparer<string>.Default, typeof(IEqualityComparer<string>));
            info.AddValue("HashSize", 3);
            info.AddValue("KeyValuePairs", new KeyValuePair<string, int>[] { new KeyValuePair<string, int>("k", 1), new KeyValuePair<string, int>("k", 2) });
            DictionarySerializationSurrogate<string, int> surrogate = new DictionarySerializationSurrogate<string, int>();
            Assert.Throws<ArgumentException>(() => surrogate.SetObjectData(null, info, new StreamingContext(), null));
        }
    }
}
