using System;
using System.Linq;
using System.Reflection;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineScreenManagerTests
{
    // The app's managers and screens are compiled against these classes: their overridable
    // operations keep their slots, so each class declares them in the fixed order.
    [TestFixture]
    public class SlotOrderTests
    {
        public static readonly object[] Cases =
        {
            new object[] { typeof(ScreenManager), new[] { "OnScreenFinishedLoading", "ChangeScreenInput" } },
            new object[] { typeof(UIScreen), new[] { "InitInfos", "StartIntro", "StartOutro", "OnAnimationDoneCall" } },
        };

        [TestCaseSource("Cases")]
        public void OverridableOperationsAreDeclaredInSlotOrder(Type type, string[] expected)
        {
            string[] order = type.GetMethods(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.DeclaredOnly)
                .Where(m => m.IsVirtual && !m.IsFinal && expected.Contains(m.Name))
                .Select(m => m.Name).ToArray();
            Assert.AreEqual(expected, order);
        }
    }
}
