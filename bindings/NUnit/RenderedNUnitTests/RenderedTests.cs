using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.RenderedApi
{
    // Pictures made through the script API on the host's headless device (llvmpipe): immediate
    // GL quads, and a line and sprites drawn by a camera's render into a 64 x 64 render texture,
    // read back and compared with the PNGs in Goldens (tolerance 2 per channel).
    [TestFixture]
    public class RenderedTests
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
            // Newest first: the objects, then the targets their cameras render into.
            for (int i = m_Made.Count - 1; i >= 0; --i)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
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

        Color32[] ReadBack(RenderTexture target)
        {
            RenderTexture.active = target;
            Texture2D texture = Keep(new Texture2D(kSize, kSize, TextureFormat.ARGB32, false));
            texture.ReadPixels(new Rect(0, 0, kSize, kSize), 0, 0);
            texture.Apply();
            return texture.GetPixels32();
        }

        // An orthographic camera looking down +z at the origin, 10 units across, rendering into
        // a fresh target cleared to dark grey.
        Camera MakeCamera(out RenderTexture target)
        {
            target = Keep(new RenderTexture(kSize, kSize, 24));
            GameObject holder = Keep(new GameObject("camera"));
            holder.transform.position = new Vector3(0, 0, -10);
            Camera camera = holder.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 5;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.1f, 0.1f, 0.1f, 1f);
            camera.targetTexture = target;
            return camera;
        }

        void Compare(RenderTexture target, string golden)
        {
            Color32[] pixels = ReadBack(target);
            string result = Engine.CompareWithGolden(pixels, kSize, kSize, golden);
            if (result != "")
                Engine.WritePixelsPNG(pixels, kSize, kSize, System.IO.Path.Combine(System.IO.Path.GetTempPath(),
                                                                                "actual-" + System.Diagnostics.Process.GetCurrentProcess().Id + "-" + golden));  // for a look
            NAssert.AreEqual("", result);
        }

        // The device's capability probe sizes the video memory from the machine's: a quarter of
        // the physical memory rounded up to a power of two.
        [Test]
        public void GraphicsMemoryIsSizedFromTheMachinesMemory()
        {
            int machine = SystemInfo.systemMemorySize;
            NAssert.Greater(machine, 0);
            int pot = 1;
            while (pot < machine)
                pot <<= 1;
            NAssert.AreEqual(pot / 4, SystemInfo.graphicsMemorySize);
        }

        [Test]
        public void GLQuadsTakeTheirVertexColours()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            RenderTexture.active = target;
            GL.Clear(true, true, new Color(0.1f, 0.1f, 0.1f, 1f));
            Material material = NewMaterial("Test/VertexColor");
            GL.PushMatrix();
            GL.LoadOrtho();
            NAssert.IsTrue(material.SetPass(0));
            GL.Begin(GL.QUADS);
            // A quad shaded red to blue across, and a yellow square.
            GL.Color(Color.red);
            GL.Vertex3(0.1f, 0.1f, 0);
            GL.Color(Color.blue);
            GL.Vertex3(0.9f, 0.1f, 0);
            GL.Vertex3(0.9f, 0.4f, 0);
            GL.Color(Color.red);
            GL.Vertex3(0.1f, 0.4f, 0);
            GL.Color(Color.yellow);
            GL.Vertex3(0.3f, 0.55f, 0);
            GL.Vertex3(0.7f, 0.55f, 0);
            GL.Vertex3(0.7f, 0.9f, 0);
            GL.Vertex3(0.3f, 0.9f, 0);
            GL.End();
            GL.PopMatrix();
            Compare(target, "GLQuads.png");
        }

        // The camera's sky drawn over the active target from the camera's point of view; with no
        // sky material nothing is touched (neither the colour nor the camera's background).
        [Test]
        public void ClearWithSkyboxDrawsTheCamerasSkyAndNothingWithoutOne()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            GameObject holder = Keep(new GameObject("sky camera"));
            Camera camera = holder.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.Skybox;
            camera.backgroundColor = Color.red;
            Skybox sky = holder.AddComponent<Skybox>();
            Color32 grey = new Color32(26, 26, 26, 255);

            RenderTexture.active = target;
            GL.Clear(true, true, new Color(0.1f, 0.1f, 0.1f, 1f));
            GL.ClearWithSkybox(true, camera);
            GL.ClearWithSkybox(false, null);
            foreach (Color32 pixel in ReadBack(target))
                NAssert.AreEqual(grey, pixel, "no sky material: the target stays as it was");

            Material flat = NewMaterial("Test/FlatSky");
            flat.color = Color.green;
            sky.material = flat;
            RenderTexture.active = target;
            GL.ClearWithSkybox(true, camera);
            Color32[] pixels = ReadBack(target);
            foreach (int at in new[] { 0, kSize * kSize / 2 + kSize / 2, kSize * kSize - 1 })
                NAssert.AreEqual(new Color32(0, 255, 0, 255), pixels[at], "pixel " + at);
        }

        [Test]
        public void ACameraDrawsALineRendererLine()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            GameObject holder = Keep(new GameObject("line"));
            LineRenderer line = holder.AddComponent<LineRenderer>();
            line.sharedMaterial = NewMaterial("Test/VertexColor");
            line.useWorldSpace = true;
            line.SetVertexCount(3);
            line.SetPositions(new[] { new Vector3(-4, -3, 0), new Vector3(0, 3, 0), new Vector3(4, -3, 0) });
            line.SetWidth(0.8f, 0.4f);
            line.SetColors(Color.white, Color.red);
            camera.Render();
            Compare(target, "LineRendererLine.png");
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

        [Test]
        public void ACameraDrawsSprites()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            Texture2D quarters = Quarters();
            // The material carries the sprite's texture as well: the renderer's own "_MainTex"
            // travels in its per-renderer properties, which this device does not apply yet.
            Material material = NewMaterial("Sprites/Default");
            material.mainTexture = quarters;
            // One unit per texel: each sprite is 4 x 4 units.
            Sprite sprite = Keep(Sprite.Create(quarters, new Rect(0, 0, 4, 4), new Vector2(0.5f, 0.5f), 1));
            Vector3[] places = { new Vector3(-2.5f, 2.5f, 0), new Vector3(2.5f, 2.5f, 0), new Vector3(0, -2.5f, 0) };
            Color[] tints = { Color.white, new Color(1, 1, 1, 0.5f), new Color(1, 1, 0, 1) };
            for (int i = 0; i < places.Length; ++i)
            {
                GameObject holder = Keep(new GameObject("sprite " + i));
                holder.transform.position = places[i];
                SpriteRenderer renderer = holder.AddComponent<SpriteRenderer>();
                renderer.sharedMaterial = material;
                renderer.sprite = sprite;
                renderer.color = tints[i];
                renderer.flipX = i == 2;
            }
            camera.Render();
            Compare(target, "Sprites.png");
        }

        // Destroying a texture a camera has rendered into moves the camera back to the screen;
        // the camera list must survive the move while the texture's release walks it.
        [Test]
        public void DestroyingATargetARenderUsedSendsTheCameraBackToTheScreen()
        {
            RenderTexture target = new RenderTexture(kSize, kSize, 24);
            GameObject holder = Keep(new GameObject("camera"));
            Camera camera = holder.AddComponent<Camera>();
            camera.targetTexture = target;
            camera.Render();
            string[] logged = Engine.LoggedDuring(() => Object.DestroyImmediate(target));
            CollectionAssert.Contains(logged, "Releasing render texture that is set as Camera.targetTexture!");
            NAssert.IsNull(camera.targetTexture);
            CollectionAssert.Contains(Camera.allCameras, camera);
            camera.Render();
        }

        // A script render brings the renderers up to date first, and particle renderers take
        // their state from this frame's particle jobs: the render waits for them, also with a
        // camera that sees no particle system.
        [Test]
        public void AScriptRenderWaitsForTheParticleJobs()
        {
            Engine.StepTimeFrames(2, 0.02);
            GameObject emitter = Keep(new GameObject("particles"));
            emitter.transform.position = new Vector3(0, 0, -50);
            ParticleSystem system = emitter.AddComponent<ParticleSystem>();
            system.Play();
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            Engine.BeginParticleFrame();
            try
            {
                NAssert.IsTrue(Engine.ParticleJobsOutstanding());
                camera.Render();
                NAssert.IsFalse(Engine.ParticleJobsOutstanding(), "the render waited for the particle jobs");
            }
            finally
            {
                Engine.EndParticleFrame();
            }
        }

        // Two labels in Liberation Sans (the build's test fonts) drawn by the content's text
        // shader over the font's dynamic atlas: one from its upper left corner at half size, one
        // centred. The camera sees 4 units, 16 pixels each: a 16-pixel line is 1.6 units.
        [Test]
        public void ACameraDrawsATextMesh()
        {
            NAssert.IsTrue(Engine.UseTestFonts(), "the build's test font configuration");
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            camera.orthographicSize = 2;
            Font font = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 16));
            Keep(font.material);
            Keep(font.material.mainTexture);
            font.material.shader = Engine.LoadedShader("GUI/Text Shader");
            string[] texts = { "Derud", "Hi!" };
            Vector3[] places = { new Vector3(-1.9f, 1.9f, 0), new Vector3(0, -0.5f, 0) };
            TextAnchor[] anchors = { TextAnchor.UpperLeft, TextAnchor.MiddleCenter };
            float[] sizes = { 0.5f, 1f };
            Color[] colors = { Color.white, new Color(1f, 0.8f, 0.2f, 1f) };
            for (int i = 0; i < texts.Length; ++i)
            {
                GameObject holder = Keep(new GameObject("label " + i));
                holder.transform.position = places[i];
                MeshRenderer renderer = holder.AddComponent<MeshRenderer>();
                renderer.sharedMaterial = font.material;
                TextMesh text = holder.AddComponent<TextMesh>();
                text.font = font;
                text.anchor = anchors[i];
                text.characterSize = sizes[i];
                text.color = colors[i];
                text.text = texts[i];
            }
            camera.Render();
            Compare(target, "TextMesh.png");
        }

        [Test]
        public void GLTriangleStripsTakeTheirVertexColours()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            RenderTexture.active = target;
            GL.Clear(true, true, new Color(0.1f, 0.1f, 0.1f, 1f));
            Material material = NewMaterial("Test/VertexColor");
            GL.PushMatrix();
            GL.LoadOrtho();
            NAssert.IsTrue(material.SetPass(0));
            // A band of four triangles from green to blue along the bottom, then a second strip
            // (a new Begin) of two triangles, white to red, above it.
            GL.Begin(GL.TRIANGLE_STRIP);
            GL.Color(Color.green);
            GL.Vertex3(0.1f, 0.1f, 0);
            GL.Vertex3(0.1f, 0.4f, 0);
            GL.Color(Color.cyan);
            GL.Vertex3(0.5f, 0.15f, 0);
            GL.Vertex3(0.5f, 0.35f, 0);
            GL.Color(Color.blue);
            GL.Vertex3(0.9f, 0.1f, 0);
            GL.Vertex3(0.9f, 0.4f, 0);
            GL.End();
            GL.Begin(GL.TRIANGLE_STRIP);
            GL.Color(Color.white);
            GL.Vertex3(0.2f, 0.6f, 0);
            GL.Vertex3(0.2f, 0.9f, 0);
            GL.Color(Color.red);
            GL.Vertex3(0.8f, 0.6f, 0);
            GL.Vertex3(0.8f, 0.8f, 0);
            GL.End();
            GL.PopMatrix();
            Compare(target, "GLTriangleStrips.png");
        }

        // A camera clearing its target texture to grey and drawing a queued square, with a
        // command buffer at the event after the opaque objects that draws a second, overlapping
        // square in other colours: the buffer's square lies over the queued one.
        [Test]
        public void ACameraRendersItsTargetWithACommandBufferAtAnEvent()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            camera.backgroundColor = new Color(0.3f, 0.3f, 0.3f, 1f);
            Material material = NewMaterial("Test/VertexColor");
            Mesh square = Keep(new Mesh());
            square.vertices = new[] { new Vector3(-2, -2, 0), new Vector3(-2, 2, 0), new Vector3(2, 2, 0), new Vector3(2, -2, 0) };
            square.colors = new[] { Color.red, Color.yellow, Color.yellow, Color.red };
            square.triangles = new[] { 0, 1, 2, 0, 2, 3 };
            Mesh other = Keep(new Mesh());
            other.vertices = square.vertices;
            other.colors = new[] { Color.blue, Color.blue, Color.cyan, Color.cyan };
            other.triangles = square.triangles;
            Graphics.DrawMesh(square, Matrix4x4.TRS(new Vector3(-1.5f, -1, 0), Quaternion.identity, Vector3.one), material, 0, camera);
            CommandBuffer buffer = new CommandBuffer();
            try
            {
                buffer.DrawMesh(other, Matrix4x4.TRS(new Vector3(1.5f, 1, 0), Quaternion.identity, Vector3.one), material);
                camera.AddCommandBuffer(CameraEvent.AfterForwardOpaque, buffer);
                camera.Render();
                camera.RemoveCommandBuffer(CameraEvent.AfterForwardOpaque, buffer);
            }
            finally
            {
                buffer.Release();
            }
            Compare(target, "CameraCommandBuffer.png");
        }
    }
}
