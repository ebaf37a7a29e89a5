using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUiTests
{
    // Notices as the event camera sends them, by name to the field's object.
    [TestFixture]
    public class InputTests
    {
        GameObject host;
        ZELInput input;

        [TestFixtureSetUp]
        public void StartEngine()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(ZELInput));
            Engine.EnsureScriptAsset(typeof(UIEventListener));
        }

        [SetUp]
        public void Make()
        {
            UIInput.selection = null;
            host = Engine.CreateGameObject("field");
            input = (ZELInput)Engine.AddScriptComponent(host, typeof(ZELInput));
            Engine.RunScriptFrames(1, 0.1f);
        }

        [TearDown]
        public void Destroy()
        {
            UIInput.selection = null;
            Engine.DestroyImmediate(host.GetInstanceID());
        }

        [Test]
        public void OnlyAClickOpensTheFieldAndLosingTheSelectionClosesIt()
        {
            host.SendMessage("OnSelect", true, SendMessageOptions.DontRequireReceiver);
            Assert.IsNull(UIInput.selection, "a change of selection does not open it");
            host.SendMessage("OnClick", SendMessageOptions.DontRequireReceiver);
            Assert.AreSame(input, UIInput.selection, "a click does");
            host.SendMessage("OnSelect", false, SendMessageOptions.DontRequireReceiver);
            Assert.IsNull(UIInput.selection);
        }
    }
}
