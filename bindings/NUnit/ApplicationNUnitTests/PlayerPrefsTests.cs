using System;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.ApplicationApi
{
    // PlayerPrefs over the host's preferences store (in memory: the file store has its own
    // suite, HostUserDefaultsTests, which reads values back from a second process).
    [TestFixture]
    public class PlayerPrefsTests
    {
        [SetUp]
        [TearDown]
        public void Empty()
        {
            PlayerPrefs.DeleteAll();
        }

        [Test]
        public void EachKindReadsBack()
        {
            PlayerPrefs.SetInt("int", -42);
            PlayerPrefs.SetFloat("float", 2.5f);
            PlayerPrefs.SetString("string", "h\u00e9llo");
            NAssert.AreEqual(-42, PlayerPrefs.GetInt("int"));
            NAssert.AreEqual(2.5f, PlayerPrefs.GetFloat("float"));
            NAssert.AreEqual("h\u00e9llo", PlayerPrefs.GetString("string"));
            PlayerPrefs.Save();
            NAssert.AreEqual(-42, PlayerPrefs.GetInt("int", 9));
        }

        [Test]
        public void MissingKeysGiveTheDefaults()
        {
            NAssert.AreEqual(0, PlayerPrefs.GetInt("missing"));
            NAssert.AreEqual(0.0f, PlayerPrefs.GetFloat("missing"));
            NAssert.AreEqual("", PlayerPrefs.GetString("missing"));
            NAssert.AreEqual(7, PlayerPrefs.GetInt("missing", 7));
            NAssert.AreEqual(1.5f, PlayerPrefs.GetFloat("missing", 1.5f));
            NAssert.AreEqual("d", PlayerPrefs.GetString("missing", "d"));
            NAssert.IsNull(PlayerPrefs.GetString("missing", null));
            NAssert.IsFalse(PlayerPrefs.HasKey("missing"));
        }

        [Test]
        public void ReadingAnotherKindGivesTheDefault()
        {
            PlayerPrefs.SetString("key", "12");
            NAssert.AreEqual(5, PlayerPrefs.GetInt("key", 5));
            NAssert.AreEqual(0.5f, PlayerPrefs.GetFloat("key", 0.5f));
            PlayerPrefs.SetInt("key", 3);
            NAssert.AreEqual("none", PlayerPrefs.GetString("key", "none"));
            NAssert.AreEqual(3, PlayerPrefs.GetInt("key"));
        }

        [Test]
        public void StoredEmptyStringIsNotTheDefault()
        {
            PlayerPrefs.SetString("empty", "");
            NAssert.AreEqual("", PlayerPrefs.GetString("empty", "default"));
            NAssert.IsTrue(PlayerPrefs.HasKey("empty"));
        }

        [Test]
        public void DeleteKeyAndDeleteAll()
        {
            PlayerPrefs.SetInt("a", 1);
            PlayerPrefs.SetInt("b", 2);
            PlayerPrefs.DeleteKey("a");
            NAssert.IsFalse(PlayerPrefs.HasKey("a"));
            NAssert.IsTrue(PlayerPrefs.HasKey("b"));
            PlayerPrefs.DeleteKey("never there");
            PlayerPrefs.DeleteAll();
            NAssert.IsFalse(PlayerPrefs.HasKey("b"));
        }

        [Test]
        public void NullKeyAndValueAreEmptyTexts()
        {
            PlayerPrefs.SetString(null, null);
            NAssert.IsTrue(PlayerPrefs.HasKey(""));
            NAssert.AreEqual("", PlayerPrefs.GetString("", "default"));
        }
    }
}
