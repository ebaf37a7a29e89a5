using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.MaterialApi
{
    [TestFixture]
    public class ShaderVariantCollectionTests : MaterialFixture
    {
        [Test]
        public void VariantsAreListedOncePerShaderPassTypeAndKeywords()
        {
            Shader shader = Lit().shader;
            var collection = new ShaderVariantCollection();
            var variant = new ShaderVariantCollection.ShaderVariant(shader, PassType.ForwardBase, "SVC_A", "SVC_B");
            NAssert.IsTrue(collection.Add(variant));
            NAssert.IsFalse(collection.Add(new ShaderVariantCollection.ShaderVariant(shader, PassType.ForwardBase, " SVC_B", "SVC_A\t", "")));
            NAssert.AreEqual(1, collection.variantCount);
            NAssert.AreEqual(1, collection.shaderCount);
            NAssert.IsTrue(collection.Contains(variant));
            NAssert.IsFalse(collection.Contains(new ShaderVariantCollection.ShaderVariant(shader, PassType.ShadowCaster, "SVC_A", "SVC_B")));
            NAssert.IsTrue(collection.Remove(variant));
            NAssert.IsFalse(collection.Remove(variant));
            NAssert.AreEqual(0, collection.variantCount);
            NAssert.AreEqual(1, collection.shaderCount);
            collection.Clear();
            NAssert.AreEqual(0, collection.shaderCount);
        }

        [Test]
        public void NullShadersAndUnknownPassTypesAreRefused()
        {
            var collection = new ShaderVariantCollection();
            NAssert.IsFalse(collection.Add(new ShaderVariantCollection.ShaderVariant(null, PassType.Normal)));
            NAssert.IsFalse(collection.Add(new ShaderVariantCollection.ShaderVariant(Lit().shader, (PassType)12)));
            NAssert.IsFalse(collection.Contains(new ShaderVariantCollection.ShaderVariant(null, PassType.Normal)));
            NAssert.AreEqual(0, collection.shaderCount);
        }

        [Test]
        public void WarmingUpHoldsUntilTheNextChange()
        {
            Shader shader = Lit().shader;
            var collection = new ShaderVariantCollection();
            collection.Add(new ShaderVariantCollection.ShaderVariant(shader, PassType.Normal));
            NAssert.IsFalse(collection.isWarmedUp);
            Engine.LoggedDuring(() => collection.WarmUp());
            NAssert.IsTrue(collection.isWarmedUp);
            collection.Add(new ShaderVariantCollection.ShaderVariant(shader, PassType.Normal, "SVC_C"));
            NAssert.IsFalse(collection.isWarmedUp);
        }
    }
}
