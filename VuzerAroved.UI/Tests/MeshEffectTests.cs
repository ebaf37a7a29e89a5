using System;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // An effect that fails half way, keeping the helper it was given.
    public class ThrowingEffect : BaseMeshEffect
    {
        public VertexHelper given;

        public override void ModifyMesh(VertexHelper vh)
        {
            given = vh;
            throw new InvalidOperationException("effect failed");
        }
    }

    // Shadow, outline and position-as-UV1 on a quad of known vertices.
    [TestFixture]
    public class MeshEffectTests : UIFixture
    {
        static readonly Vector3[] kCorners =
        {
            new Vector3(-10, -10, 0), new Vector3(-10, 10, 0), new Vector3(10, 10, 0), new Vector3(10, -10, 0)
        };

        T MakeEffect<T>() where T : BaseMeshEffect
        {
            GameObject gameObject = MakeObject(typeof(T).Name);
            gameObject.AddComponent<CanvasRenderer>();
            gameObject.AddComponent<TestGraphic>();
            return gameObject.AddComponent<T>();
        }

        static VertexHelper Quad(byte alpha)
        {
            VertexHelper vh = new VertexHelper();
            for (int i = 0; i < 4; i++)
                vh.AddVert(kCorners[i], new Color32(200, 100, 50, alpha), new Vector2(i, i));
            vh.AddTriangle(0, 1, 2);
            vh.AddTriangle(2, 3, 0);
            return vh;
        }

        static List<UIVertex> Stream(VertexHelper vh)
        {
            List<UIVertex> stream = new List<UIVertex>();
            vh.GetUIVertexStream(stream);
            return stream;
        }

        [TestCase(true, 50, TestName = "shadow alpha scaled by the vertex alpha")]
        [TestCase(false, 100, TestName = "shadow alpha of the effect colour alone")]
        public void ShadowSitsUnderTheGeometry(bool useGraphicAlpha, int shadowAlpha)
        {
            Shadow shadow = MakeEffect<Shadow>();
            shadow.effectColor = new Color32(10, 20, 30, 100);
            shadow.effectDistance = new Vector2(3, -4);
            shadow.useGraphicAlpha = useGraphicAlpha;
            using (VertexHelper vh = Quad(128))
            {
                List<UIVertex> before = Stream(vh);
                shadow.ModifyMesh(vh);
                List<UIVertex> after = Stream(vh);
                NAssert.AreEqual(12, after.Count);
                for (int i = 0; i < 6; i++)
                {
                    NAssert.AreEqual(before[i].position + new Vector3(3, -4, 0), after[i].position, "the copy comes first, offset");
                    NAssert.AreEqual(new Color32(10, 20, 30, (byte)shadowAlpha), after[i].color);
                    NAssert.AreEqual(before[i].uv0, after[i].uv0);
                    NAssert.AreEqual(before[i].position, after[i + 6].position, "the originals follow, on top");
                    NAssert.AreEqual(before[i].color, after[i + 6].color);
                }
            }
        }

        [TestCase(1000f, -2000f, 600f, -600f)]
        [TestCase(-600.5f, 599f, -600f, 599f)]
        [TestCase(2f, 3f, 2f, 3f)]
        public void EffectDistanceIsClamped(float x, float y, float storedX, float storedY)
        {
            Shadow shadow = MakeEffect<Shadow>();
            shadow.effectDistance = new Vector2(x, y);
            NAssert.AreEqual(new Vector2(storedX, storedY), shadow.effectDistance);
        }

        [Test]
        public void OutlineDrawsFourShiftedCopiesUnderTheGeometry()
        {
            Outline outline = MakeEffect<Outline>();
            outline.effectDistance = new Vector2(2, 1);
            using (VertexHelper vh = Quad(255))
            {
                List<UIVertex> before = Stream(vh);
                outline.ModifyMesh(vh);
                List<UIVertex> after = Stream(vh);
                NAssert.AreEqual(30, after.Count);
                Vector3[] offsets = { new Vector3(2, 1, 0), new Vector3(2, -1, 0), new Vector3(-2, 1, 0), new Vector3(-2, -1, 0) };
                for (int copy = 0; copy < 4; copy++)
                {
                    for (int i = 0; i < 6; i++)
                        NAssert.AreEqual(before[i].position + offsets[copy], after[copy * 6 + i].position, "copy " + copy);
                }
                for (int i = 0; i < 6; i++)
                {
                    NAssert.AreEqual(before[i].position, after[24 + i].position, "the unshifted geometry last");
                    NAssert.AreEqual(before[i].color, after[24 + i].color);
                }
            }
        }

        [Test]
        public void InactiveShadowsChangeNothingButUV1IsAlwaysWritten()
        {
            Shadow shadow = MakeEffect<Shadow>();
            Outline outline = shadow.gameObject.AddComponent<Outline>();
            PositionAsUV1 uv1 = shadow.gameObject.AddComponent<PositionAsUV1>();
            shadow.enabled = false;
            outline.enabled = false;
            uv1.enabled = false;
            using (VertexHelper vh = Quad(255))
            {
                List<UIVertex> before = Stream(vh);
                shadow.ModifyMesh(vh);
                outline.ModifyMesh(vh);
                List<UIVertex> after = Stream(vh);
                NAssert.AreEqual(before.Count, after.Count);
                for (int i = 0; i < before.Count; i++)
                    NAssert.AreEqual(before[i].position, after[i].position);
                uv1.ModifyMesh(vh);
                UIVertex v = new UIVertex();
                for (int i = 0; i < 4; i++)
                {
                    vh.PopulateUIVertex(ref v, i);
                    NAssert.AreEqual(new Vector2(kCorners[i].x, kCorners[i].y), v.uv1);
                    NAssert.AreEqual(new Vector2(i, i), v.uv0, "the first UVs untouched");
                }
            }
        }

        // The mesh form builds its own helper; a failing effect must not keep it from its pools.
        [Test]
        public void AThrowingEffectStillReleasesItsHelper()
        {
            ThrowingEffect effect = MakeEffect<ThrowingEffect>();
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = kCorners;
            mesh.triangles = new[] { 0, 1, 2, 2, 3, 0 };
            NAssert.Throws<InvalidOperationException>(() => effect.ModifyMesh(mesh));
            NAssert.IsNotNull(effect.given);
            NAssert.Throws<NullReferenceException>(() => { int unused = effect.given.currentVertCount; }, "disposed");
        }

        [Test]
        public void EffectChangesRedrawTheirGraphic()
        {
            Canvas canvas = MakeObject("canvas").AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            Outline outline = MakeEffect<Outline>();
            outline.transform.SetParent(canvas.transform, false);
            TestGraphic graphic = outline.GetComponent<TestGraphic>();
            int dirtied = 0;
            graphic.RegisterDirtyVerticesCallback(() => dirtied++);
            outline.effectColor = Color.red;
            outline.enabled = false;
            outline.enabled = true;
            NAssert.AreEqual(3, dirtied, "a colour set and each switch redraw the graphic");
        }

        [Test]
        public void ObsoleteMembersNameTheirReplacements()
        {
            Type vertexEffect = typeof(BaseMeshEffect).Assembly.GetType("VuzerAroved.UI.BaseVertexEffect");
            NAssert.IsNotNull(vertexEffect);
            ObsoleteAttribute onClass = (ObsoleteAttribute)Attribute.GetCustomAttribute(vertexEffect, typeof(ObsoleteAttribute));
            NAssert.AreEqual("Use BaseMeshEffect instead", onClass.Message);
            NAssert.IsTrue(onClass.IsError);
            MethodInfo modify = vertexEffect.GetMethod("ModifyVertices");
            ObsoleteAttribute onMethod = (ObsoleteAttribute)Attribute.GetCustomAttribute(modify, typeof(ObsoleteAttribute));
            NAssert.AreEqual("Use BaseMeshEffect.ModifyMeshes instead", onMethod.Message);
            NAssert.IsFalse(onMethod.IsError, "the class is the error; its member only names the replacement");

            PropertyInfo delegates = typeof(VuzerAroved.EventSystems.EventTrigger).GetProperty("delegates");
            ObsoleteAttribute onProperty = (ObsoleteAttribute)Attribute.GetCustomAttribute(delegates, typeof(ObsoleteAttribute));
            NAssert.AreEqual("Please use triggers instead (DerudUpgradable) -> triggers", onProperty.Message);
        }
    }
}
