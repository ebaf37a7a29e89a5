using System;
using System.IO;
using System.Linq;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsCoreTests
{
    [TestFixture]
    public class WidgetToolsTests : WidgetFixture
    {
        [Test]
        public void ActivatingABranchWhoseChildrenAreAllOffSwitchesItAllOn()
        {
            GameObject root = Make("root");
            GameObject a = Child(root, "a");
            GameObject b = Child(root, "b");
            GameObject grandChild = Child(a, "grandChild");
            foreach (GameObject go in new[] { root, a, b, grandChild })
                go.SetActive(false);
            WidgetTools.SetActive(root, true);
            Assert.IsTrue(new[] { root, a, b, grandChild }.All(go => go.activeSelf));

            WidgetTools.SetActive(root, false);
            Assert.IsFalse(root.activeSelf);
            Assert.IsTrue(a.activeSelf && b.activeSelf, "only the object's own flag is cleared");

            b.SetActive(false);
            WidgetTools.SetActive(root, true);
            Assert.IsTrue(root.activeSelf);
            Assert.IsFalse(b.activeSelf, "a branch with an active child keeps its children as they are");
        }

        // The nearest component on the start or above it, inactive objects included: a widget
        // parked under a switched-off branch still knows its panel and its parent rectangle.
        [Test]
        public void FindInParentsTakesTheNearestWhateverTheActivity()
        {
            GameObject root = Make("root");
            UIPanel outer = Add<UIPanel>(root);
            GameObject shelf = Child(root, "shelf");
            UIPanel inner = Add<UIPanel>(shelf);
            GameObject branch = Child(shelf, "branch");
            GameObject leaf = Child(branch, "leaf");
            TestQuad quad = Add<TestQuad>(leaf);
            shelf.SetActive(false);
            var cases = new[]
            {
                new { from = leaf, panel = inner, rect = (UIRect)quad },
                new { from = branch, panel = inner, rect = (UIRect)inner },
                new { from = shelf, panel = inner, rect = (UIRect)inner },
                new { from = root, panel = outer, rect = (UIRect)outer },
            };
            foreach (var c in cases)
            {
                Assert.AreSame(c.panel, WidgetTools.FindInParents<UIPanel>(c.from), c.from.name);
                Assert.AreSame(c.panel, WidgetTools.FindInParents<UIPanel>(c.from.transform), c.from.name + "'s transform");
                Assert.AreSame(c.rect, WidgetTools.FindInParents<UIRect>(c.from), c.from.name + ", any rectangle");
            }
            Assert.IsNull(WidgetTools.FindInParents<UIWidget>(branch));
            Assert.IsNull(WidgetTools.FindInParents<UIPanel>((GameObject)null));
            Assert.IsNull(WidgetTools.FindInParents<UIPanel>((Transform)null));
            Assert.AreSame(inner, quad.parent, "the widget's parent rectangle under the switched-off branch");
        }

        [Test]
        public void NextDepthIsOneAboveTheDeepestWidgetBelow()
        {
            GameObject empty = Make("empty");
            Assert.AreEqual(0, WidgetTools.CalculateNextDepth(empty));
            TestQuad first = Add<TestQuad>(Child(empty, "first"));
            first.depth = 3;
            TestQuad second = Add<TestQuad>(Child(empty, "second"));
            second.depth = 7;
            Assert.AreEqual(8, WidgetTools.CalculateNextDepth(empty));
            TestQuad added = WidgetTools.AddWidget<TestQuad>(empty);
            Assert.AreEqual(8, added.depth);
            Assert.AreEqual(empty.transform, added.cachedTransform.parent);
            Assert.AreEqual("TestQuad", added.name.Substring(added.name.LastIndexOf('.') + 1));
        }

        [TestCase(new[] { 5, 5, 9, 20 }, new[] { 0, 0, 1, 2 })]
        [TestCase(new[] { -3, 0, 0, 0 }, new[] { 0, 1, 1, 1 })]
        [TestCase(new int[0], new int[0])]
        public void SortedDepthsAreRenumberedWithoutGaps(int[] depths, int[] expected)
        {
            Assert.AreEqual(expected, WidgetTools.DenseNumbers(depths));
        }

        [Test]
        public void BringForwardShiftsTheBranchAndRenumbersAllWidgets()
        {
            GameObject root = Make("root");
            TestQuad back = Add<TestQuad>(Child(root, "back"));
            back.depth = 5;
            GameObject branch = Child(root, "branch");
            TestQuad front = Add<TestQuad>(Child(branch, "front"));
            front.depth = 2;
            WidgetTools.BringForward(branch);
            Assert.Greater(front.depth, back.depth);
            Assert.AreEqual(new[] { 0, 1 }, new[] { back.depth, front.depth }.OrderBy(d => d).ToArray());

            GameObject bare = Make("bare");
            Assert.AreEqual(2, WidgetTools.AdjustDepth(bare, 5), "no panels: the widget branch, even without widgets");
            Assert.AreEqual(0, WidgetTools.AdjustDepth(null, 5));
        }

        [Test]
        public void SmallConversions()
        {
            Assert.AreEqual(4, WidgetTools.RandomRange(4, 4));
            Color pma = WidgetTools.ApplyPMA(new Color(1f, 0.5f, 0.2f, 0.5f));
            Assert.AreEqual(new[] { 0.5f, 0.25f, 0.1f, 0.5f }, new[] { pma.r, pma.g, pma.b, pma.a });
            Assert.AreEqual(Color.red, WidgetTools.ApplyPMA(Color.red));
            Assert.AreEqual("FF8000", WidgetTools.EncodeColor(new Color(1f, 0.5f, 0f, 0.25f)));
            Assert.AreEqual(new Vector3(2f, 2f, -0f), WidgetTools.Round(new Vector3(2.5f, 1.5f, -0.4f)));
            Transform t = Make("t").transform;
            Assert.IsTrue(WidgetTools.IsChild(t, t));
            Assert.IsFalse(WidgetTools.IsChild(null, t));
        }

        // The colour and markup helpers read what the label's markup holds.
        [Test]
        public void ColoursAndMarkupAreReadAsTheLabelsReadThem()
        {
            const float f = 1f / 255f;
            Color c = WidgetTools.ParseColor("[" + WidgetTools.EncodeColor(new Color(1f, 0.5f, 0f)) + "]", 1);
            Assert.AreEqual(new[] { 1f, f * 128, 0f, 1f }, new[] { c.r, c.g, c.b, c.a });
            c = WidgetTools.ParseColor("ab12ABef", 2);
            Assert.AreEqual(new[] { f * 0x12, f * 0xAB, f * 0xEF, 1f }, new[] { c.r, c.g, c.b, c.a });
            Assert.AreEqual("red and plain", WidgetTools.StripSymbols("[ff0000]red[-] and [b]plain[/b]"));
            Assert.IsNull(WidgetTools.StripSymbols(null));
        }

        [Test]
        public void TheViewOfACameraIsOneSharedBuffer()
        {
            Camera cam = Make("camera").AddComponent<Camera>();
            Assume.That(Screen.height, Is.GreaterThan(0), "the host screen");
            Assume.That(cam.rect.height, Is.GreaterThan(0f), "a full-screen viewport");
            cam.orthographic = true;
            cam.orthographicSize = 1f;
            Vector3[] first = WidgetTools.GetSides(cam);
            Vector3 left = first[0];
            cam.transform.position = new Vector3(10f, 0f, 0f);
            Vector3[] second = WidgetTools.GetSides(cam);
            Assert.AreSame(first, second);
            Assert.AreEqual(left.x + 10f, second[0].x, 1e-4f);
            Vector3[] corners = WidgetTools.GetWorldCorners(cam);
            Assert.AreEqual(1f, corners[1].y, 1e-5f, "top-left corner one orthographic size up");
        }

        [Test]
        public void SaveWritesWholeFilesAndLoadReadsThem()
        {
            string name = "widgets-save-" + Guid.NewGuid().ToString("N");
            string path = Path.Combine(Application.persistentDataPath, name);
            try
            {
                Assert.IsTrue(WidgetTools.Save(name, new byte[] { 1, 2, 3 }));
                Assert.AreEqual(new byte[] { 1, 2, 3 }, WidgetTools.Load(name));
                Assert.IsTrue(WidgetTools.Save(name, new byte[] { 9 }));
                Assert.AreEqual(new byte[] { 9 }, WidgetTools.Load(name), "the old file is replaced");
                Assert.IsFalse(File.Exists(path + WidgetCoreTexts.PartialSaveSuffix));
                Assert.IsTrue(WidgetTools.Save(name, null));
                Assert.IsFalse(File.Exists(path), "no bytes delete the file");
                Assert.IsNull(WidgetTools.Load(name));
            }
            finally
            {
                File.Delete(path);
            }
        }

        [Test]
        public void AFailedSaveLogsLeavesTheOldContentAndNoPartialFile()
        {
            string name = "widgets-dir-" + Guid.NewGuid().ToString("N");
            string path = Path.Combine(Application.persistentDataPath, name);
            Directory.CreateDirectory(path);
            try
            {
                bool saved = true;
                string[] errors = Errors(() => saved = WidgetTools.Save(name, new byte[] { 1 }));
                Assert.IsFalse(saved);
                Assert.AreEqual(1, errors.Length);
                Assert.IsTrue(Directory.Exists(path), "what was there is untouched");
                Assert.IsFalse(File.Exists(path + WidgetCoreTexts.PartialSaveSuffix));

                // The failure's own message is what is logged.
                string missingName = name + "/no/such/folder";
                string expected = null;
                try
                {
                    new FileStream(Path.Combine(Application.persistentDataPath, missingName) + WidgetCoreTexts.PartialSaveSuffix,
                                   FileMode.Create, FileAccess.Write).Dispose();
                }
                catch (IOException ex)
                {
                    expected = ex.Message;
                }
                Assert.IsNotNull(expected, "the folder is missing");
                string[] missing = Errors(() => saved = WidgetTools.Save(missingName, new byte[] { 1 }));
                Assert.IsFalse(saved);
                Assert.AreEqual(new[] { expected }, missing);
            }
            finally
            {
                Directory.Delete(path, true);
            }
        }

        [Test]
        public void AQuietInterfaceSoundIsNotPlayed()
        {
            float volume = WidgetTools.soundVolume;
            try
            {
                WidgetTools.soundVolume = 0.005f;
                Assert.IsNull(WidgetTools.PlaySound(AudioClip.Create("click", 10, 1, 44100, false), 1f));
                Assert.IsNull(WidgetTools.PlaySound(null));
            }
            finally
            {
                WidgetTools.soundVolume = volume;
            }
        }
    
        [Test]
        public void AWidgetWithoutAPanelGetsAnInterfaceBuiltForIt()
        {
            GameObject scene = Make("scene");
            Camera sceneCamera = Child(scene, "scene camera").AddComponent<Camera>();
            sceneCamera.clearFlags = CameraClearFlags.SolidColor;
            sceneCamera.depth = 3f;
            GameObject top = Make("top");
            top.layer = 5;
            TestQuad quad = Add<TestQuad>(Child(top, "quad"));
            Frames(1);
            Assert.IsNotNull(quad.panel);
            UIRoot root = quad.panel.GetComponent<UIRoot>();
            Assert.IsNotNull(root, "root and panel on one object");
            Assert.AreEqual(WidgetCoreTexts.Root2DName, root.name);
            Assert.AreEqual(UIRoot.Scaling.Flexible, root.scalingStyle);
            Assert.AreEqual(root.transform, top.transform.parent, "the widget's hierarchy moved under the panel");
            UICamera eventCamera = root.GetComponentInChildren<UICamera>();
            Camera cam = eventCamera.cachedCamera;
            Assert.IsTrue(cam.orthographic);
            Assert.AreEqual(new[] { 1f, -10f, 10f }, new[] { cam.orthographicSize, cam.nearClipPlane, cam.farClipPlane });
            Assert.AreEqual(CameraClearFlags.Depth, cam.clearFlags, "another camera already clears");
            Assert.AreEqual(4f, cam.depth);
            Assert.AreEqual(1 << 5, cam.cullingMask);
            Assert.AreEqual(0, sceneCamera.cullingMask & (1 << 5), "the scene camera no longer draws the layer");
            Assert.AreSame(quad.panel, WidgetTools.CreateUI(false), "an existing root's panel serves");
        }
    
        [Test]
        public void DrawCallsCanBeMadeBeforeTheNextFrame()
        {
            UIPanel panel = MakePanel("panel");
            TestQuad quad = MakeQuad(panel, MakeMaterial("Test/A"), 1);
            Assert.AreEqual(0, panel.drawCalls.Count);
            WidgetTools.ImmediatelyCreateDrawCalls(panel.gameObject);
            Assert.AreEqual(1, panel.drawCalls.Count);
            Assert.AreSame(panel.drawCalls[0], quad.drawCall);
        }

        // Editing bookkeeping that a player has not: an object marked is left exactly as it was,
        // and no object at all is no error.
        [Test]
        public void UndoRecordsAndDirtyMarksChangeNothingAtRunTime()
        {
            UIPanel panel = MakePanel("marked");
            TestQuad quad = MakeQuad(panel, MakeMaterial("Test/A"), 4);
            quad.cachedTransform.localPosition = new Vector3(1f, 2f, 3f);
            Action<VuzerAroved.Object>[] marks =
            {
                o => WidgetTools.RegisterUndo(o), o => WidgetTools.RegisterUndo(o, "Move"),
                o => WidgetTools.SetDirty(o), o => WidgetTools.SetDirty(o, "Move"),
            };
            foreach (Action<VuzerAroved.Object> mark in marks)
            {
                foreach (VuzerAroved.Object target in new VuzerAroved.Object[] { quad, quad.gameObject, quad.cachedTransform, null })
                    Assert.DoesNotThrow(() => mark(target));
                Assert.AreEqual("marked", panel.name);
                Assert.AreEqual(4, quad.depth);
                Assert.AreEqual(new Vector3(1f, 2f, 3f), quad.cachedTransform.localPosition);
                Assert.IsTrue(quad.enabled && quad.gameObject.activeSelf);
                Assert.AreEqual(HideFlags.None, quad.hideFlags);
                Assert.AreEqual(0, panel.drawCalls.Count, "no draw call made or dropped");
            }
        }

        [Test]
        public void PixelPerfectRoundsEverythingButRootsAndTheirScale()
        {
            GameObject top = Make("top");
            UIRoot root = Add<UIRoot>(top);
            top.transform.localScale = new Vector3(0.0027f, 0.0027f, 0.0027f);
            GameObject group = Child(top, "group");
            group.transform.localPosition = new Vector3(1.5f, 2.4f, 0.6f);
            TestQuad quad = Add<TestQuad>(Child(group, "quad"));
            quad.cachedTransform.localPosition = new Vector3(3.5f, -0.5f, 0f);
            quad.cachedTransform.localScale = new Vector3(-2f, 3f, 1f);
            WidgetTools.MakePixelPerfect(top.transform);
            Assert.AreEqual(0.0027f, root.transform.localScale.x, "the root keeps its scale");
            Assert.AreEqual(new Vector3(2f, 2f, 1f), group.transform.localPosition);
            Assert.AreEqual(new Vector3(4f, -0f, 0f), quad.cachedTransform.localPosition);
            Assert.AreEqual(new Vector3(-1f, 1f, 1f), quad.cachedTransform.localScale);
        }
    
        [Test]
        public void AWidgetColliderIsATriggerBoxThatFollowsTheWidget()
        {
            TestQuad quad = Add<TestQuad>(Make("quad"));
            quad.SetDimensions(40, 20);
            WidgetTools.AddWidgetCollider(quad.gameObject);
            BoxCollider box = quad.GetComponent<BoxCollider>();
            Assert.IsNotNull(box, "no flat event camera: a 3D box");
            Assert.IsTrue(box.isTrigger);
            Assert.IsTrue(quad.autoResizeCollider);
            Assert.IsTrue(quad.hasBoxCollider);
            Assert.AreEqual(new Vector3(40f, 20f, 0f), box.size);
            quad.SetDimensions(60, 30);
            Assert.AreEqual(new Vector3(60f, 30f, 0f), box.size);
            quad.drawRegion = new Vector4(0f, 0f, 0.5f, 1f);
            Assert.AreEqual(new Vector3(30f, 30f, 0f), box.size, "3D: only the drawn part");
            Assert.AreEqual(new Vector3(-15f, 0f, 0f), box.center);
        }

        [Test]
        public void AFlatColliderCoversTheWholeWidget()
        {
            TestQuad quad = Add<TestQuad>(Make("quad"));
            quad.SetDimensions(40, 20);
            quad.pivot = UIWidget.Pivot.BottomLeft;
            BoxCollider2D box = quad.gameObject.AddComponent<BoxCollider2D>();
            quad.drawRegion = new Vector4(0f, 0f, 0.5f, 1f);
            WidgetTools.UpdateWidgetCollider(quad.gameObject);
            Assert.AreEqual(new Vector2(40f, 20f), box.size);
            Assert.AreEqual(new Vector2(20f, 10f), box.offset);
        }

        [Test]
        public void NextDepthCanLeaveOutChildrenWithColliders()
        {
            GameObject parent = Make("parent");
            TestQuad own = Add<TestQuad>(parent);
            own.depth = 2;
            TestQuad button = Add<TestQuad>(Child(parent, "button"));
            button.depth = 9;
            button.gameObject.AddComponent<BoxCollider>();
            Assert.AreEqual(10, WidgetTools.CalculateNextDepth(parent));
            Assert.AreEqual(3, WidgetTools.CalculateNextDepth(parent, true));
        }
    }
}
