using System;
using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.GraphicsApi
{
    // Drawing at once on the host's headless device (llvmpipe), read back from a 64 x 64 render
    // texture and compared with the PNGs in Goldens (tolerance 2 per channel).
    [TestFixture]
    public class GraphicsTests
    {
        const int kSize = 64;
        readonly List<Object> m_Made = new List<Object>();

        [TestFixtureSetUp]
        public void StartDevice()
        {
            NAssert.IsTrue(Engine.StartGraphics(kSize, kSize), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            NAssert.AreEqual("", Engine.LoadShaders("Shaders"));
        }

        [TearDown]
        public void DestroyMade()
        {
            RenderTexture.active = null;
            foreach (Object made in m_Made)
            {
                if (made != null)
                    Object.DestroyImmediate(made);
            }
            m_Made.Clear();
        }

        T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        Material NewMaterial(string shader)
        {
            Shader found = Engine.LoadedShader(shader);
            NAssert.IsNotNull(found, shader);
            return Keep(new Material(found));
        }

        RenderTexture NewTarget()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            RenderTexture.active = target;
            GL.Clear(true, true, new Color(0.1f, 0.1f, 0.1f, 1f));
            return target;
        }

        // A 4 x 4 texture of four coloured quarters, point-sampled.
        Texture2D Quarters()
        {
            Texture2D texture = Keep(new Texture2D(4, 4, TextureFormat.ARGB32, false));
            texture.filterMode = FilterMode.Point;
            texture.wrapMode = TextureWrapMode.Clamp;
            Color32[] pixels = new Color32[16];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    pixels[y * 4 + x] = x < 2 ? (y < 2 ? new Color32(255, 0, 0, 255) : new Color32(0, 255, 0, 255))
                                              : (y < 2 ? new Color32(0, 0, 255, 255) : new Color32(255, 255, 255, 255));
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        Color32[] ReadBack()
        {
            Texture2D texture = Keep(new Texture2D(kSize, kSize, TextureFormat.ARGB32, false));
            texture.ReadPixels(new Rect(0, 0, kSize, kSize), 0, 0);
            texture.Apply();
            return texture.GetPixels32();
        }

        // A triangle of red, green and blue corners and a white quad, made from script.
        Mesh ScriptMesh()
        {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new[]
            {
                new Vector3(0.1f, 0.1f, 0), new Vector3(0.6f, 0.1f, 0), new Vector3(0.1f, 0.6f, 0),
                new Vector3(0.65f, 0.65f, 0), new Vector3(0.9f, 0.65f, 0), new Vector3(0.9f, 0.9f, 0), new Vector3(0.65f, 0.9f, 0),
            };
            mesh.colors32 = new[]
            {
                new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255), new Color32(0, 0, 255, 255),
                new Color32(255, 255, 255, 255), new Color32(255, 255, 255, 255), new Color32(255, 255, 255, 255), new Color32(255, 255, 255, 255),
            };
            mesh.subMeshCount = 2;
            mesh.SetTriangles(new[] { 0, 1, 2 }, 0);
            mesh.SetTriangles(new[] { 3, 4, 5, 3, 5, 6 }, 1);
            return mesh;
        }

        [Test]
        public void DrawMeshNowDrawsAScriptBuiltMeshWithTheCurrentPass()
        {
            NewTarget();
            Material material = NewMaterial("Test/VertexColor");
            Mesh mesh = ScriptMesh();
            GL.PushMatrix();
            GL.LoadOrtho();
            NAssert.IsTrue(material.SetPass(0));
            Graphics.DrawMeshNow(mesh, Matrix4x4.identity);
            // The matrix form honours its submesh: only the quad, moved left.
            material.color = new Color(1f, 1f, 0f, 1f);
            NAssert.IsTrue(material.SetPass(0));
            Graphics.DrawMeshNow(mesh, Matrix4x4.TRS(new Vector3(-0.6f, 0, 0), Quaternion.identity, Vector3.one), 1);
            GL.PopMatrix();
            NAssert.AreEqual("", Engine.CompareWithGolden(ReadBack(), kSize, kSize, "DrawMeshNow.png"));
        }

        [Test]
        public void DrawMeshNowWithoutAPassIsLoggedAndDrawsNothing()
        {
            NewTarget();
            Engine.ForgetCurrentPass();
            Mesh mesh = ScriptMesh();
            string[] logged = Engine.LoggedDuring(() => Graphics.DrawMeshNow(mesh, Vector3.zero, Quaternion.identity));
            NAssert.AreEqual(new[] { "DrawMesh requires material.SetPass before!" }, logged);
            Color32 corner = ReadBack()[kSize * 16 + 16];
            NAssert.AreEqual(new Color32(26, 26, 26, 255), corner);
        }

        [Test]
        public void BlitRunsEveryPassOfTheMaterialInOrder()
        {
            Texture2D source = Quarters();
            Material material = NewMaterial("Test/TwoPass");
            material.color = new Color(0.5f, 0.5f, 0.5f, 1f);
            material.SetColor("_Tint", new Color(0f, 0.25f, 0f, 0f));
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 0));
            Graphics.Blit(source, target, material);
            NAssert.AreEqual(target, RenderTexture.active, "the destination becomes the target");
            Color32[] pixels = ReadBack();
            NAssert.AreEqual("", Engine.CompareWithGolden(pixels, kSize, kSize, "BlitTwoPass.png"));
            // Bottom left: red halved, then a quarter of green added.
            Color32 red = pixels[8 * kSize + 8];
            NAssert.That(Math.Abs(red.r - 128) <= 2 && Math.Abs(red.g - 64) <= 2 && red.b <= 2, red.ToString());

            // One pass only: the second alone draws the tint over what is there.
            Graphics.Blit(source, target, material, 1);
            Color32 again = ReadBack()[8 * kSize + 8];
            NAssert.That(Math.Abs(again.g - 128) <= 2, again.ToString());
        }

        [Test]
        public void BlitWithoutADestinationDrawsIntoTheCurrentTarget()
        {
            RenderTexture current = NewTarget();
            Material material = NewMaterial("Test/TwoPass");
            Graphics.Blit(Quarters(), material, 0);
            NAssert.AreEqual(current, RenderTexture.active);
            NAssert.AreEqual(new Color32(255, 255, 255, 255), ReadBack()[(kSize - 4) * kSize + kSize - 4]);
        }

        [Test]
        public void BlitRefusesANullOrDestroyedMaterial()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 0));
            ArgumentException error = NAssert.Throws<ArgumentException>(() => Graphics.Blit(Quarters(), target, null));
            NAssert.AreEqual("material is null", error.Message);
            Material doomed = NewMaterial("Test/TwoPass");
            Object.DestroyImmediate(doomed);
            error = NAssert.Throws<ArgumentException>(() => Graphics.Blit(Quarters(), doomed, 0));
            NAssert.AreEqual("material is null", error.Message);
        }

        // GUI space: origin top left. The neutral tint (128) doubled by the shader gives the
        // texture's own colours; the second draw keeps 8-pixel borders of a stretched texture.
        [Test]
        public void DrawTextureDrawsInGUISpaceWithTheNeutralTint()
        {
            NewTarget();
            Material material = NewMaterial("Test/GUITexture");
            Texture2D texture = Quarters();
            Graphics.DrawTexture(new Rect(4, 4, 24, 24), texture, material);
            Graphics.DrawTexture(new Rect(32, 36, 28, 24), texture, new Rect(0, 0, 1, 1), 1, 1, 1, 1, new Color(1f, 1f, 1f, 0.5f), material);
            Color32[] pixels = ReadBack();
            NAssert.AreEqual("", Engine.CompareWithGolden(pixels, kSize, kSize, "DrawTexture.png"));
            // The first texture's top-left quarter (green: the texture's upper rows) is at the top left.
            Color32 topLeft = pixels[(kSize - 8) * kSize + 8];
            NAssert.That(topLeft.g >= 253 && topLeft.r <= 2 && topLeft.b <= 2, topLeft.ToString());
        }

        // The render texture a buffer belongs to (0 for the screen), a field the engine reads.
        static int OwnerOf(RenderBuffer buffer)
        {
            return (int)typeof(RenderBuffer).GetField("m_RenderTextureInstanceID", BindingFlags.Instance | BindingFlags.NonPublic)
                .GetValue(buffer);
        }

        [Test]
        public void RenderTargetsFromScript()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            target.Create();
            Graphics.SetRenderTarget(target);
            NAssert.AreEqual(target, RenderTexture.active);
            NAssert.AreEqual(target.GetInstanceID(), OwnerOf(Graphics.activeColorBuffer));
            Object.DestroyImmediate(target);
            Graphics.SetRenderTarget(target);
            NAssert.IsNull(RenderTexture.active, "a destroyed texture makes the screen the target");
            NAssert.AreEqual(0, OwnerOf(Graphics.activeColorBuffer));
            ArgumentException error = NAssert.Throws<ArgumentException>(() => Graphics.SetRenderTarget(new RenderBuffer(), new RenderBuffer()));
            NAssert.AreEqual("Graphics.SetRenderTarget called with bad color RenderBuffer.", error.Message);
        }
    }
}
