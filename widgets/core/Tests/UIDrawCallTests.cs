using System;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsCoreTests
{
    // A widget with a shader of its own and no material: its batch has no base material.
    public class ShaderQuad : TestQuad
    {
        public Shader ownShader;

        public override Shader shader
        {
            get { return ownShader; }
            set { ownShader = value; }
        }
    }

    [TestFixture]
    public class UIDrawCallTests : WidgetFixture
    {
        static void FillQuads(UIDrawCall dc, int vertices, int texCoords, int colors)
        {
            for (int i = 0; i < vertices; ++i)
                dc.vertices.Add(new Vector3(i, i & 1));
            for (int i = 0; i < texCoords; ++i)
                dc.texCoords.Add(Vector2.zero);
            for (int i = 0; i < colors; ++i)
                dc.colors.Add(new Color32(255, 255, 255, 255));
        }

        UIDrawCall MakeCall(UIPanel panel)
        {
            UIDrawCall dc = UIDrawCall.Create(panel, MakeMaterial("Test/Batch"), null, null);
            dc.panel = panel;
            return dc;
        }

        static MeshFilter Filter(UIDrawCall dc)
        {
            return dc.GetComponent<MeshFilter>();
        }

        [Test]
        public void TheLargestBatchIs64996VerticesAnd65000AreRefused()
        {
            UIPanel panel = MakePanel("panel");
            UIDrawCall dc = MakeCall(panel);
            FillQuads(dc, 64996, 64996, 64996);
            string[] none = Errors(dc.UpdateGeometry);
            Assert.IsEmpty(none);
            Assert.AreEqual(64996, Filter(dc).sharedMesh.vertexCount);
            Assert.AreEqual(32498, dc.triangles);

            FillQuads(dc, 65000, 65000, 65000);
            string[] logged = Errors(dc.UpdateGeometry);
            Assert.AreEqual(new[] { string.Format(WidgetCoreTexts.TooManyVerticesError, 65000) }, logged);
            Assert.AreEqual(0, Filter(dc).sharedMesh.vertexCount, "nothing of the batch is drawn");
            Assert.AreEqual(0, dc.triangles);
            Assert.AreEqual(0, dc.vertices.size, "the buffers are emptied");
        }

        [TestCase(8, 8, 7)]
        [TestCase(6, 6, 6)]
        [TestCase(0, 0, 0)]
        public void QuadDataThatIsNotWholeQuadsEmptiesTheMesh(int vertices, int texCoords, int colors)
        {
            UIPanel panel = MakePanel("panel");
            UIDrawCall dc = MakeCall(panel);
            FillQuads(dc, 8, 8, 8);
            dc.UpdateGeometry();
            Assert.AreEqual(8, Filter(dc).sharedMesh.vertexCount);

            FillQuads(dc, vertices, texCoords, colors);
            string[] logged = Errors(dc.UpdateGeometry);
            Assert.AreEqual(new[] { string.Format(WidgetCoreTexts.QuadCountError, vertices, texCoords, colors) }, logged);
            Assert.AreEqual(0, Filter(dc).sharedMesh.vertexCount, "the existing mesh is cleared");
            Assert.AreEqual(new[] { 0, 0, 0 }, new[] { dc.vertices.size, dc.texCoords.size, dc.colors.size });
        }

        // A refused upload empties the call's own mesh, which the filter goes on showing; no
        // other mesh is made for it, before or after a first accepted upload.
        [TestCase(true, 8, 8, 7)]
        [TestCase(true, 65000, 65000, 65000)]
        [TestCase(false, 8, 8, 7)]
        [TestCase(false, 65000, 65000, 65000)]
        public void ARefusedUploadEmptiesTheCallsOwnMeshAndMakesNoOther(bool acceptedBefore, int vertices, int texCoords, int colors)
        {
            UIPanel panel = MakePanel("panel");
            UIDrawCall dc = MakeCall(panel);
            if (acceptedBefore)
            {
                FillQuads(dc, 8, 8, 8);
                dc.UpdateGeometry();
            }
            Mesh own = (Filter(dc) != null) ? Filter(dc).sharedMesh : null;
            int meshes = Resources.FindObjectsOfTypeAll<Mesh>().Length;
            FillQuads(dc, vertices, texCoords, colors);
            Assert.AreEqual(1, Errors(dc.UpdateGeometry).Length);
            Assert.AreEqual(meshes, Resources.FindObjectsOfTypeAll<Mesh>().Length, "no mesh is made");
            Mesh shown = (Filter(dc) != null) ? Filter(dc).sharedMesh : null;
            Assert.IsTrue(shown == own, "the filter keeps the call's own mesh");
            if (acceptedBefore)
                Assert.AreEqual(0, own.vertexCount, "the call's own mesh is emptied");
        }

        [Test]
        public void EqualBatchesShareOneCachedIndexBuffer()
        {
            UIPanel panel = MakePanel("panel");
            UIDrawCall first = MakeCall(panel);
            UIDrawCall second = MakeCall(panel);
            FillQuads(first, 24, 24, 24);
            FillQuads(second, 24, 24, 24);
            first.UpdateGeometry();
            second.UpdateGeometry();
            Assert.AreSame(first.indexBuffer, second.indexBuffer);
            Assert.AreEqual(36, first.indexBuffer.Length);
            Assert.AreEqual(new[] { 0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4 }, first.indexBuffer.Take(12).ToArray());
            Assert.AreEqual(new[] { 20, 21, 22, 22, 23, 20 }, first.indexBuffer.Skip(30).ToArray());
        }

        [Test]
        public void ATwelfthIndexLengthEvictsTheOldestCachedBuffer()
        {
            // Lengths no other test asks for, so the cache's earlier entries do not matter.
            int[] firstBuilt = UIDrawCall.GenerateCachedIndexBuffer(40000, 60000);
            for (int i = 1; i < 12; ++i)
                UIDrawCall.GenerateCachedIndexBuffer(40000 + i * 4, 60000 + i * 6);
            Assert.AreEqual(11, UIDrawCall.cachedIndexBufferCount);
            int[] again = UIDrawCall.GenerateCachedIndexBuffer(40000, 60000);
            Assert.AreNotSame(firstBuilt, again, "the first one built is no longer cached");
            Assert.AreSame(again, UIDrawCall.GenerateCachedIndexBuffer(40000, 60000));
        }

        [TestCase("Hidden/Test/Clip 2", "Test/Clip")]
        [TestCase("Test/Clip 3", "Test/Clip")]
        [TestCase("Test/Clip (SoftClip)", "Test/Clip")]
        [TestCase("Widget/Clip", "Widget Clip")]
        [TestCase("A 1", "A")]
        [TestCase("A0", "A0")]
        [TestCase(" 1", " 1")]
        public void ShaderNamesAreNormalizedToTheirBase(string name, string expected)
        {
            Assert.AreEqual(expected, UIDrawCall.NormalizeShaderName(name));
        }

        [Test]
        public void APooledCallComesBackReactivated()
        {
            UIPanel panel = MakePanel("panel");
            UIDrawCall dc = MakeCall(panel);
            UIDrawCall.Destroy(dc);
            Assert.IsFalse(dc.gameObject.activeSelf);
            Assert.IsTrue(UIDrawCall.inactiveList.Contains(dc));
            UIDrawCall again = MakeCall(panel);
            Assert.AreSame(dc, again);
            Assert.IsTrue(again.gameObject.activeSelf);
            Assert.AreEqual(1, UIDrawCall.Count(panel));
        }

        // `regions` soft-clipping panels, each inside the one before; gives the innermost.
        UIPanel ClippingPanels(int regions)
        {
            UIPanel panel = MakePanel("clip 0");
            for (int i = 0; i < regions; ++i)
            {
                if (i > 0)
                    panel = Add<UIPanel>(Child(panel.gameObject, "clip " + i));
                panel.clipping = UIPanel.Clipping.SoftClip;
                panel.baseClipRegion = new Vector4(0f, 0f, 100f, 100f);
            }
            return panel;
        }

        // The suite loads no clipped variants: a shader made here has none for any count.
        [TestCase(1)]
        [TestCase(2)]
        [TestCase(3)]
        public void ABatchWithoutAClippedVariantKeepsItsBaseShaderAndSaysSo(int regions)
        {
            UIPanel panel = ClippingPanels(regions);
            MakeQuad(panel, MakeMaterial("Test/Unclipped"), 1).SetDimensions(20, 20);
            string[] logged = Errors(() => Frames(1));
            Assert.AreEqual(regions, panel.clipCount);
            Assert.AreEqual(new[] { string.Format(WidgetCoreTexts.MissingClipShaderError, "Test/Unclipped", regions) }, logged);
            Assert.AreEqual("Test/Unclipped", panel.drawCalls[0].dynamicMaterial.shader.name);
        }

        // Without a material the batch is made on the widget's shader: with no clipped variant
        // (nor, for one region, the older single-region shader) that one draws, unclipped and
        // without a word, since nothing asked for a clipped material.
        [TestCase(1)]
        [TestCase(2)]
        public void AShaderOnlyBatchWithoutAClippedVariantDrawsWithItsOwnShader(int regions)
        {
            UIPanel panel = ClippingPanels(regions);
            ShaderQuad quad = Add<ShaderQuad>(Child(panel.gameObject, "quad"));
            quad.ownShader = MakeMaterial("Test/Own").shader;
            quad.SetDimensions(20, 20);
            string[] logged = null;
            string[] thrown = Engine.LoggedDuring(() => logged = Errors(() => Frames(1)))
                .Where(line => line.Contains("Exception")).ToArray();
            Assert.IsEmpty(thrown);
            Assert.IsEmpty(logged);
            UIDrawCall dc = panel.drawCalls[0];
            Assert.IsFalse(dc.legacyClipShader);
            Assert.AreEqual("Test/Own", dc.dynamicMaterial.shader.name);
            Assert.AreSame(dc.dynamicMaterial, dc.GetComponent<MeshRenderer>().sharedMaterial);

            for (UIPanel p = panel; p != null; p = p.parentPanel)
                p.clipping = UIPanel.Clipping.NoClipping;
            quad.color = Color.green;
            Assert.IsEmpty(Errors(() => Frames(1)));
            Assert.AreEqual("Test/Own", panel.drawCalls[0].dynamicMaterial.shader.name, "unclipped again, still its own shader");
        }

        // A call made with neither material nor shader takes the default shader, which the suite
        // never loads for four regions: with nothing to draw with, it says so once and draws
        // nothing.
        [Test]
        public void ACallWithNoShaderAtAllIsNotDrawn()
        {
            UIPanel panel = ClippingPanels(4);
            Frames(1);
            UIDrawCall dc = UIDrawCall.Create(panel, null, null, null);
            dc.panel = panel;
            FillQuads(dc, 8, 8, 8);
            string[] logged = null;
            string[] thrown = Engine.LoggedDuring(() => logged = Errors(dc.UpdateGeometry))
                .Where(line => line.Contains("Exception")).ToArray();
            Assert.IsEmpty(thrown);
            Assert.AreEqual(new[] { string.Format(WidgetCoreTexts.NoShaderError, WidgetCoreTexts.DefaultShader, 4) }, logged);
            Assert.IsNull(dc.dynamicMaterial);
            Assert.AreEqual(0, dc.GetComponent<MeshRenderer>().sharedMaterials.Length, "nothing is drawn");
            FillQuads(dc, 8, 8, 8);
            Assert.IsEmpty(Errors(dc.UpdateGeometry), "a refill does not try again");
        }

        // The texture of an unclipped batch is not moved about as if an older clipping shader
        // read it.
        [Test]
        public void ABatchMissingItsSingleRegionShaderKeepsItsTextureInPlace()
        {
            UIPanel panel = ClippingPanels(1);
            MakeQuad(panel, MakeMaterial("Test/Unclipped"), 1).SetDimensions(20, 20);
            Errors(() => Frames(1));
            UIDrawCall dc = panel.drawCalls[0];
            dc.SendMessage("OnWillRenderObject");
            Assert.IsFalse(dc.legacyClipShader);
            Assert.AreEqual(Vector2.zero, dc.dynamicMaterial.mainTextureOffset);
            Assert.AreEqual(Vector2.one, dc.dynamicMaterial.mainTextureScale);
        }

        [TestCase(4f, 4f, 0f, 37.5f, 25f, 0f, 1f)]
        [TestCase(0f, 2f, 0f, 1000f, 50f, 0f, 1f)]
        [TestCase(4f, 0f, 90f, 37.5f, 1000f, -1f, 0f)]
        public void SoftnessAndAngleBecomeTheClipArguments(float softX, float softY, float angle,
                                                            float sharpX, float sharpY, float sin, float cos)
        {
            Vector4 args = UIDrawCall.ClipArguments(new Vector4(10f, 20f, 150f, 100f), new Vector2(softX, softY), angle);
            Assert.AreEqual(sharpX, args.x, 1e-4f);
            Assert.AreEqual(sharpY, args.y, 1e-4f);
            Assert.AreEqual(sin, args.z, 1e-6f);
            Assert.AreEqual(cos, args.w, 1e-6f);
        }
    }
}
