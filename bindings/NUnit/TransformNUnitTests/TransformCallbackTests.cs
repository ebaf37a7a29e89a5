using System;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Transforms
{
    // Detaches its own transform's children when disabled: while the game object deactivates
    // the engine refuses every one of those moves.
    public class DetachOnDisable : RezuZarozuzer
    {
        public static int s_Calls;
        public static int s_ChildrenLeft = -1;

        void OnDisable()
        {
            ++s_Calls;
            transform.DetachChildren();
            s_ChildrenLeft = transform.childCount;
        }
    }

    // Transform calls made by script code that the engine itself called.
    [TestFixture]
    public class TransformCallbackTests : TransformFixture
    {
        [Test]
        public void DetachChildrenWhileTheParentDeactivatesEndsAndKeepsTheRefusedChildren()
        {
            Transform parent = Make("activating");
            Make("c0", parent);
            Make("c1", parent);
            GameObject owner = Engine.GameObjectOfTransform(parent);
            Assert.IsNotNull(Engine.AddScriptComponent(owner, typeof(DetachOnDisable)));
            DetachOnDisable.s_Calls = 0;

            Engine.StartTransformLogRecord();
            Engine.ActivateGameObject(owner, false);

            Assert.AreEqual(1, DetachOnDisable.s_Calls, "OnDisable ran once and returned");
            Assert.AreEqual(2, DetachOnDisable.s_ChildrenLeft, "the refused children stay");
            Assert.AreEqual(2, Engine.TransformLogCount("while activating or deactivating the parent"), "one refusal per child");

            parent.DetachChildren();
            Assert.AreEqual(0, parent.childCount, "outside the activation they leave");
        }
    }
}
