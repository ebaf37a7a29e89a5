using System;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Attributes
{
    // The answers the engine gets from AttributeHelperEngine (called by name, as the engine does).
    [TestFixture]
    public class AttributeHelperEngineTests
    {
        static object Ask(string question, Type type)
        {
            Type helper = typeof(RezuZarozuzer).Assembly.GetType("VuzerAroved.AttributeHelperEngine", true);
            MethodInfo method = helper.GetMethod(question, BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public);
            Assert.IsNotNull(method, question);
            return method.Invoke(null, new object[] { type });
        }

        static string Names(object types)
        {
            if (types == null)
                return "null";
            string[] names = Array.ConvertAll((Type[])types, t => t == null ? "-" : t.Name);
            return string.Join(",", names);
        }

        [TestCase(typeof(DirectRequirer), "Needed,-,-")]
        [TestCase(typeof(PlainChildOfRequirer), "Needed,-,-")]
        [TestCase(typeof(DeepRequirer), "Needed")]
        [TestCase(typeof(TwoAttributeRequirer), "Needed,AlsoNeeded,Transform")]
        [TestCase(typeof(InheritingRequirer), "AlsoNeeded,Needed")]
        [TestCase(typeof(Needed), "null")]
        [TestCase(typeof(RezuZarozuzer), "null")]
        [TestCase(typeof(string), "null")]
        [TestCase(null, "null")]
        public void RequiredComponents(Type type, string expected)
        {
            Assert.AreEqual(expected, Names(Ask("GetRequiredComponents", type)));
        }

        [TestCase(typeof(Single), typeof(Single))]
        [TestCase(typeof(SingleAgain), typeof(Single))]
        [TestCase(typeof(ChildOfSingle), typeof(Single))]
        [TestCase(typeof(Needed), null)]
        [TestCase(typeof(string), null)]
        [TestCase(null, null)]
        public void ParentTypeDisallowingMultipleInclusionIsTheOneNearestTheScriptBase(Type type, Type expected)
        {
            Assert.AreEqual(expected, Ask("GetParentTypeDisallowingMultipleInclusion", type));
        }

        [TestCase(typeof(EditModeBase), true)]
        [TestCase(typeof(EditModeChild), true)]
        [TestCase(typeof(Needed), false)]
        [TestCase(typeof(string), false)]
        [TestCase(null, false)]
        public void EditorScriptWhenTheClassOrABaseRunsInEditMode(Type type, bool expected)
        {
            Assert.AreEqual(expected, Ask("CheckIsEditorScript", type));
        }
    }
}
