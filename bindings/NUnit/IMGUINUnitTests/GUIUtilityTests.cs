using System;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.IMGUIApi
{
    public class TargetedBehaviour
    {
        [GUITarget(0, 2)]
        void OnGUI() {}
    }

    public class EveryDisplayBehaviour
    {
        [GUITarget]
        void OnGUI() {}
    }

    public class UntargetedBehaviour
    {
        void OnGUI() {}
    }

    class FirstState {}
    class SecondState {}

    // GUIUtility outside a GUI pass: ids, the hot control, the copy buffer, state objects, the
    // way out of a pass, and the display masks of OnGUI methods.
    [TestFixture]
    public class GUIUtilityTests
    {
        static bool EndGUIFromException(Exception exception)
        {
            MethodInfo method = typeof(GUIUtility).GetMethod("EndGUIFromException", BindingFlags.Static | BindingFlags.NonPublic);
            return (bool)method.Invoke(null, new object[] { exception });
        }

        static int DisplayMask(Type klass, string method)
        {
            MethodInfo query = typeof(GUITargetAttribute).GetMethod("GetGUITargetAttrValue", BindingFlags.Static | BindingFlags.NonPublic);
            return (int)query.Invoke(null, new object[] { klass, method });
        }

        [Test]
        public void TheWayOutIsRecognisedAloneAndWrappedOnce()
        {
            NAssert.IsTrue(EndGUIFromException(new ExitGUIException()));
            NAssert.IsTrue(EndGUIFromException(new Exception("outer", new ExitGUIException())));
            NAssert.IsFalse(EndGUIFromException(new Exception("outer", new Exception("middle", new ExitGUIException()))));
            NAssert.IsFalse(EndGUIFromException(new InvalidOperationException()));
            NAssert.IsFalse(EndGUIFromException(null));
            NAssert.Throws<ExitGUIException>(() => GUIUtility.ExitGUI());
        }

        [Test]
        public void DisplayMasksComeFromTheOnGUIAttribute()
        {
            NAssert.AreEqual(5, DisplayMask(typeof(TargetedBehaviour), "OnGUI"));
            NAssert.AreEqual(-1, DisplayMask(typeof(EveryDisplayBehaviour), "OnGUI"));
            NAssert.AreEqual(-1, DisplayMask(typeof(UntargetedBehaviour), "OnGUI"));
            NAssert.AreEqual(-1, DisplayMask(typeof(UntargetedBehaviour), "Update"));
        }

        [Test]
        public void StateObjectsAreKeptPerControlAndQueriedWithoutMaking()
        {
            const int id = 987654;
            NAssert.Throws<System.Collections.Generic.KeyNotFoundException>(() => GUIUtility.QueryStateObject(typeof(FirstState), id),
                                                                             "an id without a state object is not a key of the store");
            object first = GUIUtility.GetStateObject(typeof(FirstState), id);
            NAssert.AreSame(first, GUIUtility.GetStateObject(typeof(FirstState), id));
            NAssert.AreSame(first, GUIUtility.QueryStateObject(typeof(object), id));
            NAssert.IsNull(GUIUtility.QueryStateObject(typeof(SecondState), id));
            object second = GUIUtility.GetStateObject(typeof(SecondState), id);
            NAssert.IsInstanceOf<SecondState>(second);
            NAssert.AreNotSame(first, GUIUtility.GetStateObject(typeof(FirstState), id), "the second type replaced the first");
        }

        [Test]
        public void IdsOutsideAPassAreFreshAndTheHotControlIsShared()
        {
            int a = GUIUtility.GetControlID(FocusType.Passive);
            int b = GUIUtility.GetControlID(FocusType.Passive);
            NAssert.AreNotEqual(a, b);
            int before = GUIUtility.hotControl;
            GUIUtility.hotControl = 42;
            NAssert.AreEqual(42, GUIUtility.hotControl);
            GUIUtility.hotControl = before;
        }

        [Test]
        public void TheCopyBufferKeepsTheLastText()
        {
            string before = GUIUtility.systemCopyBuffer;
            GUIUtility.systemCopyBuffer = "copied \u00e9";
            NAssert.AreEqual("copied \u00e9", GUIUtility.systemCopyBuffer);
            GUIUtility.systemCopyBuffer = before;
        }
    }
}
