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

        // The engine's authorization record keeps the dialog while a request waits for its reply:
        // made once, on a game object of its own that the hierarchy does not show; the reply
        // ends it.
        [Test]
        public void APendingRequestKeepsTheDialogUntilTheReply()
        {
            NAssert.IsNull(Engine.UserAuthorizationDialog(), "no request, no dialog");
            NAssert.IsTrue(Engine.BeginUserAuthorizationRequest(2));
            GameObject holder;
            try
            {
                Component dialog = Engine.UserAuthorizationDialog();
                NAssert.IsInstanceOf<UserAuthorizationDialog>(dialog);
                holder = dialog.gameObject;
                NAssert.AreEqual("", holder.name);
                NAssert.AreEqual(HideFlags.HideInHierarchy, holder.hideFlags);
                NAssert.IsNotNull(holder.GetComponent<Transform>());
                NAssert.AreEqual(2, holder.GetComponents<Component>().Length, "a transform and the dialog");
                NAssert.AreSame(dialog, Engine.UserAuthorizationDialog(), "made once while the request waits");
            }
            finally
            {
                Application.ReplyToUserAuthorizationRequest(false);
            }
            NAssert.IsNull(Engine.UserAuthorizationDialog());
            NAssert.IsTrue(holder == null, "the reply's next question destroys the dialog's object");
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
