using System;
using System.Linq;
using System.Reflection;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineAssetControllerTests
{
    [TestFixture]
    public class AssetControllerTests
    {
        static readonly string[] Switches =
            { "RequireNotNull", "AutoInjectFromScene", "AutoInjectFromGameObject", "AutoInjectFromChildren", "FindAll", "ContentsNotNull" };

        [Test]
        public void SerializableOptionsHasSixSwitchesAllOffAndOnlyFitsFields()
        {
            SerializableOptions options = new SerializableOptions();
            PropertyInfo[] properties = typeof(SerializableOptions).GetProperties(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly);
            Assert.AreEqual(Switches, properties.Select(p => p.Name).ToArray());
            foreach (PropertyInfo property in properties)
            {
                Assert.AreEqual(typeof(bool), property.PropertyType);
                Assert.IsFalse((bool)property.GetValue(options, null), property.Name);
                property.SetValue(options, true, null);
                Assert.IsTrue((bool)property.GetValue(options, null), property.Name);
            }
            AttributeUsageAttribute usage = (AttributeUsageAttribute)Attribute.GetCustomAttribute(typeof(SerializableOptions), typeof(AttributeUsageAttribute));
            Assert.AreEqual(AttributeTargets.Field, usage.ValidOn);
        }

        [Test]
        public void NullFinderResultHasNoMembersOfItsOwn()
        {
            Assert.AreEqual(0, typeof(NullFinderResult).GetMembers(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static | BindingFlags.DeclaredOnly)
                .Count(m => !(m is ConstructorInfo)));
        }
    }
}
