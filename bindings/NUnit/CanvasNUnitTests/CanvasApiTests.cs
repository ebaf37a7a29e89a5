using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace CanvasNUnitTests
{
    // The script side of the canvas classes: the will-render event, settings as the native side
    // keeps them, the renderer's material and vertex helpers, and destroyed wrappers.
    [TestFixture]
    public class CanvasApiTests : CanvasFixture
    {
        [TestFixtureSetUp]
        public void LoadContentShaders()
        {
            NAssert.IsTrue(Engine.StartGraphics(64, 64), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            NAssert.AreEqual("", Engine.LoadShaders(Engine.ContentShadersFolder()));
        }

        [Test]
        public void WillRenderHandlersRunInOrderAndAThrowingOneEndsTheEvent()
        {
            List<string> calls = new List<string>();
            AddHandler(() => calls.Add("a"));
            AddHandler(() => calls.Add("b"));
            Canvas.ForceUpdateCanvases();
            CollectionAssert.AreEqual(new[] { "a", "b" }, calls);

            // A handler that throws: the later ones are skipped for the frame, the exception is
            // logged at the engine's boundary and the canvases are still batched.
            Canvas canvas = MakeCanvas("Canvas", RenderMode.ScreenSpaceOverlay);
            Material material = Keep(new Material(Canvas.GetDefaultCanvasMaterial()));
            MakeElement("Element", canvas.transform, new Rect(0, 0, 10, 10), new Color32(255, 0, 0, 255), material, null);
            calls.Clear();
            AddHandler(() => { throw new InvalidOperationException("from a handler"); });
            AddHandler(() => calls.Add("c"));
            Engine.BeginLogCapture();
            Engine.UpdateCanvases();
            Engine.EndLogCapture();
            CollectionAssert.AreEqual(new[] { "a", "b" }, calls);
            bool logged = false;
            for (int i = 0; i < Engine.LogEntryCount(); i++)
                logged |= Engine.LogEntryMessage(i).Contains("from a handler");
            NAssert.IsTrue(logged, "the exception is logged");
            NAssert.AreEqual(1, Engine.CanvasBatchCount(canvas));
        }

        [Test]
        public void SortingGridSizeReadsAsAnInteger()
        {
            Canvas canvas = MakeCanvas("Canvas", RenderMode.WorldSpace);
            NAssert.AreEqual(0, canvas.sortingGridNormalizedSize, "unset reads 0.1, so 0");
            canvas.sortingGridNormalizedSize = 1;
            NAssert.AreEqual(1, canvas.sortingGridNormalizedSize);
            canvas.sortingGridNormalizedSize = 5;
            NAssert.AreEqual(1, canvas.sortingGridNormalizedSize, "clamped to 1");
        }

        [Test]
        public void NestedCanvasesReadTheirRootsSettings()
        {
            Canvas root = MakeCanvas("Root", RenderMode.ScreenSpaceOverlay);
            root.sortingOrder = 4;
            root.scaleFactor = 2;
            Canvas nested = MakeCanvas("Nested", RenderMode.ScreenSpaceOverlay, root.transform);
            NAssert.IsTrue(root.isRootCanvas);
            NAssert.IsFalse(nested.isRootCanvas);
            NAssert.AreEqual(4, nested.sortingOrder);
            nested.sortingOrder = 9;
            NAssert.AreEqual(4, nested.sortingOrder, "ignored without override sorting");
            NAssert.AreEqual(2.0f, nested.scaleFactor);
            nested.overrideSorting = true;
            nested.sortingOrder = 9;
            NAssert.AreEqual(9, nested.sortingOrder);
            NAssert.AreEqual(4, root.sortingOrder);
        }

        [Test]
        public void StreamsOfAnEmptyListAndOfSixIndices()
        {
            List<UIVertex> verts = new List<UIVertex>();
            List<Vector3> positions = new List<Vector3> { Vector3.one };
            List<Color32> colors = new List<Color32> { new Color32() };
            List<Vector2> uv0 = new List<Vector2> { Vector2.one };
            List<Vector2> uv1 = new List<Vector2> { Vector2.one };
            List<Vector3> normals = new List<Vector3> { Vector3.one };
            List<Vector4> tangents = new List<Vector4> { Vector4.one };
            List<int> indices = new List<int> { 7, 8 };
            CanvasRenderer.SplitUIVertexStreams(verts, positions, colors, uv0, uv1, normals, tangents, indices);
            NAssert.AreEqual(0, indices.Count);
            NAssert.AreEqual(0, positions.Count, "the lists are replaced, not appended to");

            // Four corners, then six vertices from (0, 1, 2, 2, 3, 0).
            for (int i = 0; i < 4; i++)
            {
                UIVertex v = UIVertex.simpleVert;
                v.position = new Vector3(i, 2 * i, 0);
                v.color = new Color32((byte)(10 * i), 0, 0, 255);
                verts.Add(v);
            }
            CanvasRenderer.SplitUIVertexStreams(verts, positions, colors, uv0, uv1, normals, tangents, indices);
            CollectionAssert.AreEqual(new[] { 0, 1, 2, 3 }, indices);
            NAssert.AreEqual(new Vector3(3, 6, 0), positions[3]);
            NAssert.AreEqual(new Vector3(0, 0, -1), normals[2]);
            List<int> quad = new List<int> { 0, 1, 2, 2, 3, 0 };
            List<UIVertex> built = new List<UIVertex>();
            CanvasRenderer.CreateUIVertexStream(built, positions, colors, uv0, uv1, normals, tangents, quad);
            NAssert.AreEqual(6, built.Count);
            NAssert.AreEqual(new Vector3(2, 4, 0), built[3].position);
            NAssert.AreEqual(30, built[4].color.r);
            NAssert.AreEqual(new Vector4(1, 0, 0, -1), built[5].tangent);

            List<UIVertex> added = new List<UIVertex>();
            CanvasRenderer.AddUIVertexStream(verts, positions, colors, uv0, uv1, normals, tangents);
            NAssert.AreEqual(4, positions.Count);
            NAssert.AreEqual(0, added.Count);
        }

        [Test]
        public void BadStreamArgumentsChangeNoList()
        {
            List<Vector3> positions = new List<Vector3> { Vector3.one, Vector3.one };
            List<Color32> colors = new List<Color32> { new Color32(), new Color32() };
            List<Vector2> uv0 = new List<Vector2> { Vector2.one, Vector2.one };
            List<Vector2> uv1 = new List<Vector2> { Vector2.one, Vector2.one };
            List<Vector3> normals = new List<Vector3> { Vector3.one, Vector3.one };
            List<Vector4> tangents = new List<Vector4> { Vector4.one, Vector4.one };
            List<UIVertex> verts = new List<UIVertex> { UIVertex.simpleVert };
            // An index outside the lists: an argument error, nothing written.
            NAssert.Throws<ArgumentException>(() =>
                CanvasRenderer.CreateUIVertexStream(verts, positions, colors, uv0, uv1, normals, tangents, new List<int> { 0, 2 }));
            NAssert.Throws<ArgumentException>(() =>
                CanvasRenderer.CreateUIVertexStream(verts, positions, colors, uv0, uv1, normals, tangents, new List<int> { -1 }));
            NAssert.AreEqual(1, verts.Count);
            // A null list: ArgumentNullException before anything changes.
            NAssert.Throws<ArgumentNullException>(() =>
                CanvasRenderer.SplitUIVertexStreams(verts, positions, colors, uv0, null, normals, tangents, new List<int>()));
            NAssert.Throws<ArgumentNullException>(() =>
                CanvasRenderer.SplitUIVertexStreams(verts, positions, colors, uv0, uv1, normals, tangents, null));
            NAssert.Throws<ArgumentNullException>(() =>
                CanvasRenderer.AddUIVertexStream(null, positions, colors, uv0, uv1, normals, tangents));
            NAssert.AreEqual(2, positions.Count);
            NAssert.AreEqual(2, tangents.Count);
        }

#pragma warning disable 618
        [Test]
        public void ObsoleteSetVerticesTakesQuads()
        {
            CanvasRenderer renderer = MakeObject("Element").AddComponent<CanvasRenderer>();
            UIVertex[] eight = new UIVertex[8];
            for (int i = 0; i < 8; i++)
                eight[i] = UIVertex.simpleVert;
            renderer.SetVertices(eight, 6);
            renderer.SetVertices(eight, 0);
            renderer.SetVertices(new List<UIVertex>(eight));
            // Six elements: the second group runs past the end, before the mesh is handed over.
            NAssert.Throws<IndexOutOfRangeException>(() => renderer.SetVertices(new UIVertex[6], 6));
            NAssert.Throws<NullReferenceException>(() => renderer.SetVertices(null, 4));
            NAssert.Throws<NullReferenceException>(() => renderer.SetVertices((List<UIVertex>)null));
        }
#pragma warning restore 618

        [Test]
        public void MaterialWithTextureKeepsTheCount()
        {
            Material material = Keep(new Material(Canvas.GetDefaultCanvasMaterial()));
            Material other = Keep(new Material(Canvas.GetDefaultCanvasMaterial()));
            CanvasRenderer renderer = MakeObject("Element").AddComponent<CanvasRenderer>();
            renderer.SetMaterial(material, (Texture)null);
            NAssert.AreEqual(1, renderer.materialCount);
            NAssert.AreEqual(material, renderer.GetMaterial());
            renderer.materialCount = 3;
            renderer.SetMaterial(other, 2);
            renderer.SetMaterial(other, (Texture)null);
            NAssert.AreEqual(3, renderer.materialCount);
            NAssert.AreEqual(other, renderer.GetMaterial(0));
            NAssert.IsNull(renderer.GetMaterial(1));
            NAssert.AreEqual(other, renderer.GetMaterial(2));
            NAssert.AreEqual(renderer.GetMaterial(), renderer.GetMaterial(0));

            Engine.BeginLogCapture();
            renderer.SetMaterial(material, 3);
            Engine.EndLogCapture();
            NAssert.AreEqual(1, Engine.LogEntryCount());
            NAssert.AreEqual("Failed setting material. Index is out of bounds.", Engine.LogEntryMessage(0));
            NAssert.IsNull(renderer.GetMaterial(3));
        }

        [Test]
        public void DefaultMaterialAndGroups()
        {
            Material material = Canvas.GetDefaultCanvasMaterial();
            NAssert.IsNotNull(material);
            NAssert.AreEqual("Default UI Material", material.name);
#pragma warning disable 618
            NAssert.AreEqual(material, Canvas.GetDefaultCanvasTextMaterial());
#pragma warning restore 618
            CanvasGroup group = MakeObject("Group").AddComponent<CanvasGroup>();
            group.alpha = 2;
            NAssert.AreEqual(1.0f, group.alpha);
            group.blocksRaycasts = false;
            NAssert.IsFalse(group.IsRaycastLocationValid(Vector2.zero, null));
            NAssert.IsFalse(group.IsRaycastLocationValid(new Vector2(5, 5), Camera.main));
            NAssert.IsTrue(group.interactable);
        }

        static string ObsoleteMessage(System.Reflection.MemberInfo member)
        {
            object[] found = member.GetCustomAttributes(typeof(ObsoleteAttribute), false);
            return found.Length == 1 ? ((ObsoleteAttribute)found[0]).Message : null;
        }

        [Test]
        public void ObsoleteMembersKeepTheirMessages()
        {
            NAssert.AreEqual("Shared default material now used for text and general UI elements, call Canvas.GetDefaultCanvasMaterial()",
                             ObsoleteMessage(typeof(Canvas).GetMethod("GetDefaultCanvasTextMaterial")));
            NAssert.AreEqual("isMask is no longer supported. See EnableClipping for vertex clipping configuration",
                             ObsoleteMessage(typeof(CanvasRenderer).GetProperty("isMask")));
            foreach (System.Reflection.MethodInfo method in typeof(CanvasRenderer).GetMethods())
            {
                if (method.Name == "SetVertices")
                    NAssert.AreEqual("UI System now uses meshes. Generate a mesh and use 'SetMesh' instead", ObsoleteMessage(method));
            }
        }

        [Test]
        public void DestroyedObjectsRaiseTheNullReferenceError()
        {
            Canvas canvas = MakeCanvas("Canvas", RenderMode.WorldSpace);
            CanvasRenderer renderer = canvas.gameObject.AddComponent<CanvasRenderer>();
            CanvasGroup group = canvas.gameObject.AddComponent<CanvasGroup>();
            Object.DestroyImmediate(renderer);
            Object.DestroyImmediate(group);
            Object.DestroyImmediate(canvas);
            NAssert.Throws<NullReferenceException>(() => { int mode = (int)canvas.renderMode; });
            NAssert.Throws<NullReferenceException>(() => canvas.sortingOrder = 3);
            NAssert.Throws<NullReferenceException>(() => renderer.SetColor(Color.red));
            NAssert.Throws<NullReferenceException>(() => { float a = group.alpha; });
            NAssert.Throws<NullReferenceException>(() => { int count = renderer.materialCount; });
        }

        [Test]
        public void RectangleHitTestAndSnapping()
        {
            Canvas canvas = MakeCanvas("Canvas", RenderMode.ScreenSpaceOverlay);
            RectTransform rect = MakeObject("Rect", canvas.transform).GetComponent<RectTransform>();
            rect.sizeDelta = new Vector2(100, 50);
            Vector3[] corners = new Vector3[4];
            rect.GetWorldCorners(corners);
            NAssert.IsTrue(RectTransformUtility.RectangleContainsScreenPoint(rect, new Vector2(corners[0].x, corners[0].y + 10)));
            NAssert.IsFalse(RectTransformUtility.RectangleContainsScreenPoint(rect, new Vector2(corners[0].x - 1, corners[0].y)));
            NAssert.IsFalse(RectTransformUtility.RectangleContainsScreenPoint(null, Vector2.zero));
            NAssert.AreEqual(new Rect(0, 0, 0, 0), RectTransformUtility.PixelAdjustRect(null, canvas));
            Vector2 unchanged = RectTransformUtility.PixelAdjustPoint(new Vector2(1.3f, 2.7f), rect, null);
            NAssert.AreEqual(new Vector2(1.3f, 2.7f), unchanged);
        }
    }
}
