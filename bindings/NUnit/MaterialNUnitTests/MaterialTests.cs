using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.MaterialApi
{
    // Materials made from shader text on the host's headless device.
    public class MaterialFixture
    {
        // A colour, a texture and two floats; one pass and a shadow caster. The programs are
        // placeholders: properties, tags and queues do not need them to compile.
        protected const string PlaceholderPass = "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }";

        protected const string LitShader =
            "Shader \"Test/Lit\" { Properties { _Color (\"Color\", Color) = (1, 0.5, 0.25, 1) " +
            "_MainTex (\"Base\", 2D) = \"white\" {} _Glossiness (\"Gloss\", Float) = 0.5 _Other (\"Other\", Float) = 3 } " +
            "SubShader { Tags { \"RenderType\" = \"Opaque\" \"Queue\" = \"Geometry+1\" } " +
            "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } " +
            "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }";

        [TestFixtureSetUp]
        public void StartDevice()
        {
            NAssert.IsTrue(Engine.StartGraphics(16, 16), "the EGL surfaceless platform (Mesa llvmpipe) is required");
        }

        [TearDown]
        public void DestroyMaterials()
        {
            foreach (Material material in Object.FindObjectsOfType<Material>())
                Engine.DestroyImmediate(material.GetInstanceID());
            foreach (Texture2D texture in Object.FindObjectsOfType<Texture2D>())
                Engine.DestroyImmediate(texture.GetInstanceID());
        }

#pragma warning disable 618
        protected static Material Lit()
        {
            return new Material(LitShader);
        }
#pragma warning restore 618

        protected static string[] LoggedDuring(Action action)
        {
            return Engine.LoggedDuring(action);
        }
    }

    [TestFixture]
    public class MaterialTests : MaterialFixture
    {
        [Test]
        public void MaterialFromTextTakesTheShadersDefaultsNameAndQueue()
        {
            Material material = Lit();
            NAssert.AreEqual("Test/Lit", material.name);
            NAssert.AreEqual("Test/Lit", material.shader.name);
            NAssert.AreEqual(new Color(1f, 0.5f, 0.25f, 1f), material.color);
            NAssert.AreEqual(0.5f, material.GetFloat("_Glossiness"));
            NAssert.AreEqual(2001, material.renderQueue);
            material.renderQueue = 3000;
            NAssert.AreEqual(3000, material.renderQueue);
            NAssert.AreEqual(2, material.passCount);
        }

        [Test]
        public void VectorsAndColoursShareOneStore()
        {
            Material material = Lit();
            material.SetVector("_Tint", new Vector4(1, 2, 3, 4));
            NAssert.AreEqual(new Color(1, 2, 3, 4), material.GetColor("_Tint"));
            material.SetColor("_Color", new Color(0.1f, 0.2f, 0.3f, 0.4f));
            NAssert.AreEqual(new Vector4(0.1f, 0.2f, 0.3f, 0.4f), material.GetVector("_Color"));
        }

        // Integers are stored as floats; reading one back truncates toward zero.
        [TestCase(2.9f, 2)]
        [TestCase(-2.9f, -2)]
        [TestCase(7f, 7)]
        public void IntegersAreFloats(float stored, int read)
        {
            Material material = Lit();
            material.SetFloat("_Glossiness", stored);
            NAssert.AreEqual(read, material.GetInt("_Glossiness"));
            material.SetInt("_Other", read);
            NAssert.AreEqual((float)read, material.GetFloat("_Other"));
        }

        [Test]
        public void NameAndIdFormsReachTheSameProperty()
        {
            Material material = Lit();
            int id = Shader.PropertyToID("_Glossiness");
            NAssert.AreEqual(id, Shader.PropertyToID("_Glossiness"));
            NAssert.AreNotEqual(id, Shader.PropertyToID("_Other"));
            NAssert.AreEqual(-1, Shader.PropertyToID(null));
            NAssert.AreNotEqual(-1, Shader.PropertyToID(""));
            material.SetFloat(id, 0.25f);
            NAssert.AreEqual(0.25f, material.GetFloat("_Glossiness"));
            NAssert.IsTrue(material.HasProperty(id));
            NAssert.IsFalse(material.HasProperty("_Missing"));
        }

        [Test]
        public void OffsetAndScaleEachKeepTheOther()
        {
            Material material = Lit();
            material.SetTextureScale("_MainTex", new Vector2(2, 2));
            material.SetTextureOffset("_MainTex", new Vector2(0.5f, 0.25f));
            NAssert.AreEqual(new Vector2(2, 2), material.GetTextureScale("_MainTex"));
            material.mainTextureScale = new Vector2(3, 4);
            NAssert.AreEqual(new Vector2(0.5f, 0.25f), material.mainTextureOffset);
            NAssert.AreEqual(new Vector2(3, 4), material.mainTextureScale);
        }

        [Test]
        public void TexturesAndMatricesRoundTrip()
        {
            Material material = Lit();
            Texture2D texture = new Texture2D(4, 4);
            material.mainTexture = texture;
            NAssert.AreEqual(texture, material.mainTexture);
            Matrix4x4 matrix = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
            material.SetMatrix("_Placement", matrix);
            NAssert.AreEqual(matrix, material.GetMatrix("_Placement"));
        }

        // The main texture is the one named "_MainTex", whichever way it was set, on every
        // material (its id is looked up once for all of them).
        [Test]
        public void MainTextureIsTheTextureNamedMainTex()
        {
            Material first = Lit();
            Material second = Lit();
            Texture2D byName = new Texture2D(4, 4);
            Texture2D byProperty = new Texture2D(2, 2);
            first.SetTexture("_MainTex", byName);
            second.mainTexture = byProperty;
            NAssert.AreEqual(byName, first.mainTexture);
            NAssert.AreEqual(byProperty, second.GetTexture("_MainTex"));
            NAssert.AreEqual(byProperty, second.GetTexture(Shader.PropertyToID("_MainTex")));
            first.mainTexture = null;
            NAssert.IsNull(first.GetTexture("_MainTex"));
            NAssert.AreEqual(byProperty, second.mainTexture);
        }

        [Test]
        public void TagsAndOverrides()
        {
            Material material = Lit();
            NAssert.AreEqual("Opaque", material.GetTag("RenderType", false));
            NAssert.AreEqual("", material.GetTag("NoSuchTag", false));
            NAssert.AreEqual("fallback", material.GetTag("NoSuchTag", true, "fallback"));
            material.SetOverrideTag("RenderType", "Transparent");
            NAssert.AreEqual("Transparent", material.GetTag("RenderType", false));
        }

        // The second subshader alone carries "Extra": only a search past the active one finds it.
        [Test]
        public void TagSearchBeyondTheActiveSubShaderOnlyWhenAsked()
        {
#pragma warning disable 618
            Material material = new Material(
                "Shader \"Test/Tags\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } " + PlaceholderPass + " } " +
                "SubShader { Tags { \"Extra\" = \"Second\" } " + PlaceholderPass + " } }");
#pragma warning restore 618
            NAssert.AreEqual("Opaque", material.GetTag("RenderType", false));
            NAssert.AreEqual("", material.GetTag("Extra", false));
            NAssert.AreEqual("Second", material.GetTag("Extra", true));
        }

        [Test]
        public void FontsKeepTheMaterialTheyAreGiven()
        {
            Font font = new Font("Empty");
            NAssert.IsNull(font.material);
            Material material = Lit();
            font.material = material;
            NAssert.AreEqual(material, font.material);
            font.material = null;
            NAssert.IsNull(font.material);
            Engine.DestroyImmediate(font.GetInstanceID());
        }

        [Test]
        public void KeywordsByName()
        {
            Material material = Lit();
            material.EnableKeyword("KW_ONE");
            material.EnableKeyword("KW_TWO");
            material.DisableKeyword("KW_ONE");
            NAssert.IsFalse(material.IsKeywordEnabled("KW_ONE"));
            NAssert.IsTrue(material.IsKeywordEnabled("KW_TWO"));
            NAssert.AreEqual(new[] { "KW_TWO" }, material.shaderKeywords);
            material.shaderKeywords = new[] { "KW_A", "KW_B" };
            NAssert.IsTrue(material.IsKeywordEnabled("KW_B"));
            NAssert.IsFalse(material.IsKeywordEnabled("KW_TWO"));
        }

        [TestCase(-1)]
        [TestCase(2)]
        public void PassesOutsideTheShaderAreRefused(int pass)
        {
            Material material = Lit();
            bool result = true;
            string[] logged = LoggedDuring(() => result = material.SetPass(pass));
            NAssert.IsFalse(result);
            NAssert.AreEqual(new[] { string.Format("Trying to access pass {0}, but material 'Test/Lit' subshader (0) has only 2 valid passes.", pass) }, logged);
        }

        [Test]
        public void CopyingFromNullIsLoggedAndChangesNothing()
        {
            Material material = Lit();
            material.SetFloat("_Other", 9f);
            string[] logged = LoggedDuring(() => material.CopyPropertiesFromMaterial(null));
            NAssert.AreEqual(new[] { "Trying to copy properties from null material." }, logged);
            NAssert.AreEqual(9f, material.GetFloat("_Other"));

            Material source = Lit();
            source.SetFloat("_Other", 4f);
            material.CopyPropertiesFromMaterial(source);
            NAssert.AreEqual(4f, material.GetFloat("_Other"));
        }

        [Test]
        public void CopyConstructorTakesShaderAndValues()
        {
            Material source = Lit();
            source.SetFloat("_Other", 6f);
            Material copy = new Material(source);
            NAssert.AreEqual(source.shader, copy.shader);
            NAssert.AreEqual(6f, copy.GetFloat("_Other"));
            copy.SetFloat("_Other", 1f);
            NAssert.AreEqual(6f, source.GetFloat("_Other"));
            NAssert.Throws<NullReferenceException>(() => new Material((Material)null));
        }

        // t is clamped: 1.5 gives the end, -1 the start.
        [TestCase(0.5f, 2f)]
        [TestCase(1.5f, 3f)]
        [TestCase(-1f, 1f)]
        public void LerpBlendsBetweenTwoMaterials(float t, float expected)
        {
            Material start = Lit(), end = Lit(), blend = Lit();
            start.SetFloat("_Other", 1f);
            end.SetFloat("_Other", 3f);
            blend.Lerp(start, end, t);
            NAssert.AreEqual(expected, blend.GetFloat("_Other"));
        }

        // Broken shader text never crashes: a material comes back over a shader that runs nowhere
        // (the engine reports the parser's errors with the frame's shader-error step).
        [TestCase("")]
        [TestCase("Shader {")]
        [TestCase("Shader \"Broken\" { SubShader { Pass { ")]
        [TestCase("Shader \"Broken\" { Properties { _C (\"C\", Color) = (1, } }")]
        [TestCase("\u0001\u00ff}}}{{{\"\"\\")]
        public void MalformedShaderTextIsReportedNotFatal(string text)
        {
#pragma warning disable 618
            Material material = new Material(text);
#pragma warning restore 618
            NAssert.IsNotNull(material);
            NAssert.IsNotNull(material.shader);
            NAssert.IsFalse(material.shader.isSupported);
            bool set = true;
            LoggedDuring(() => set = material.SetPass(0));
            NAssert.IsFalse(set);
        }

        // The material's own buffer wins over the global one of that name; clearing it (null or a
        // released buffer) gives the global one back, and other materials keep the global one.
        [Test]
        public void AMaterialsOwnBufferWinsOverTheGlobalOne()
        {
            int id = Shader.PropertyToID("_OwnPoints");
            Material material = Lit(), other = Lit();
            ComputeBuffer global = new ComputeBuffer(4, 16), own = new ComputeBuffer(2, 8);
            try
            {
                Shader.SetGlobalBuffer("_OwnPoints", global);
                material.SetBuffer("_OwnPoints", own);
                NAssert.AreEqual(Engine.ComputeBufferDeviceID(own), Engine.MaterialComputeBuffer(material, id));
                NAssert.AreEqual(Engine.ComputeBufferDeviceID(global), Engine.MaterialComputeBuffer(other, id), "another material");
                material.SetBuffer("_OwnPoints", null);
                NAssert.AreEqual(Engine.ComputeBufferDeviceID(global), Engine.MaterialComputeBuffer(material, id), "null");
                material.SetBuffer("_OwnPoints", own);
                own.Release();
                material.SetBuffer("_OwnPoints", own);
                NAssert.AreEqual(Engine.ComputeBufferDeviceID(global), Engine.MaterialComputeBuffer(material, id), "released");
                Engine.DestroyImmediate(material.GetInstanceID());
                NAssert.Throws<NullReferenceException>(() => material.SetBuffer("_OwnPoints", global));
            }
            finally
            {
                Shader.SetGlobalBuffer("_OwnPoints", null);
                global.Release();
                own.Release();
            }
        }

        [Test]
        public void DestroyedMaterialRaisesNullReference()
        {
            Material material = Lit();
            Engine.DestroyImmediate(material.GetInstanceID());
            NAssert.Throws<NullReferenceException>(() => material.SetFloat("_Other", 1f));
            NAssert.Throws<NullReferenceException>(() => { Shader unused = material.shader; });
            NAssert.Throws<NullReferenceException>(() => material.shader = null);
        }

        // The shader is read through a quick path once it has its wrapper, and through the full
        // one before (its first read makes the wrapper) and after it is gone: each read names the
        // material's shader of the moment, as one wrapper, and a shader gone is never handed out.
        [Test]
        public void ShaderReadsFollowTheMaterialsShader()
        {
            Material material = Lit();
            Shader first = material.shader;
            NAssert.AreEqual("Test/Lit", first.name);
            NAssert.AreSame(first, material.shader);
#pragma warning disable 618
            Material other = new Material(LitShader.Replace("Test/Lit", "Test/Other"));
#pragma warning restore 618
            Shader second = other.shader;
            material.shader = second;
            NAssert.AreSame(second, material.shader);
            material.shader = first;
            NAssert.AreSame(first, material.shader);

            material.shader = second;
            Engine.DestroyImmediate(other.GetInstanceID());
            Engine.DestroyImmediate(second.GetInstanceID());
            // The default shader, which the host has none of: no wrapper of the one destroyed.
            Shader fallback = material.shader;
            NAssert.IsNull(fallback);
            NAssert.IsNull(material.shader);
        }
    }
}
