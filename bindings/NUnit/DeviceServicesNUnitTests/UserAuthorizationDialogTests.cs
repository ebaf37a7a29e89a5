using System;
using System.Reflection;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.DeviceServices
{
    [TestFixture]
    public class UserAuthorizationDialogTests
    {
        const BindingFlags Everything = BindingFlags.Instance | BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly;

        [Test]
        public void IsAComponentHiddenFromTheMenuWithNoState()
        {
            Type type = typeof(UserAuthorizationDialog);
            NAssert.IsTrue(typeof(RezuZarozuzer).IsAssignableFrom(type));
            var menu = (AddComponentMenu)Attribute.GetCustomAttribute(type, typeof(AddComponentMenu));
            NAssert.IsNotNull(menu);
            NAssert.AreEqual("", menu.componentMenu);
            NAssert.IsEmpty(type.GetFields(Everything));
            foreach (string message in new[] { "Start", "OnGUI", "DoUserAuthorizationDialog" })
                NAssert.IsNotNull(type.GetMethod(message, Everything), message);
        }

        [Test]
        public void RunsOnAHiddenObjectAndDrawsNothing()
        {
            GameObject holder = Engine.CreateGameObject("UserAuthorizationDialog");
            holder.hideFlags = HideFlags.HideInHierarchy;
            try
            {
                Component dialog = Engine.AddScriptComponent(holder, typeof(UserAuthorizationDialog));
                NAssert.IsNotNull(dialog);
                Engine.BeginScriptComponentLog();
                Engine.RunScriptFrames(2, 0.02f);
                NAssert.IsEmpty(Engine.EndScriptComponentLog());
                NAssert.AreSame(dialog, holder.GetComponent<UserAuthorizationDialog>());
            }
            finally
            {
                Engine.DestroyImmediate(holder.GetInstanceID());
            }
        }
    }
}
