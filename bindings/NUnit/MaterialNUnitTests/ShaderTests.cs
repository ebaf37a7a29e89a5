using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Text.RegularExpressions;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.MaterialApi
{
    [TestFixture]
    public class ShaderTests : MaterialFixture
    {
        [Test]
        public void GlobalKeywordsByName()
        {
            NAssert.IsFalse(Shader.IsKeywordEnabled("GLOBAL_TEST_KW"));
            Shader.EnableKeyword("GLOBAL_TEST_KW");
            NAssert.IsTrue(Shader.IsKeywordEnabled("GLOBAL_TEST_KW"));
            Shader.DisableKeyword("GLOBAL_TEST_KW");
            NAssert.IsFalse(Shader.IsKeywordEnabled("GLOBAL_TEST_KW"));
        }

        [Test]
        public void LevelsOfDetail()
        {
            int before = Shader.globalMaximumLOD;
            Shader.globalMaximumLOD = 300;
            NAssert.AreEqual(300, Shader.globalMaximumLOD);
            Shader.globalMaximumLOD = before;
            Shader shader = Lit().shader;
            shader.maximumLOD = 200;
            NAssert.AreEqual(200, shader.maximumLOD);
            NAssert.AreEqual(2001, shader.renderQueue);
        }

        // The texture argument of a compute shader is an engine object like the shader itself: null
        // or destroyed raises.
        [Test]
        public void ComputeShaderTextureMustBeALiveTexture()
        {
            ComputeShader compute = Engine.CreateComputeShader();
            Texture2D texture = new Texture2D(4, 4);
            try
            {
                compute.SetTexture(0, "_Source", texture);
                NAssert.Throws<System.NullReferenceException>(() => compute.SetTexture(0, "_Source", null), "null");
                Engine.DestroyImmediate(texture.GetInstanceID());
                NAssert.Throws<System.NullReferenceException>(() => compute.SetTexture(0, "_Source", texture), "destroyed");
            }
            finally
            {
                Engine.DestroyImmediate(texture.GetInstanceID());
                Engine.DestroyImmediate(compute.GetInstanceID());
            }
        }

        [Test]
        public void FindWithoutTheShaderAnswersNull()
        {
            NAssert.IsNull(Shader.Find("No/Such/Shader"));
            NAssert.IsNull(Shader.FindBuiltin("No/Such/Shader"));
        }

        [Test]
        public void GlobalVectorsAndColoursShareOneStoreAndIntegersAreFloats()
        {
            int vectorID = Shader.PropertyToID("_GlobalV"), colourID = Shader.PropertyToID("_GlobalC");
            Shader.SetGlobalVector("_GlobalV", new Vector4(1, 2, 3, 4));
            Shader.SetGlobalColor(colourID, new Color(1, 2, 3, 4));
            Vector4 fromVector, fromColour;
            NAssert.IsTrue(Engine.GlobalShaderVector(vectorID, out fromVector));
            NAssert.IsTrue(Engine.GlobalShaderVector(colourID, out fromColour));
            NAssert.AreEqual(new Vector4(1, 2, 3, 4), fromVector);
            NAssert.AreEqual(fromVector, fromColour);
            Shader.SetGlobalInt("_GlobalI", 3);
            NAssert.AreEqual(3.0f, Engine.GlobalShaderFloat(Shader.PropertyToID("_GlobalI")));
            Shader.SetGlobalFloat(Shader.PropertyToID("_GlobalF"), 0.5f);
            NAssert.AreEqual(0.5f, Engine.GlobalShaderFloat(Shader.PropertyToID("_GlobalF")));
        }

        [Test]
        public void AGlobalBufferReachesTheMaterialsThatReadItUntilItIsCleared()
        {
            int id = Shader.PropertyToID("_GlobalPoints");
            Material material = Lit();
            ComputeBuffer first = new ComputeBuffer(4, 16), second = new ComputeBuffer(2, 8);
            try
            {
                NAssert.AreEqual(0, Engine.MaterialComputeBuffer(material, id), "nothing before the call");
                Shader.SetGlobalBuffer("_GlobalPoints", first);
                NAssert.AreNotEqual(0, Engine.ComputeBufferDeviceID(first));
                NAssert.AreEqual(Engine.ComputeBufferDeviceID(first), Engine.MaterialComputeBuffer(material, id));
                Shader.SetGlobalBuffer("_GlobalPoints", second);
                NAssert.AreEqual(Engine.ComputeBufferDeviceID(second), Engine.MaterialComputeBuffer(material, id), "the later buffer replaces it");
                NAssert.AreEqual(0, Engine.MaterialComputeBuffer(material, Shader.PropertyToID("_OtherPoints")), "other names stay empty");
                second.Release();
                Shader.SetGlobalBuffer("_GlobalPoints", second);
                NAssert.AreEqual(0, Engine.MaterialComputeBuffer(material, id), "a released buffer stores none");
                Shader.SetGlobalBuffer("_GlobalPoints", first);
                Shader.SetGlobalBuffer("_GlobalPoints", null);
                NAssert.AreEqual(0, Engine.MaterialComputeBuffer(material, id), "null stores none");
            }
            finally
            {
                first.Release();
                second.Release();
            }
        }

        [Test]
        public void GlobalSettersTakeEveryKindWithoutAMessage()
        {
            string[] logged = LoggedDuring(() =>
            {
                Shader.SetGlobalMatrix("_GlobalM", Matrix4x4.identity);
                Shader.SetGlobalTexture("_GlobalT", new Texture2D(2, 2));
                Shader.SetGlobalTexture("_GlobalT", null);
            });
            NAssert.AreEqual(0, logged.Length);
        }

        // The placeholder programs fail to build and say so; the warm-up itself prints one
        // summary line to the console.
        [Test]
        public void WarmingAllShadersPrintsOneSummary()
        {
            Lit();
            Engine.LoggedDuring(() => Shader.WarmupAllShaders());
            string console = Engine.LoggedConsoleText();
            var summaries = Regex.Matches(console, @"Shader warmup: [1-9][0-9]* shaders [0-9]+ combinations [0-9]+\.[0-9]{3}s");
            NAssert.AreEqual(1, summaries.Count, console);
        }

#pragma warning disable 618
        // The two fixed-function leftovers store nothing.
        [Test]
        public void ObsoleteGlobalsChangeNothing()
        {
            int id = Shader.PropertyToID("_TexGenTarget");
            Shader.SetGlobalTexGenMode("_TexGenTarget", TexGenMode.SphereMap);
            Shader.SetGlobalTextureMatrixName("_TexGenTarget", "_Matrix");
            Vector4 unused;
            NAssert.IsFalse(Engine.GlobalShaderVector(id, out unused));
            NAssert.IsNaN(Engine.GlobalShaderFloat(id));
        }
#pragma warning restore 618

        // Members that the engine answers under their own internal-call names, whatever the
        // script side does around them.
        [TestCase(typeof(Material), "get_shader", new Type[0])]
        [TestCase(typeof(Material), "set_shader", new[] { typeof(Shader) })]
        [TestCase(typeof(Shader), "SetGlobalTexGenMode", new[] { typeof(string), typeof(TexGenMode) })]
        [TestCase(typeof(Shader), "SetGlobalTextureMatrixName", new[] { typeof(string), typeof(string) })]
        public void BoundUnderTheirOwnNames(Type type, string name, Type[] parameters)
        {
            MethodInfo method = type.GetMethod(name, BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static, null, parameters, null);
            NAssert.IsNotNull(method, type.Name + "." + name);
            NAssert.AreNotEqual((MethodImplAttributes)0, method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall,
                                type.Name + "." + name + " is an internal call");
        }
    }
}
