using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.MaterialApi
{
    // The built-in shader slots of the graphics settings, each slot on its own.
    [TestFixture]
    public class GraphicsSettingsTests : MaterialFixture
    {
        static readonly BuiltinShaderType[] Slots =
            { BuiltinShaderType.DeferredShading, BuiltinShaderType.DeferredReflections, BuiltinShaderType.LegacyDeferredLighting };

        [SetUp]
        public void FreshSettings()
        {
            Engine.EnsureGraphicsSettings();
        }

        [Test]
        public void ModesAreStoredPerSlot()
        {
            foreach (BuiltinShaderType slot in Slots)
                NAssert.AreEqual(BuiltinShaderMode.UseBuiltin, GraphicsSettings.GetShaderMode(slot), slot.ToString());
            GraphicsSettings.SetShaderMode(BuiltinShaderType.DeferredReflections, BuiltinShaderMode.Disabled);
            GraphicsSettings.SetShaderMode(BuiltinShaderType.LegacyDeferredLighting, BuiltinShaderMode.UseCustom);
            NAssert.AreEqual(BuiltinShaderMode.UseBuiltin, GraphicsSettings.GetShaderMode(BuiltinShaderType.DeferredShading));
            NAssert.AreEqual(BuiltinShaderMode.Disabled, GraphicsSettings.GetShaderMode(BuiltinShaderType.DeferredReflections));
            NAssert.AreEqual(BuiltinShaderMode.UseCustom, GraphicsSettings.GetShaderMode(BuiltinShaderType.LegacyDeferredLighting));
        }

        // A null or destroyed shader clears the slot; a destroyed custom shader reads as null.
        [Test]
        public void CustomShadersAreStoredPerSlot()
        {
            Shader shader = Lit().shader;
            GraphicsSettings.SetCustomShader(BuiltinShaderType.LegacyDeferredLighting, shader);
            NAssert.AreSame(shader, GraphicsSettings.GetCustomShader(BuiltinShaderType.LegacyDeferredLighting));
            NAssert.IsNull(GraphicsSettings.GetCustomShader(BuiltinShaderType.DeferredShading));
            NAssert.IsNull(GraphicsSettings.GetCustomShader(BuiltinShaderType.DeferredReflections));
            GraphicsSettings.SetCustomShader(BuiltinShaderType.LegacyDeferredLighting, null);
            NAssert.IsNull(GraphicsSettings.GetCustomShader(BuiltinShaderType.LegacyDeferredLighting));

#pragma warning disable 618
            Material carrier = new Material(LitShader.Replace("Test/Lit", "Test/Doomed"));
#pragma warning restore 618
            Shader doomed = carrier.shader;
            GraphicsSettings.SetCustomShader(BuiltinShaderType.DeferredShading, doomed);
            Engine.DestroyImmediate(carrier.GetInstanceID());
            Engine.DestroyImmediate(doomed.GetInstanceID());
            NAssert.IsNull(GraphicsSettings.GetCustomShader(BuiltinShaderType.DeferredShading));
            GraphicsSettings.SetCustomShader(BuiltinShaderType.DeferredReflections, doomed);
            NAssert.IsNull(GraphicsSettings.GetCustomShader(BuiltinShaderType.DeferredReflections));
        }

        // Any number outside the slots is the deferred-shading slot, read and written.
        [TestCase(-1)]
        [TestCase(3)]
        [TestCase(7)]
        [TestCase(1000)]
        [TestCase(int.MinValue)]
        public void ATypeOutsideTheSlotsIsTheDeferredShadingSlot(int type)
        {
            Shader shader = Lit().shader;
            BuiltinShaderType outside = (BuiltinShaderType)type;
            GraphicsSettings.SetShaderMode(outside, BuiltinShaderMode.Disabled);
            GraphicsSettings.SetCustomShader(outside, shader);
            NAssert.AreEqual(BuiltinShaderMode.Disabled, GraphicsSettings.GetShaderMode(BuiltinShaderType.DeferredShading));
            NAssert.AreSame(shader, GraphicsSettings.GetCustomShader(BuiltinShaderType.DeferredShading));
            NAssert.AreEqual(BuiltinShaderMode.Disabled, GraphicsSettings.GetShaderMode(outside));
            NAssert.AreSame(shader, GraphicsSettings.GetCustomShader(outside));
            NAssert.AreEqual(BuiltinShaderMode.UseBuiltin, GraphicsSettings.GetShaderMode(BuiltinShaderType.DeferredReflections));
            NAssert.IsNull(GraphicsSettings.GetCustomShader(BuiltinShaderType.LegacyDeferredLighting));
        }
    }
}
