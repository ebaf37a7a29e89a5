using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.MeshApi
{
    [TestFixture]
    public class RendererTests : MeshFixture
    {
        const string ColorShader =
            "Shader \"Test/Plain\" { Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) } SubShader { Pass { " +
            "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }";

#pragma warning disable 618
        Material NewMaterial(string name)
        {
            Material material = Keep(new Material(ColorShader));
            material.name = name;
            return material;
        }
#pragma warning restore 618

        MeshRenderer NewRenderer()
        {
            GameObject gameObject = Keep(new GameObject("Drawn"));
            MeshFilter filter = gameObject.AddComponent<MeshFilter>();
            MeshRenderer renderer = gameObject.AddComponent<MeshRenderer>();
            filter.sharedMesh = NewQuad();
            return renderer;
        }

        [Test]
        public void SharedSlotsAreMadeOnDemand()
        {
            MeshRenderer renderer = NewRenderer();
            renderer.sharedMaterials = new Material[0];
            NAssert.IsNull(renderer.sharedMaterial);
            NAssert.AreEqual(0, renderer.sharedMaterials.Length);
            Material first = NewMaterial("First");
            renderer.sharedMaterial = first;
            NAssert.AreEqual(new[] { first }, renderer.sharedMaterials);
            Material doomed = NewMaterial("Doomed");
            Object.DestroyImmediate(doomed);
            renderer.sharedMaterials = new[] { first, doomed, null };
            Material[] slots = renderer.sharedMaterials;
            NAssert.AreEqual(3, slots.Length);
            NAssert.AreEqual(first, slots[0]);
            NAssert.IsTrue(slots[1] == null && slots[2] == null);
            NullReferenceException error = NAssert.Throws<NullReferenceException>(() => renderer.sharedMaterials = null);
            NAssert.AreEqual("material array is null", error.Message);
        }

        [Test]
        public void OwnMaterialIsACopyNamedAsAnInstance()
        {
            MeshRenderer renderer = NewRenderer();
            Material shared = NewMaterial("Paint");
            renderer.sharedMaterial = shared;
            Material own = renderer.material;
            Keep(own);
            NAssert.AreNotEqual(shared, own);
            NAssert.AreEqual("Paint (Instance)", own.name);
            NAssert.AreEqual(own, renderer.material, "made once");
            NAssert.AreEqual(own, renderer.sharedMaterial);
            own.color = Color.red;
            NAssert.AreEqual(Color.white, shared.color);
        }

        [Test]
        public void FieldsKeepTheirStorageWidths()
        {
            MeshRenderer renderer = NewRenderer();
            renderer.sortingOrder = 40000;
            NAssert.AreEqual(-25536, renderer.sortingOrder);
            renderer.shadowCastingMode = ShadowCastingMode.ShadowsOnly;
#pragma warning disable 618
            NAssert.IsTrue(renderer.castShadows);
            renderer.castShadows = true;
#pragma warning restore 618
            NAssert.AreEqual(ShadowCastingMode.On, renderer.shadowCastingMode);
            renderer.receiveShadows = false;
            NAssert.IsFalse(renderer.receiveShadows);
            renderer.useLightProbes = true;
            NAssert.IsTrue(renderer.useLightProbes);
            renderer.reflectionProbeUsage = ReflectionProbeUsage.Simple;
            NAssert.AreEqual(ReflectionProbeUsage.Simple, renderer.reflectionProbeUsage);
            renderer.probeAnchor = renderer.transform;
            NAssert.AreEqual(renderer.transform, renderer.probeAnchor);
            renderer.lightmapScaleOffset = new Vector4(2, 2, 0.5f, 0.5f);
            NAssert.AreEqual(new Vector4(2, 2, 0.5f, 0.5f), renderer.lightmapScaleOffset);
            renderer.lightmapIndex = 3;
            NAssert.AreEqual(3, renderer.lightmapIndex);
            NAssert.IsFalse(renderer.isPartOfStaticBatch);
            renderer.enabled = false;
            NAssert.IsFalse(renderer.enabled);
        }

        [Test]
        public void PropertyBlocksAreCopiedBothWays()
        {
            MeshRenderer renderer = NewRenderer();
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.SetFloat("_Amount", 2f);
            renderer.SetPropertyBlock(block);
            block.SetFloat("_Amount", 5f);
            MaterialPropertyBlock read = new MaterialPropertyBlock();
            renderer.GetPropertyBlock(read);
            NAssert.AreEqual(2f, read.GetFloat("_Amount"), "later changes of the block do not reach the renderer");
            renderer.SetPropertyBlock(block);
            renderer.GetPropertyBlock(read);
            NAssert.AreEqual(5f, read.GetFloat("_Amount"), "the block set again with its changes");
            renderer.SetPropertyBlock(null);
            renderer.GetPropertyBlock(read);
            NAssert.IsTrue(read.isEmpty);
            NullReferenceException error = NAssert.Throws<NullReferenceException>(() => renderer.GetPropertyBlock(null));
            NAssert.AreEqual("dest property block is null", error.Message);
        }

        [Test]
        public void MeshFilterHandsOutItsOwnCopyOnRequest()
        {
            MeshRenderer renderer = NewRenderer();
            MeshFilter filter = renderer.GetComponent<MeshFilter>();
            Mesh shared = filter.sharedMesh;
            Mesh own = Keep(filter.mesh);
            NAssert.AreNotEqual(shared, own);
            NAssert.AreEqual(own, filter.sharedMesh);
            NAssert.AreEqual(4, own.vertexCount);
            filter.sharedMesh = null;
            NAssert.IsNull(filter.sharedMesh);
        }

        [Test]
        public void WorldBoundsFollowTheTransform()
        {
            MeshRenderer renderer = NewRenderer();
            renderer.transform.position = new Vector3(10, 0, 0);
            NAssert.AreEqual(new Vector3(10.5f, 0.5f, 0), renderer.bounds.center);
            NAssert.AreEqual(new Vector4(10, 0, 0, 1), renderer.localToWorldMatrix.GetColumn(3));
        }

        // A renderer with nothing to draw has no place in the world: its bounds are the empty box
        // at the origin, not a point where its object stands.
        [Test]
        public void ARendererWithoutAMeshHasTheEmptyBoundsAtTheOrigin()
        {
            GameObject gameObject = Keep(new GameObject("Empty"));
            gameObject.AddComponent<MeshFilter>();
            MeshRenderer renderer = gameObject.AddComponent<MeshRenderer>();
            renderer.transform.position = new Vector3(3, 4, 5);
            NAssert.AreEqual(Vector3.zero, renderer.bounds.center);
            NAssert.AreEqual(Vector3.zero, renderer.bounds.extents);
        }

        [Test]
        public void SkinnedRenderersKeepTheirMeshBonesAndWeights()
        {
            GameObject gameObject = Keep(new GameObject("Skinned"));
            SkinnedMeshRenderer renderer = gameObject.AddComponent<SkinnedMeshRenderer>();
            Mesh mesh = NewQuad();
            renderer.sharedMesh = mesh;
            NAssert.AreEqual(mesh, renderer.sharedMesh);
            renderer.bones = new[] { gameObject.transform, null };
            Transform[] bones = renderer.bones;
            NAssert.AreEqual(2, bones.Length);
            NAssert.AreEqual(gameObject.transform, bones[0]);
            NAssert.IsTrue(bones[1] == null);
            renderer.rootBone = gameObject.transform;
            NAssert.AreEqual(gameObject.transform, renderer.rootBone);
            renderer.quality = SkinQuality.Bone2;
            NAssert.AreEqual(SkinQuality.Bone2, renderer.quality);
            renderer.updateWhenOffscreen = true;
            NAssert.IsTrue(renderer.updateWhenOffscreen);
            NAssert.Throws<NullReferenceException>(() => renderer.BakeMesh(null));
        }
    }
}
