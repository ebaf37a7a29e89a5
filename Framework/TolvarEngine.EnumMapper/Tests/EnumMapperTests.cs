using System;
using System.Collections.Generic;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineEnumMapperTests
{
    public enum Sound
    {
        Click = 0,
        Pop = 1,
        Whoosh = 2,
        Ding = 3,
    }

    public class SoundMapper : EnumMapper<Sound, string>
    {
        public List<Sound> Keys { get { return m_SerializedT; } set { m_SerializedT = value; } }
        public List<string> Values { get { return m_SerializedU; } set { m_SerializedU = value; } }
    }

    public class NumberMapper : EnumMapper<int, string>
    {
    }

    [TestFixture]
    public class EnumMapperTests
    {
        SoundMapper mapper;

        [SetUp]
        public void MakeMapper()
        {
            mapper = ScriptableObject.CreateInstance<SoundMapper>();
            Assert.IsNotNull(mapper);
            mapper.name = "Sounds";
        }

        [TearDown]
        public void DestroyMapper()
        {
            VuzerAroved.Object.DestroyImmediate(mapper);
        }

        [Test]
        public void ListsFollowTheEnumeration()
        {
            // Pop was removed (stands for an old member 7), Whoosh and Ding are new.
            mapper.Keys = new List<Sound> { Sound.Click, (Sound)7, Sound.Pop };
            mapper.Values = new List<string> { "click", "old", "pop", "extra" };
            mapper.OnAfterDeserialize();
            Assert.AreEqual(new[] { Sound.Click, Sound.Pop, Sound.Whoosh, Sound.Ding }, mapper.Keys);
            Assert.AreEqual(new[] { "click", "pop", null, null }, mapper.Values);
            Assert.AreEqual("pop", mapper[Sound.Pop]);
            Assert.IsNull(mapper[Sound.Ding]);
            Assert.Throws<KeyNotFoundException>(() => { var unused = mapper[(Sound)9]; });
        }

        [Test]
        public void ANewMemberIsInsertedAtItsPosition()
        {
            mapper.Keys = new List<Sound> { Sound.Click, Sound.Whoosh, Sound.Ding };
            mapper.Values = new List<string> { "c", "w", "d" };
            mapper.UpdateFromEnum();
            Assert.AreEqual(new[] { Sound.Click, Sound.Pop, Sound.Whoosh, Sound.Ding }, mapper.Keys);
            Assert.AreEqual(new[] { "c", null, "w", "d" }, mapper.Values);
        }

        [Test]
        public void ARepeatedKeyNamesTheKeyAndTheAsset()
        {
            mapper.Keys = new List<Sound> { Sound.Click, Sound.Click, Sound.Pop, Sound.Whoosh, Sound.Ding };
            mapper.Values = new List<string> { "a", "b", "c", "d", "e" };
            var e = Assert.Throws<ArgumentException>(() => mapper.OnAfterDeserialize());
            Assert.AreEqual(string.Format(EnumMapperTexts.RepeatedKey, "Click", "Sounds"), e.Message);
        }

        [Test]
        public void ANonEnumerationIsRefused()
        {
            Assert.Throws<TypeInitializationException>(() => new NumberMapper());
        }
    }
}
