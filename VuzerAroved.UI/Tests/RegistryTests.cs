using System;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // The rebuild pass run by the canvases' will-render event: stages in order, parents first,
    // each element once per stage, throws logged and passed over.
    [TestFixture]
    public class RegistryTests : UIFixture
    {
        // An element that writes what happens to it into a shared journal.
        class Element : ICanvasElement
        {
            readonly string m_Name;
            readonly Transform m_Transform;
            readonly List<string> m_Journal;

            public bool destroyed;
            public CanvasUpdate? throwIn;
            public Action<CanvasUpdate> onRebuild;

            public Element(string name, Transform transform, List<string> journal)
            {
                m_Name = name;
                m_Transform = transform;
                m_Journal = journal;
            }

            public Transform transform
            {
                get { return m_Transform; }
            }

            public void Rebuild(CanvasUpdate executing)
            {
                m_Journal.Add(m_Name + ":" + (int)executing);
                if (onRebuild != null)
                    onRebuild(executing);
                if (throwIn == executing)
                    throw new InvalidOperationException("rebuild of " + m_Name);
            }

            public void LayoutComplete()
            {
                m_Journal.Add(m_Name + ":layout done");
            }

            public void GraphicUpdateComplete()
            {
                m_Journal.Add(m_Name + ":graphic done");
            }

            public bool IsDestroyed()
            {
                return destroyed;
            }

            public override string ToString()
            {
                return m_Name;
            }
        }

        class Clipper : IClipper
        {
            public int clips;
            public bool throws;

            public void PerformClipping()
            {
                clips++;
                if (throws)
                    throw new InvalidOperationException("clipping failed");
            }
        }

        readonly List<string> m_Journal = new List<string>();
        readonly List<IClipper> m_Clippers = new List<IClipper>();

        [TearDown]
        public void ForgetClippers()
        {
            foreach (IClipper clipper in m_Clippers)
                ClipperRegistry.Unregister(clipper);
            m_Clippers.Clear();
            m_Journal.Clear();
        }

        Element MakeElement(string name, Transform parent = null)
        {
            return new Element(name, MakeObject(name, parent).transform, m_Journal);
        }

        Clipper AddClipper(bool throws = false)
        {
            Clipper clipper = new Clipper { throws = throws };
            m_Clippers.Add(clipper);
            ClipperRegistry.Register(clipper);
            return clipper;
        }

        static void Pass()
        {
            Canvas.ForceUpdateCanvases();
        }

        [Test]
        public void TwiceQueuedForLayoutIsRebuiltOncePerStage()
        {
            Element element = MakeElement("e");
            NAssert.IsTrue(CanvasUpdateRegistry.TryRegisterCanvasElementForLayoutRebuild(element));
            NAssert.IsFalse(CanvasUpdateRegistry.TryRegisterCanvasElementForLayoutRebuild(element));
            Pass();
            CollectionAssert.AreEqual(new[] { "e:0", "e:1", "e:2", "e:layout done" }, m_Journal);
            m_Journal.Clear();
            Pass();
            CollectionAssert.IsEmpty(m_Journal, "the queue is empty after a pass");
        }

        [Test]
        public void ParentsRebuildBeforeChildrenInEveryStage()
        {
            Element parent = MakeElement("p");
            Element child = MakeElement("c", MakeObject("mid", parent.transform).transform);
            CanvasUpdateRegistry.RegisterCanvasElementForLayoutRebuild(child);
            CanvasUpdateRegistry.RegisterCanvasElementForLayoutRebuild(parent);
            Pass();
            CollectionAssert.AreEqual(new[] { "p:0", "c:0", "p:1", "c:1", "p:2", "c:2", "p:layout done", "c:layout done" }, m_Journal);
        }

        [Test]
        public void AGraphicDirtiedInItsOwnStageIsRefused()
        {
            Element element = MakeElement("g");
            bool accepted = true;
            element.onRebuild = stage =>
            {
                if (stage == CanvasUpdate.GraphicMain)
                    accepted = CanvasUpdateRegistry.TryRegisterCanvasElementForGraphicRebuild(element);
            };
            CanvasUpdateRegistry.RegisterCanvasElementForGraphicRebuild(element);
            string[] logged = Logged(Pass);
            NAssert.IsFalse(accepted);
            NAssert.IsTrue(AnyContains(logged, "g was not queued"), string.Join("|", logged));
            CollectionAssert.AreEqual(new[] { "g:3", "g:4", "g:graphic done" }, m_Journal);
            m_Journal.Clear();
            Pass();
            CollectionAssert.IsEmpty(m_Journal);
        }

        [Test]
        public void ADestroyedElementOnlyCompletes()
        {
            Element layout = MakeElement("l");
            Element graphic = MakeElement("g");
            CanvasUpdateRegistry.RegisterCanvasElementForLayoutRebuild(layout);
            CanvasUpdateRegistry.RegisterCanvasElementForGraphicRebuild(graphic);
            layout.destroyed = true;
            graphic.destroyed = true;
            Pass();
            CollectionAssert.AreEqual(new[] { "l:layout done", "g:graphic done" }, m_Journal);
        }

        [Test]
        public void AThrowInOneStageLeavesTheOthersAndTheNextElement()
        {
            Element thrower = MakeElement("t");
            Element next = MakeElement("n");
            thrower.throwIn = CanvasUpdate.LayoutPrepare;
            CanvasUpdateRegistry.RegisterCanvasElementForLayoutRebuild(thrower);
            CanvasUpdateRegistry.RegisterCanvasElementForLayoutRebuild(next);
            string[] logged = Logged(Pass);
            NAssert.IsTrue(AnyContains(logged, "rebuild of t"), string.Join("|", logged));
            foreach (string expected in new[] { "t:0", "n:0", "t:1", "n:1", "t:2", "n:2", "t:layout done", "n:layout done" })
                CollectionAssert.Contains(m_Journal, expected);
        }

        [Test]
        public void UnregisteringDuringTheLayoutStagesIsRefused()
        {
            Element element = MakeElement("u");
            element.onRebuild = stage =>
            {
                if (stage == CanvasUpdate.LayoutPrepare)
                    CanvasUpdateRegistry.UnRegisterCanvasElementForRebuild(element);
            };
            CanvasUpdateRegistry.RegisterCanvasElementForLayoutRebuild(element);
            string[] logged = Logged(Pass);
            NAssert.IsTrue(AnyContains(logged, "u stays queued"), string.Join("|", logged));
            CollectionAssert.IsSubsetOf(new[] { "u:0", "u:1", "u:2" }, m_Journal, "still rebuilt");
        }

        [Test]
        public void AThrowingClipperNeitherStopsTheOthersNorTheGraphics()
        {
            Clipper thrower = AddClipper(true);
            Clipper other = AddClipper();
            ClipperRegistry.Register(other);
            ClipperRegistry.Register(null);
            Element graphic = MakeElement("g");
            CanvasUpdateRegistry.RegisterCanvasElementForGraphicRebuild(graphic);
            string[] logged = Logged(Pass);
            NAssert.IsTrue(AnyContains(logged, "clipping failed"), string.Join("|", logged));
            NAssert.AreEqual(1, thrower.clips);
            NAssert.AreEqual(1, other.clips, "registered twice, clips once");
            CollectionAssert.AreEqual(new[] { "g:3", "g:4", "g:graphic done" }, m_Journal);
            NAssert.IsFalse(CanvasUpdateRegistry.IsRebuildingGraphics());
            NAssert.IsFalse(CanvasUpdateRegistry.IsRebuildingLayout());

            ClipperRegistry.Unregister(thrower);
            ClipperRegistry.Unregister(new Clipper());
            Pass();
            NAssert.AreEqual(1, thrower.clips);
            NAssert.AreEqual(2, other.clips);
        }
    }
}
