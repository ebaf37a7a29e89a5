using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.MeshApi
{
    [TestFixture]
    public class BillboardTests : MeshFixture
    {
        // A unit square: (0,0), (1,0), (1,1), (0,1) as two triangles.
        BillboardAsset NewSquare()
        {
            return Keep(Engine.CreateBillboardAsset(new float[] { 0, 0, 1, 0, 1, 1, 0, 1 }, new ushort[] { 0, 1, 2, 0, 2, 3 }, 2, 4, 0.5f));
        }

        [Test]
        public void AssetValues()
        {
            BillboardAsset asset = NewSquare();
            NAssert.AreEqual(2.0f, asset.width);
            NAssert.AreEqual(4.0f, asset.height);
            NAssert.AreEqual(0.5f, asset.bottom);
            NAssert.AreEqual(4, asset.vertexCount);
            NAssert.AreEqual(6, asset.indexCount);
            NAssert.AreEqual(0, asset.imageCount);
            asset.width = 3;
            asset.height = 5;
            asset.bottom = -1;
            NAssert.AreEqual(new[] { 3.0f, 5.0f, -1.0f }, new[] { asset.width, asset.height, asset.bottom });
            NAssert.IsNull(asset.material);
#pragma warning disable 618
            Material material = Keep(new Material(
                "Shader \"Test/Billboard\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }"));
#pragma warning restore 618
            asset.material = material;
            NAssert.AreEqual(material, asset.material);
            asset.material = null;
            NAssert.IsNull(asset.material);
        }

        [Test]
        public void RenderMeshCarriesTheShapeAndTheParameters()
        {
            BillboardAsset asset = NewSquare();
            Mesh mesh = NewMesh(10);
            asset.MakeRenderMesh(mesh, 1.5f, 2.5f, 0.25f);
            NAssert.AreEqual(new Vector3[4], mesh.vertices);
            NAssert.AreEqual(new Color32[4], mesh.colors32);
            NAssert.AreEqual(new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1) }, mesh.uv);
            List<Vector4> parameters = new List<Vector4>();
            mesh.GetUVs(1, parameters);
            NAssert.AreEqual(4, parameters.Count);
            foreach (Vector4 p in parameters)
                NAssert.AreEqual(new Vector4(1.5f, 2.5f, 0.25f, 0), p);
            NAssert.AreEqual(new[] { 0, 1, 2, 0, 2, 3 }, mesh.triangles);
        }

        [Test]
        public void PreviewMeshHasBackFacesOnTheirOwnVertices()
        {
            BillboardAsset asset = NewSquare();
            Mesh mesh = NewMesh(1);
            asset.MakePreviewMesh(mesh);
            Vector3[] vertices = mesh.vertices;
            NAssert.AreEqual(8, vertices.Length);
            // width 2 around x = 0, from bottom 0.5 up by height 4.
            Vector3[] front = { new Vector3(-1, 0.5f, 0), new Vector3(1, 0.5f, 0), new Vector3(1, 4.5f, 0), new Vector3(-1, 4.5f, 0) };
            for (int i = 0; i < 4; ++i)
            {
                NAssert.AreEqual(front[i], vertices[i]);
                NAssert.AreEqual(front[i], vertices[4 + i]);
            }
            Vector3[] normals = mesh.normals;
            for (int i = 0; i < 4; ++i)
            {
                NAssert.AreEqual(new Vector3(0, 0, 1), normals[i]);
                NAssert.AreEqual(new Vector3(0, 0, -1), normals[4 + i]);
            }
            NAssert.AreEqual(new[] { 0, 1, 2, 0, 2, 3, 6, 5, 4, 7, 6, 4 }, mesh.triangles);
        }

        [Test]
        public void NullArgumentsRaise()
        {
            BillboardAsset asset = NewSquare();
            NAssert.Throws<NullReferenceException>(() => asset.MakeRenderMesh(null, 0, 0, 0));
            NAssert.Throws<NullReferenceException>(() => asset.MakePreviewMesh(null));
            NullReferenceException block = NAssert.Throws<NullReferenceException>(() => asset.MakeMaterialProperties(null, null));
            NAssert.AreEqual("GetRef", block.Message);
            NAssert.Throws<NullReferenceException>(() => asset.MakeMaterialProperties(new MaterialPropertyBlock(), null));
            Object.DestroyImmediate(asset);
            NAssert.Throws<NullReferenceException>(() => { var unused = asset.width; });
        }

        [Test]
        public void RendererKeepsItsBillboard()
        {
            BillboardAsset asset = NewSquare();
            BillboardRenderer renderer = Keep(new GameObject("Tree")).AddComponent<BillboardRenderer>();
            NAssert.IsNull(renderer.billboard);
            renderer.billboard = asset;
            NAssert.AreEqual(asset, renderer.billboard);
            renderer.billboard = null;
            NAssert.IsNull(renderer.billboard);
        }
    }
}
