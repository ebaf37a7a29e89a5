using System.Collections.Generic;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUiTests
{
    // The drag item's notices as the event camera sends them: by name to the object.
    [TestFixture]
    public class DragItemTests
    {
        GameObject host;
        DragAndDropItem item;
        readonly List<string> heard = new List<string>();

        [TestFixtureSetUp]
        public void StartEngine()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(DragAndDropItem));
        }

        [SetUp]
        public void Make()
        {
            heard.Clear();
            host = Engine.CreateGameObject("item");
            GameObject parent = Engine.CreateGameObject("parent");
            host.transform.parent = parent.transform;
            item = (DragAndDropItem)Engine.AddScriptComponent(host, typeof(DragAndDropItem));
            item.DragStarted += () => heard.Add("started");
            item.DragMoved += delta => heard.Add("moved " + delta.x);
            item.DragStopped += () => heard.Add("stopped");
            Engine.RunScriptFrames(1, 0.1f);
            UICamera.currentTouch = new UICamera.MouseOrTouch();
        }

        [TearDown]
        public void Destroy()
        {
            UICamera.currentTouch = null;
            UICamera.currentTouchID = -1;
            Engine.DestroyImmediate(host.transform.parent.gameObject.GetInstanceID());
        }

        void Drag(int touch)
        {
            UICamera.currentTouchID = touch;
            host.SendMessage("OnDragStart", SendMessageOptions.DontRequireReceiver);
            host.SendMessage("OnDrag", new Vector2(5f, 0f), SendMessageOptions.DontRequireReceiver);
            host.SendMessage("OnDragEnd", SendMessageOptions.DontRequireReceiver);
        }

        [Test]
        public void ADragRaisesStartedMovedAndStoppedInOrder()
        {
            Drag(1);
            Assert.AreEqual(new[] { "started", "moved 5", "stopped" }, heard.ToArray());
            Assert.AreEqual(5f, host.transform.localPosition.x, 1e-4f);
        }

        [Test]
        public void TheRightButtonIsIgnored()
        {
            Drag(-2);
            CollectionAssert.IsEmpty(heard);
        }

        [Test]
        public void AForwardingItemHandsEverythingOn()
        {
            GameObject other = Engine.CreateGameObject("other");
            other.transform.parent = host.transform.parent;
            DragAndDropItem target = (DragAndDropItem)Engine.AddScriptComponent(other, typeof(DragAndDropItem));
            target.DragStarted += () => heard.Add("target started");
            target.DragStopped += () => heard.Add("target stopped");
            Engine.RunScriptFrames(1, 0.1f);
            item.ForwardItem = target;
            UICamera.currentTouchID = 1;
            host.SendMessage("OnDragStart", SendMessageOptions.DontRequireReceiver);
            Assert.AreEqual(new[] { "target started" }, heard.ToArray());
        }

        // Forwarding to a toolkit item of another kind, the item handles nothing itself: the
        // other item is lifted, moved and let go, this one raises no event and stays.
        [Test]
        public void AForwardToAnotherKindOfItemRaisesNothingHere()
        {
            Engine.EnsureScriptAsset(typeof(UIDragDropItem));
            GameObject other = Engine.CreateGameObject("plain");
            other.transform.parent = host.transform.parent;
            UIDragDropItem plain = (UIDragDropItem)Engine.AddScriptComponent(other, typeof(UIDragDropItem));
            Engine.RunScriptFrames(1, 0.1f);
            item.ForwardItem = plain;
            UICamera.currentTouchID = 1;
            host.SendMessage("OnDragDropStart", SendMessageOptions.DontRequireReceiver);
            host.SendMessage("OnDragDropMove", new Vector3(5f, 0f, 0f), SendMessageOptions.DontRequireReceiver);
            host.SendMessage("OnDragDropRelease", host.transform.parent.gameObject, SendMessageOptions.DontRequireReceiver);
            CollectionAssert.IsEmpty(heard);
            Assert.AreEqual(5f, other.transform.localPosition.x, 1e-4f, "the forward item moved");
            Assert.AreEqual(0f, host.transform.localPosition.x, 1e-4f, "this item stayed");
            Assert.AreSame(host.transform.parent, other.transform.parent, "the forward item let go");
        }

        // The copy a drag makes lies where the item's own object does, beside it, even when the
        // item moves another transform.
        [Test]
        public void ACloneIsPlacedAsTheItemsOwnObject()
        {
            GameObject elsewhere = Engine.CreateGameObject("elsewhere");
            try
            {
                GameObject target = Engine.CreateGameObject("target");
                target.transform.parent = elsewhere.transform;
                target.transform.localPosition = new Vector3(100f, 40f, 0f);
                host.transform.localPosition = new Vector3(7f, 3f, 0f);
                host.transform.localScale = new Vector3(2f, 2f, 1f);
                item.DragTarget = target.transform;
                item.cloneWhenDragged = true;
                host.SendMessage("Start", SendMessageOptions.DontRequireReceiver);
                UICamera.currentTouchID = 1;
                host.SendMessage("OnDragStart", SendMessageOptions.DontRequireReceiver);
                GameObject clone = UICamera.currentTouch.dragged;
                Assert.IsNotNull(clone);
                Assert.AreNotSame(host, clone);
                Assert.AreSame(host.transform.parent, clone.transform.parent);
                Assert.AreEqual(7f, clone.transform.localPosition.x, 1e-4f);
                Assert.AreEqual(3f, clone.transform.localPosition.y, 1e-4f);
                Assert.AreEqual(2f, clone.transform.localScale.x, 1e-4f);
            }
            finally
            {
                Engine.DestroyImmediate(elsewhere.GetInstanceID());
            }
        }

        [Test]
        public void AKeptItemWithoutTargetOrPanelSwitchesItsConstraintOff()
        {
            Engine.EnsureScriptAsset(typeof(ZELDragAndDropItem));
            GameObject lone = Engine.CreateGameObject("lone");
            try
            {
                ZELDragAndDropItem kept = (ZELDragAndDropItem)Engine.AddScriptComponent(lone, typeof(ZELDragAndDropItem));
                Engine.RunScriptFrames(1, 0.1f);
                Assert.IsFalse(kept.KeepInPanel);
            }
            finally
            {
                Engine.DestroyImmediate(lone.GetInstanceID());
            }
        }

        // A 200 x 200 picture in a 400 x 400 clipped frame, dragged 500 units right: it stops with
        // its right edge on the frame's.
        [Test]
        public void AKeptPictureStopsAtThePanelEdge()
        {
            foreach (System.Type type in new[] { typeof(ZELDragAndDropItem), typeof(UIPanel), typeof(UIWidget) })
                Engine.EnsureScriptAsset(type);
            GameObject frame = Engine.CreateGameObject("frame");
            try
            {
                UIPanel panel = (UIPanel)Engine.AddScriptComponent(frame, typeof(UIPanel));
                panel.clipping = UIPanel.Clipping.SoftClip;
                panel.baseClipRegion = new Vector4(0f, 0f, 400f, 400f);
                panel.clipSoftness = Vector2.zero;
                GameObject picture = Engine.CreateGameObject("picture");
                picture.transform.parent = frame.transform;
                UIWidget widget = (UIWidget)Engine.AddScriptComponent(picture, typeof(UIWidget));
                widget.width = 200;
                widget.height = 200;
                GameObject handle = Engine.CreateGameObject("handle");
                handle.transform.parent = frame.transform;
                ZELDragAndDropItem kept = (ZELDragAndDropItem)Engine.AddScriptComponent(handle, typeof(ZELDragAndDropItem));
                kept.DragTarget = picture.transform;
                Engine.RunScriptFrames(1, 0.1f);
                Assert.IsTrue(kept.KeepInPanel);
                Assert.AreSame(panel, kept.Panel);
                UICamera.currentTouchID = 1;
                handle.SendMessage("OnDragStart", SendMessageOptions.DontRequireReceiver);
                handle.SendMessage("OnDrag", new Vector2(500f, 0f), SendMessageOptions.DontRequireReceiver);
                Assert.AreEqual(100f, picture.transform.localPosition.x, 1e-3f);
                handle.SendMessage("OnDragEnd", SendMessageOptions.DontRequireReceiver);
            }
            finally
            {
                Engine.DestroyImmediate(frame.GetInstanceID());
            }
        }
    }
}
