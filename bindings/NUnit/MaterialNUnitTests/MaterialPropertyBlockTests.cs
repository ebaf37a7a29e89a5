using System;
using System.Runtime.CompilerServices;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.MaterialApi
{
    [TestFixture]
    public class MaterialPropertyBlockTests : MaterialFixture
    {
        [Test]
        public void NewBlockIsEmptyAndAbsentValuesReadTheirDefaults()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            NAssert.IsTrue(block.isEmpty);
            NAssert.AreEqual(0f, block.GetFloat("_Absent"));
            NAssert.AreEqual(Vector4.zero, block.GetVector("_Absent"));
            NAssert.AreEqual(Matrix4x4.identity, block.GetMatrix("_Absent"));
            NAssert.IsNull(block.GetTexture("_Absent"));
        }

        [Test]
        public void EachKindIsFoundOnlyAsItself()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.SetFloat("_Value", 2.5f);
            NAssert.IsFalse(block.isEmpty);
            NAssert.AreEqual(2.5f, block.GetFloat("_Value"));
            NAssert.AreEqual(Vector4.zero, block.GetVector("_Value"));
            NAssert.AreEqual(Matrix4x4.identity, block.GetMatrix("_Value"));
            block.SetVector("_Vector", new Vector4(1, 2, 3, 4));
            NAssert.AreEqual(new Vector4(1, 2, 3, 4), block.GetVector("_Vector"));
            block.SetColor("_Tint", new Color(0.5f, 0.25f, 1f, 1f));
            NAssert.AreEqual(new Vector4(0.5f, 0.25f, 1f, 1f), block.GetVector("_Tint"));
            Matrix4x4 matrix = Matrix4x4.Scale(new Vector3(2, 3, 4));
            block.SetMatrix(Shader.PropertyToID("_Matrix"), matrix);
            NAssert.AreEqual(matrix, block.GetMatrix("_Matrix"));
            block.Clear();
            NAssert.IsTrue(block.isEmpty);
        }

        [Test]
        public void TexturesAreKeptByTheirEngineTexture()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            Texture2D texture = new Texture2D(4, 4);
            block.SetTexture("_MainTex", texture);
            NAssert.AreEqual(texture, block.GetTexture("_MainTex"));
            ArgumentException error = NAssert.Throws<ArgumentException>(() => block.SetTexture("_MainTex", null));
            NAssert.AreEqual("texture is null", error.Message);
        }

#pragma warning disable 618
        [Test]
        public void DeprecatedAddFormsSetTheSameValues()
        {
            MaterialPropertyBlock added = new MaterialPropertyBlock(), set = new MaterialPropertyBlock();
            added.AddFloat("_F", 3f);
            set.SetFloat("_F", 3f);
            added.AddVector(Shader.PropertyToID("_V"), new Vector4(1, 1, 2, 2));
            set.SetVector("_V", new Vector4(1, 1, 2, 2));
            NAssert.AreEqual(set.GetFloat("_F"), added.GetFloat("_F"));
            NAssert.AreEqual(set.GetVector("_V"), added.GetVector("_V"));
        }
#pragma warning restore 618

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void MakeGarbageBlocks(int count)
        {
            for (int i = 0; i < count; ++i)
                new MaterialPropertyBlock().SetFloat("_F", i);
        }

        // The finaliser runs on its own thread: the sheets wait in the main-thread release queue,
        // which the next new block drains. WaitForPendingFinalizers returns once every finaliser
        // that became due has run (a conservative scan may keep some blocks alive, so not all
        // eight need be queued).
        [Test]
        public void FinalisedBlocksAreReleasedOnTheMainThread()
        {
            new MaterialPropertyBlock();
            NAssert.AreEqual(0, Engine.QueuedMainThreadReleases());
            MakeGarbageBlocks(8);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            NAssert.That(Engine.QueuedMainThreadReleases(), Is.GreaterThan(0), "no finaliser release reached the queue");
            NAssert.IsTrue(new MaterialPropertyBlock().isEmpty);
            NAssert.AreEqual(0, Engine.QueuedMainThreadReleases());
        }
    }
}
