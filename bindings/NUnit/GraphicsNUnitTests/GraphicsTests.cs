using System;
using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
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

        RenderTexture NewTarget(int size = kSize)
        {
            RenderTexture target = Keep(new RenderTexture(size, size, 24));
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

        Color32[] ReadBack(int size = kSize)
        {
            Texture2D texture = Keep(new Texture2D(size, size, TextureFormat.ARGB32, false));
            texture.ReadPixels(new Rect(0, 0, size, size), 0, 0);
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

        // The mesh's matrix serves its draw only: GL drawing afterwards lands where its own vertices
        // say. An index past the submesh count draws the last submesh (the quad).
        [TestCase(1)]
        [TestCase(5)]
        public void DrawMeshNowPutsTheMatricesBackAndClampsTheSubmesh(int submesh)
        {
            NewTarget();
            Material material = NewMaterial("Test/VertexColor");
            Mesh mesh = ScriptMesh();
            GL.PushMatrix();
            GL.LoadOrtho();
            NAssert.IsTrue(material.SetPass(0));
            Graphics.DrawMeshNow(mesh, Matrix4x4.TRS(new Vector3(-0.6f, 0, 0), Quaternion.identity, Vector3.one), submesh);
            GL.Begin(GL.QUADS);
            GL.Color(new Color(1f, 0f, 0f, 1f));
            GL.Vertex3(0.4f, 0.4f, 0);
            GL.Vertex3(0.6f, 0.4f, 0);
            GL.Vertex3(0.6f, 0.6f, 0);
            GL.Vertex3(0.4f, 0.6f, 0);
            GL.End();
            GL.PopMatrix();
            Color32[] pixels = ReadBack();
            Color32 quad = pixels[49 * kSize + 11];
            NAssert.That(quad.r >= 253 && quad.g >= 253 && quad.b >= 253, "the moved quad: " + quad);
            Color32 lines = pixels[32 * kSize + 32];
            NAssert.That(lines.r >= 253 && lines.g <= 2 && lines.b <= 2, "the GL quad in the middle: " + lines);
        }

        // With no quality level that has soft vegetation, its pass is refused without a message,
        // and the pass drawn stays the one set before.
        [Test]
        public void SetPassRefusesQuietlyAPassTheQualityLevelCannotHave()
        {
            NewTarget();
            Material material = NewMaterial("Test/SoftVegetationPass");
            NAssert.AreEqual(2, material.passCount);
            material.color = Color.green;
            bool accepted = true;
            string[] logged = Engine.LoggedDuring(() => accepted = material.SetPass(1));
            NAssert.IsFalse(accepted);
            NAssert.AreEqual(new string[0], logged);
            NAssert.IsTrue(material.SetPass(0));
            GL.PushMatrix();
            GL.LoadOrtho();
            GL.Begin(GL.QUADS);
            GL.Color(Color.white);
            GL.Vertex3(0, 0, 0);
            GL.Vertex3(1, 0, 0);
            GL.Vertex3(1, 1, 0);
            GL.Vertex3(0, 1, 0);
            GL.End();
            GL.PopMatrix();
            NAssert.AreEqual(new Color32(0, 255, 0, 255), ReadBack()[kSize * 32 + 32]);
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
        public void DrawMeshNowAfterThePassesShaderWentAwayAsksForANewPass()
        {
            NewTarget();
            // A shader no other test uses: this one destroys it.
            Material material = NewMaterial("Test/GoesAway");
            Shader shader = material.shader;
            Mesh mesh = ScriptMesh();
            NAssert.IsTrue(material.SetPass(0));
            NAssert.AreEqual(new string[0], Engine.LoggedDuring(() => Graphics.DrawMeshNow(mesh, Matrix4x4.identity)));
            // The channels of the applied pass die with the shader's runtime form.
            Object.DestroyImmediate(shader);
            string[] logged = Engine.LoggedDuring(() => Graphics.DrawMeshNow(mesh, Matrix4x4.identity));
            NAssert.AreEqual(new[] { "DrawMesh requires material.SetPass before!" }, logged);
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
            // Outside the GUI the caller sets up GUI space.
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, kSize, kSize, 0);
            Graphics.DrawTexture(new Rect(4, 4, 24, 24), texture, material);
            Graphics.DrawTexture(new Rect(32, 36, 28, 24), texture, new Rect(0, 0, 1, 1), 1, 1, 1, 1, new Color(1f, 1f, 1f, 0.5f), material);
            GL.PopMatrix();
            Color32[] pixels = ReadBack();
            NAssert.AreEqual("", Engine.CompareWithGolden(pixels, kSize, kSize, "DrawTexture.png"));
            // The first texture's top-left quarter (green: the texture's upper rows) is at the top left.
            Color32 topLeft = pixels[(kSize - 8) * kSize + 8];
            NAssert.That(topLeft.g >= 253 && topLeft.r <= 2 && topLeft.b <= 2, topLeft.ToString());
        }

        [Test]
        public void DrawTextureOfNoTextureIsLoggedAndDrawsNothing()
        {
            NewTarget();
            Material material = NewMaterial("Test/GUITexture");
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, kSize, kSize, 0);
            string[] logged = Engine.LoggedDuring(() => Graphics.DrawTexture(new Rect(0, 0, kSize, kSize), null, material));
            GL.PopMatrix();
            NAssert.AreEqual(new[] { "DrawGUITexture: texture is null" }, logged);
            NAssert.AreEqual(new Color32(26, 26, 26, 255), ReadBack()[kSize * 32 + 32]);
        }

        // Inside a GUI repaint the texture lands where the GUI's group, clip scroll or matrix puts
        // it: each case draws the 32-pixel texture at (100, 100) from the top left.
        [TestCase("group")]
        [TestCase("scrolled clip")]
        [TestCase("scaled matrix")]
        public void DrawTextureInTheGUIFollowsItsPlacement(string placement)
        {
            const int size = 160;
            NewTarget(size);
            Material material = NewMaterial("Test/GUITexture");
            Texture2D texture = Quarters();
            Engine.EnsureGUI();
            typeof(Event).GetMethod("Internal_MakeMasterEventCurrent", BindingFlags.Static | BindingFlags.NonPublic)
                .Invoke(null, new object[] { 0 });
            GL.PushMatrix();
            Engine.BeginGUIPass((int)EventType.Repaint, 0f, 0f);
            try
            {
                switch (placement)
                {
                    case "group":
                        GUI.BeginGroup(new Rect(100, 100, 64, 64));
                        Graphics.DrawTexture(new Rect(0, 0, 32, 32), texture, material);
                        GUI.EndGroup();
                        break;
                    case "scrolled clip":
                        GUI.BeginClip(new Rect(80, 80, 80, 80), new Vector2(20, 20), Vector2.zero, false);
                        Graphics.DrawTexture(new Rect(0, 0, 32, 32), texture, material);
                        GUI.EndClip();
                        break;
                    case "scaled matrix":
                        GUI.matrix = Matrix4x4.Scale(new Vector3(2, 2, 1));
                        Graphics.DrawTexture(new Rect(50, 50, 16, 16), texture, material);
                        GUI.matrix = Matrix4x4.identity;
                        break;
                }
            }
            finally
            {
                Engine.EndGUIPass();
                GL.PopMatrix();
            }
            Color32[] pixels = ReadBack(size);
            Func<int, int, Color32> at = (x, y) => pixels[(size - 1 - y) * size + x];
            Color32 topLeft = at(104, 104), bottomRight = at(128, 128), before = at(20, 20), after = at(140, 140);
            NAssert.That(topLeft.g >= 253 && topLeft.r <= 2 && topLeft.b <= 2, "top-left quarter: " + topLeft);
            NAssert.That(bottomRight.b >= 253 && bottomRight.r <= 2 && bottomRight.g <= 2, "bottom-right quarter: " + bottomRight);
            NAssert.That(before.r <= 30 && before.g <= 30 && before.b <= 30, "before the texture: " + before);
            NAssert.That(after.r <= 30 && after.g <= 30 && after.b <= 30, "after the texture: " + after);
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
            // The depth buffer is checked before the colour ones.
            ArgumentException error = NAssert.Throws<ArgumentException>(() => Graphics.SetRenderTarget(new RenderBuffer(), new RenderBuffer()));
            NAssert.AreEqual("Graphics.SetRenderTarget called with bad depth RenderBuffer.", error.Message);
            RenderTexture live = NewCreatedTarget();
            error = NAssert.Throws<ArgumentException>(() => Graphics.SetRenderTarget(new RenderBuffer(), live.depthBuffer));
            NAssert.AreEqual("Graphics.SetRenderTarget called with bad color RenderBuffer.", error.Message);
        }

        // The display's buffers are the screen's: a script can draw into them again after
        // drawing into a texture.
        [Test]
        public void DisplayBuffersAreTheScreenBuffers()
        {
            RenderBuffer color = Display.main.colorBuffer;
            RenderBuffer depth = Display.main.depthBuffer;
            NAssert.AreNotEqual(IntPtr.Zero, color.GetNativeRenderBufferPtr());
            NAssert.AreNotEqual(IntPtr.Zero, depth.GetNativeRenderBufferPtr());
            NAssert.AreEqual(ScreenColorBuffer().GetNativeRenderBufferPtr(), color.GetNativeRenderBufferPtr());
            NAssert.AreEqual(ScreenDepthBuffer().GetNativeRenderBufferPtr(), depth.GetNativeRenderBufferPtr());
            NAssert.AreEqual(0, OwnerOf(color));
            NAssert.AreEqual(0, OwnerOf(depth));

            RenderTexture target = NewCreatedTarget();
            Graphics.SetRenderTarget(target);
            Graphics.SetRenderTarget(color, depth);
            NAssert.IsNull(RenderTexture.active, "the screen is the target again");
            NAssert.AreEqual(color.GetNativeRenderBufferPtr(), Graphics.activeColorBuffer.GetNativeRenderBufferPtr());
        }

        [Test]
        public void BlitMultiTapMovesTheTextureCoordinatesByTexels()
        {
            Texture2D source = Quarters();
            Material material = NewMaterial("Test/TwoPass");
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 0));
            // Two texels of four: the bottom left now shows the bottom right quarter (blue).
            RenderTexture.active = null;
            Graphics.BlitMultiTap(source, target, material, new Vector2(2, 0));
            NAssert.AreEqual(target, RenderTexture.active, "the destination becomes the target");
            Color32[] pixels = ReadBack();
            NAssert.AreEqual(new Color32(0, 0, 255, 255), pixels[8 * kSize + 8]);
            NAssert.AreEqual(new Color32(255, 255, 255, 255), pixels[(kSize - 8) * kSize + 8]);
            // Zero offsets: an unmoved copy.
            Graphics.BlitMultiTap(source, target, material, Vector2.zero);
            pixels = ReadBack();
            NAssert.AreEqual(new Color32(255, 0, 0, 255), pixels[8 * kSize + 8]);
            NAssert.AreEqual(new Color32(255, 255, 255, 255), pixels[(kSize - 8) * kSize + kSize - 8]);
        }

        [Test]
        public void BlitMultiTapChecksTheMaterialFirstThenTheOffsets()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 0));
            Material material = NewMaterial("Test/TwoPass");
            ArgumentException error = NAssert.Throws<ArgumentException>(() => Graphics.BlitMultiTap(Quarters(), target, material, null));
            NAssert.AreEqual("offsets is null", error.Message);
            error = NAssert.Throws<ArgumentException>(() => Graphics.BlitMultiTap(Quarters(), target, null, null));
            NAssert.AreEqual("material is null", error.Message);
        }

        RenderTexture NewCreatedTarget()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            target.Create();
            return target;
        }

        static RenderBuffer ScreenColorBuffer()
        {
            RenderTexture.active = null;
            return Graphics.activeColorBuffer;
        }

        static RenderBuffer ScreenDepthBuffer()
        {
            RenderTexture.active = null;
            return Graphics.activeDepthBuffer;
        }

        // Both colour buffers are bound at once: one clear reaches both textures.
        [Test]
        public void SeveralColorBuffersBecomeTheTargetTogether()
        {
            RenderTexture first = NewCreatedTarget(), second = NewCreatedTarget();
            Graphics.SetRenderTarget(new[] { first.colorBuffer, second.colorBuffer }, first.depthBuffer);
            NAssert.AreEqual(first, RenderTexture.active);
            GL.Clear(true, true, new Color(1f, 0f, 0f, 1f));
            RenderTexture.active = second;
            NAssert.AreEqual(new Color32(255, 0, 0, 255), ReadBack()[kSize * 32 + 32]);
        }

        [Test]
        public void BufferFormsRefuseBadBuffersWithTheEnginesTexts()
        {
            RenderTexture target = NewCreatedTarget();
            RenderBuffer color = target.colorBuffer, depth = target.depthBuffer;
            RenderBuffer screenColor = ScreenColorBuffer(), screenDepth = ScreenDepthBuffer();
            var cases = new[]
            {
                new { colors = (RenderBuffer[])null, depth = depth, message = "Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array." },
                new { colors = new RenderBuffer[0], depth = depth, message = "Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array." },
                new { colors = new[] { color }, depth = new RenderBuffer(), message = "Graphics.SetRenderTarget called with bad depth RenderBuffer." },
                new { colors = new[] { color, new RenderBuffer() }, depth = depth, message = "Graphics.SetRenderTarget called with bad color RenderBuffer." },
                new { colors = new[] { color, screenColor }, depth = depth,
                      message = "Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and from-Screen RenderBuffers." },
                new { colors = new[] { screenColor }, depth = depth,
                      message = "Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from RenderTexture" },
                new { colors = new[] { color }, depth = screenDepth,
                      message = "Graphics.SetRenderTarget called with depth RenderBuffer from screen and color RenderBuffer from RenderTexture" },
            };
            foreach (var c in cases)
            {
                ArgumentException error = NAssert.Throws<ArgumentException>(() => Graphics.SetRenderTarget(c.colors, c.depth), c.message);
                NAssert.AreEqual(c.message, error.Message);
            }
            // The one-buffer form checks the same way.
            ArgumentException single = NAssert.Throws<ArgumentException>(() => Graphics.SetRenderTarget(screenColor, depth));
            NAssert.AreEqual("Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from RenderTexture", single.Message);
            // The screen's own buffers are accepted together.
            Graphics.SetRenderTarget(new[] { screenColor }, screenDepth);
            NAssert.IsNull(RenderTexture.active);
        }

        // The screen's active buffers name the device's back-buffer surfaces: their actions can be
        // stored and they bind the screen again.
        [Test]
        public void TheScreensActiveBuffersAreOnesTheEngineAccepts()
        {
            RenderBuffer color = ScreenColorBuffer(), depth = ScreenDepthBuffer();
            NAssert.AreEqual(0, OwnerOf(color));
            NAssert.AreNotEqual(IntPtr.Zero, color.GetNativeRenderBufferPtr());
            color.loadAction = RenderBufferLoadAction.DontCare;
            NAssert.AreEqual(RenderBufferLoadAction.DontCare, color.loadAction);
            RenderTexture.active = NewCreatedTarget();
            Graphics.SetRenderTarget(color, depth);
            NAssert.IsNull(RenderTexture.active);
            NAssert.AreEqual(RenderBufferLoadAction.Load, color.loadAction, "taken by the change of target");
        }

        [Test]
        public void AnActionStoredOnASurfaceServesOneChangeOfTarget()
        {
            RenderTexture target = NewCreatedTarget();
            RenderBuffer color = target.colorBuffer, depth = target.depthBuffer;
            color.loadAction = RenderBufferLoadAction.DontCare;
            depth.storeAction = RenderBufferStoreAction.DontCare;
            Graphics.SetRenderTarget(color, depth, 0, CubemapFace.Unknown);
            NAssert.AreEqual(target, RenderTexture.active);
            NAssert.AreEqual(RenderBufferLoadAction.Load, color.loadAction);
            NAssert.AreEqual(RenderBufferStoreAction.Store, depth.storeAction);
            color.storeAction = RenderBufferStoreAction.DontCare;
            Graphics.SetRenderTarget(new[] { color }, depth);
            NAssert.AreEqual(RenderBufferStoreAction.Store, color.storeAction);
        }

        [Test]
        public void ASetupMovesTheColorActionsOffTheSurfacesAndKeepsTheDepthOnes()
        {
            RenderTexture first = NewCreatedTarget(), second = NewCreatedTarget();
            RenderBuffer[] colors = { first.colorBuffer, second.colorBuffer };
            colors[0].loadAction = RenderBufferLoadAction.DontCare;
            colors[1].storeAction = RenderBufferStoreAction.DontCare;
            RenderBuffer depth = first.depthBuffer;
            depth.loadAction = RenderBufferLoadAction.DontCare;
            depth.storeAction = RenderBufferStoreAction.DontCare;

            RenderTargetSetup setup = new RenderTargetSetup(colors, depth);
            NAssert.AreSame(colors, setup.colorBuffers);
            NAssert.AreEqual(new[] { RenderBufferLoadAction.DontCare, RenderBufferLoadAction.Load }, setup.colorLoadActions);
            NAssert.AreEqual(new[] { RenderBufferStoreAction.Store, RenderBufferStoreAction.DontCare }, setup.colorStoreActions);
            NAssert.AreEqual(RenderBufferLoadAction.DontCare, setup.depthLoadAction);
            NAssert.AreEqual(RenderBufferStoreAction.DontCare, setup.depthStoreAction);
            NAssert.AreEqual(0, setup.mipLevel);
            NAssert.AreEqual(CubemapFace.Unknown, setup.cubemapFace);
            foreach (RenderBuffer color in colors)
            {
                NAssert.AreEqual(RenderBufferLoadAction.Load, color.loadAction);
                NAssert.AreEqual(RenderBufferStoreAction.Store, color.storeAction);
            }
            NAssert.AreEqual(RenderBufferLoadAction.DontCare, depth.loadAction, "the depth surface keeps its actions");

            // The single-buffer forms wrap the buffer in a new array.
            RenderTargetSetup single = new RenderTargetSetup(first.colorBuffer, depth, 2, CubemapFace.NegativeY);
            NAssert.AreEqual(1, single.colorBuffers.Length);
            NAssert.AreEqual(2, single.mipLevel);
            NAssert.AreEqual(CubemapFace.NegativeY, single.cubemapFace);
            NAssert.AreEqual(-1, (int)new RenderTargetSetup(first.colorBuffer, depth, 1).cubemapFace);
            NAssert.Throws<NullReferenceException>(() => new RenderTargetSetup((RenderBuffer[])null, depth));

            // A setup binds both textures; the depth surface's own actions stay for the next change.
            Graphics.SetRenderTarget(setup);
            NAssert.AreEqual(first, RenderTexture.active);
            GL.Clear(true, true, new Color(0f, 1f, 0f, 1f));
            RenderTexture.active = second;
            NAssert.AreEqual(new Color32(0, 255, 0, 255), ReadBack()[kSize * 32 + 32]);
        }

        // (colour load, colour store, depth load, depth store, face, what fails: null accepted).
        [TestCase(0, 0, 0, 0, -1, null)]
        [TestCase(2, 1, 2, 1, 5, null)]
        [TestCase(1, 0, 0, 0, -1, "color")]
        [TestCase(0, 2, 0, 0, -1, "color")]
        [TestCase(0, 3, 0, 0, -1, "color")]
        [TestCase(0, 0, 1, 0, -1, "depth")]
        [TestCase(0, 0, 0, 2, -1, "depth")]
        [TestCase(0, 0, 0, 0, 6, "face")]
        [TestCase(0, 0, 0, 0, -2, "face")]
        public void SetupActionsAndFacesAreCheckedBeforeTheEngine(int colorLoad, int colorStore, int depthLoad, int depthStore, int face, string fails)
        {
            RenderTexture target = NewCreatedTarget();
            RenderTexture.active = null;
            RenderTargetSetup setup = new RenderTargetSetup(new[] { target.colorBuffer }, target.depthBuffer, 0, (CubemapFace)face,
                                                            new[] { (RenderBufferLoadAction)colorLoad }, new[] { (RenderBufferStoreAction)colorStore },
                                                            (RenderBufferLoadAction)depthLoad, (RenderBufferStoreAction)depthStore);
            if (fails == null)
            {
                Graphics.SetRenderTarget(setup);
                NAssert.AreEqual(target, RenderTexture.active);
                return;
            }
            ArgumentException error = NAssert.Throws<ArgumentException>(() => Graphics.SetRenderTarget(setup));
            StringAssert.Contains(fails, error.Message);
            NAssert.IsNull(RenderTexture.active, "nothing reached the engine");
        }

        // The named values are the engine's: a store action that lets the contents go is 1, and
        // SetRenderTarget takes it by name.
        [Test]
        public void TheDontCareStoreActionIsTheEnginesOneAndIsAccepted()
        {
            NAssert.AreEqual(0, (int)RenderBufferStoreAction.Store);
            NAssert.AreEqual(1, (int)RenderBufferStoreAction.DontCare);
            RenderTexture target = NewCreatedTarget();
            RenderTexture.active = null;
            Graphics.SetRenderTarget(new RenderTargetSetup(new[] { target.colorBuffer }, target.depthBuffer, 0, CubemapFace.Unknown,
                                                           new[] { RenderBufferLoadAction.DontCare }, new[] { RenderBufferStoreAction.DontCare },
                                                           RenderBufferLoadAction.DontCare, RenderBufferStoreAction.DontCare));
            NAssert.AreEqual(target, RenderTexture.active);
        }

        [Test]
        public void SetupArraysAreCheckedInOrder()
        {
            RenderTexture target = NewCreatedTarget();
            RenderBuffer[] one = { target.colorBuffer };
            RenderBufferLoadAction[] loads = { RenderBufferLoadAction.Load };
            RenderBufferStoreAction[] stores = { RenderBufferStoreAction.Store };
            RenderBuffer depth = target.depthBuffer;
            Func<RenderBuffer[], RenderBufferLoadAction[], RenderBufferStoreAction[], RenderTargetSetup> make =
                (c, l, s) => new RenderTargetSetup(c, depth, 0, CubemapFace.Unknown, l, s, RenderBufferLoadAction.Load, RenderBufferStoreAction.Store);
            NAssert.Throws<NullReferenceException>(() => Graphics.SetRenderTarget(make(null, loads, stores)));
            StringAssert.Contains("no color buffers", NAssert.Throws<ArgumentException>(() => Graphics.SetRenderTarget(make(new RenderBuffer[0], loads, stores))).Message);
            NAssert.Throws<NullReferenceException>(() => Graphics.SetRenderTarget(make(one, null, stores)));
            StringAssert.Contains("load actions", NAssert.Throws<ArgumentException>(() => Graphics.SetRenderTarget(make(one, new RenderBufferLoadAction[2], stores))).Message);
            NAssert.Throws<NullReferenceException>(() => Graphics.SetRenderTarget(make(one, loads, null)));
            StringAssert.Contains("store actions", NAssert.Throws<ArgumentException>(() => Graphics.SetRenderTarget(make(one, loads, new RenderBufferStoreAction[0]))).Message);
        }

        [Test]
        public void RandomWriteTargetsAsTheDeviceAllows()
        {
            Graphics.ClearRandomWriteTargets();
            RenderTexture texture = Keep(new RenderTexture(16, 16, 0));
            texture.enableRandomWrite = true;
            texture.Create();
            Graphics.SetRandomWriteTarget(1, texture);
            NAssert.IsTrue(Engine.HasRandomWriteTarget());
            Graphics.ClearRandomWriteTargets();
            NAssert.IsFalse(Engine.HasRandomWriteTarget());

            // The device has eight slots; one past them is reported and changes nothing.
            string[] logged = Engine.LoggedDuring(() => Graphics.SetRandomWriteTarget(8, texture));
            NAssert.AreEqual(new[] { "Random write target index out of bounds" }, logged);
            NAssert.IsFalse(Engine.HasRandomWriteTarget());

            ComputeBuffer buffer = new ComputeBuffer(4, 4);
            Graphics.SetRandomWriteTarget(0, buffer);
            NAssert.IsTrue(Engine.HasRandomWriteTarget());
            Graphics.ClearRandomWriteTargets();
            buffer.Release();
            NullReferenceException error = NAssert.Throws<NullReferenceException>(() => Graphics.SetRandomWriteTarget(0, buffer));
            NAssert.AreEqual("GetRef", error.Message);
            NAssert.IsFalse(Engine.HasRandomWriteTarget());
        }

        [Test]
        public void SetRenderTargetWithAFaceOfADestroyedTextureTargetsTheScreen()
        {
            RenderTexture target = NewCreatedTarget();
            Graphics.SetRenderTarget(target, 0, CubemapFace.Unknown);
            NAssert.AreEqual(target, RenderTexture.active);
            Object.DestroyImmediate(target);
            Graphics.SetRenderTarget(target, 0, CubemapFace.PositiveX);
            NAssert.IsNull(RenderTexture.active);
        }

        // Pixels of each quarter of the 64 x 64 read-back (left to right, then the other half)
        // that are nearly the colour. The vertex program places instances in clip space, which
        // a render texture may hold upside down: the quarters are counted, not their places.
        static int[] CountPerQuarter(Color32[] pixels, Color32 colour)
        {
            int[] counts = new int[4];
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    Color32 c = pixels[y * kSize + x];
                    if (Math.Abs(c.r - colour.r) <= 2 && Math.Abs(c.g - colour.g) <= 2 && Math.Abs(c.b - colour.b) <= 2)
                        ++counts[(y * 2 / kSize) * 2 + x * 2 / kSize];
                }
            return counts;
        }

        static int Sum(int[] counts)
        {
            return counts[0] + counts[1] + counts[2] + counts[3];
        }

        static int QuartersWith(int[] counts)
        {
            int quarters = 0;
            foreach (int count in counts)
                if (count > 0)
                    ++quarters;
            return quarters;
        }

        // A right triangle of legs 0.9 of a 32-pixel quarter: about 29 x 29 / 2 pixels.
        const int kTrianglePixelsAtLeast = 350, kTrianglePixelsAtMost = 500;

        [Test]
        public void DrawProceduralDrawsTheCountsWithTheCurrentPass()
        {
            NewTarget();
            Material material = NewMaterial("Test/Procedural");
            Color32 red = new Color32(255, 0, 0, 255), blue = new Color32(0, 0, 255, 255);
            material.color = new Color(1f, 0f, 0f, 1f);
            NAssert.IsTrue(material.SetPass(0));
            Graphics.DrawProcedural(MeshTopology.Triangles, 3);
            int[] reds = CountPerQuarter(ReadBack(), red);
            NAssert.AreEqual(1, QuartersWith(reds), "one instance: " + string.Join(",", reds));
            NAssert.That(Sum(reds), Is.InRange(kTrianglePixelsAtLeast, kTrianglePixelsAtMost));

            // Four instances: a triangle in every quarter, over the first.
            material.color = new Color(0f, 0f, 1f, 1f);
            NAssert.IsTrue(material.SetPass(0));
            Graphics.DrawProcedural(MeshTopology.Triangles, 3, 4);
            Color32[] pixels = ReadBack();
            int[] blues = CountPerQuarter(pixels, blue);
            NAssert.AreEqual(0, Sum(CountPerQuarter(pixels, red)));
            foreach (int count in blues)
                NAssert.That(count, Is.InRange(kTrianglePixelsAtLeast, kTrianglePixelsAtMost), string.Join(",", blues));
            NAssert.AreEqual(blues[0], blues[1]);
        }

        [Test]
        public void DrawProceduralIndirectReadsItsCountsFromTheBufferWhereTheDeviceCan()
        {
            NewTarget();
            Material material = NewMaterial("Test/Procedural");
            material.color = new Color(0f, 1f, 0f, 1f);
            // Two records: (3 vertices, 1 instance) and, 16 bytes on, (3 vertices, 2 instances).
            ComputeBuffer arguments = new ComputeBuffer(8, 4, ComputeBufferType.DrawIndirect);
            arguments.SetData(new[] { 3, 1, 0, 0, 3, 2, 0, 0 });
            NAssert.IsTrue(material.SetPass(0));
            string[] logged = Engine.LoggedDuring(() => Graphics.DrawProceduralIndirect(MeshTopology.Triangles, arguments, 16));
            arguments.Release();
            int[] greens = CountPerQuarter(ReadBack(), new Color32(0, 255, 0, 255));
            if (SystemInfo.supportsComputeShaders && SystemInfo.supportsInstancing)
            {
                NAssert.AreEqual(new string[0], logged);
                NAssert.AreEqual(2, QuartersWith(greens), string.Join(",", greens));
                NAssert.That(Sum(greens), Is.InRange(2 * kTrianglePixelsAtLeast, 2 * kTrianglePixelsAtMost));
            }
            else
            {
                NAssert.AreEqual(new[] { "Can't do indirect Graphics.DrawProcedural" }, logged);
                NAssert.AreEqual(0, Sum(greens));
            }
            string[] refused = Engine.LoggedDuring(() =>
            {
                Graphics.DrawProceduralIndirect(MeshTopology.Triangles, null);
                Graphics.DrawProceduralIndirect(MeshTopology.Triangles, arguments);
            });
            NAssert.AreEqual(new[] { "Graphics.DrawProceduralIndirect with null buffer", "Graphics.DrawProceduralIndirect with null buffer" }, refused);
        }
    }
}
