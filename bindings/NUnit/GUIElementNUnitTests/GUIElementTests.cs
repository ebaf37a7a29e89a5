using System;
using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.GUIElementApi
{
    // Records the mouse messages it receives as "<object>:<message>".
    public class GUIMouseProbe : RezuZarozuzer
    {
        public static readonly List<string> journal = new List<string>();

        void OnMouseDown() { journal.Add(name + ":Down"); }
        void OnMouseUp() { journal.Add(name + ":Up"); }
        void OnMouseUpAsButton() { journal.Add(name + ":Click"); }
        void OnMouseEnter() { journal.Add(name + ":Enter"); }
        void OnMouseOver() { journal.Add(name + ":Over"); }
        void OnMouseExit() { journal.Add(name + ":Exit"); }
    }

    // GUI textures on a camera's GUI layer over the headless device: their values, their hit
    // tests and the mouse messages they receive through the layer.
    [TestFixture]
    public class GUIElementTests
    {
        const int Width = 1024;
        const int Height = 768;
        readonly List<Object> m_Made = new List<Object>();

        [TestFixtureSetUp]
        public void StartDevice()
        {
            NAssert.IsTrue(Engine.StartGraphics(Width, Height), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            Engine.SetScreenSize(Width, Height);
        }

        [TearDown]
        public void DestroyMade()
        {
            foreach (Object made in m_Made)
            {
                if (made != null)
                    Object.DestroyImmediate(made);
            }
            m_Made.Clear();
            GUIMouseProbe.journal.Clear();
        }

        GameObject MakeObject(string name)
        {
            GameObject gameObject = new GameObject(name);
            m_Made.Add(gameObject);
            return gameObject;
        }

        Camera MakeCamera()
        {
            GameObject gameObject = MakeObject("Camera");
            Camera camera = gameObject.AddComponent<Camera>();
            gameObject.AddComponent<GUILayer>();
            return camera;
        }

        // A texture whose screen box is exactly its pixel inset: at the origin, scale zero.
        GUITexture MakeTexture(string name, Rect inset, float depth)
        {
            GameObject gameObject = MakeObject(name);
            gameObject.transform.position = new Vector3(0, 0, depth);
            gameObject.transform.localScale = Vector3.zero;
            GUITexture texture = gameObject.AddComponent<GUITexture>();
            texture.pixelInset = inset;
            gameObject.AddComponent<GUIMouseProbe>();
            return texture;
        }

        [Test]
        public void TextureValues()
        {
            GUITexture gui = MakeTexture("t", new Rect(10, 20, 30, 40), 0);
            NAssert.AreEqual(new Rect(10, 20, 30, 40), gui.pixelInset);
            NAssert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 0.5f), gui.color);
            gui.color = Color.red;
            NAssert.AreEqual(Color.red, gui.color);
            NAssert.IsNull(gui.texture);
            Texture2D image = new Texture2D(4, 4);
            m_Made.Add(image);
            gui.texture = image;
            NAssert.AreEqual(image, gui.texture);

            RectOffset border = gui.border;
            NAssert.AreEqual(new[] { 0, 0, 0, 0 }, new[] { border.left, border.right, border.top, border.bottom });
            gui.border = new RectOffset(1, 2, 3, 4);
            border = gui.border;
            NAssert.AreEqual(new[] { 1, 2, 3, 4 }, new[] { border.left, border.right, border.top, border.bottom });
            // A copy: changing it leaves the texture's borders.
            border.left = 99;
            NAssert.AreEqual(1, gui.border.left);
            NullReferenceException error = NAssert.Throws<NullReferenceException>(() => gui.border = null);
            NAssert.AreEqual("GetRef", error.Message);
        }

        [Test]
        public void HitTestIncludesTheLeftAndBottomEdgesOnly()
        {
            GUITexture gui = MakeTexture("t", new Rect(100, 200, 50, 40), 0);
            Camera camera = MakeCamera();
            var rows = new[]
            {
                new { x = 100.0f, y = 200.0f, hit = true },
                new { x = 149.9f, y = 239.9f, hit = true },
                new { x = 150.0f, y = 220.0f, hit = false },
                new { x = 120.0f, y = 240.0f, hit = false },
                new { x = 99.9f, y = 220.0f, hit = false },
            };
            foreach (var row in rows)
            {
                NAssert.AreEqual(row.hit, gui.HitTest(new Vector3(row.x, row.y, 0), camera), row.ToString());
                NAssert.AreEqual(row.hit, gui.HitTest(new Vector3(row.x, row.y, 0)), "the window: " + row);
            }
            NAssert.AreEqual(new Rect(100, 200, 50, 40), gui.GetScreenRect(camera));
            NAssert.AreEqual(new Rect(100, 200, 50, 40), gui.GetScreenRect());
            Object.DestroyImmediate(gui);
            NAssert.Throws<NullReferenceException>(() => gui.HitTest(Vector3.zero));
        }

        [Test]
        public void LayerFindsTheTopmostElementAfterARender()
        {
            Camera camera = MakeCamera();
            GUITexture back = MakeTexture("back", new Rect(0, 0, 200, 200), 1);
            GUITexture front = MakeTexture("front", new Rect(100, 100, 200, 200), 2);
            camera.Render();
            GUILayer layer = camera.GetComponent<GUILayer>();
            NAssert.AreEqual(front, layer.HitTest(new Vector3(150, 150, 0)), "the greater depth wins");
            NAssert.AreEqual(back, layer.HitTest(new Vector3(50, 50, 0)));
            NAssert.IsNull(layer.HitTest(new Vector3(500, 500, 0)));
            NAssert.IsNull(layer.HitTest(new Vector3(-5, 50, 0)), "outside the viewport");
        }

        static void Frame(float x, float y, bool? button = null)
        {
            Engine.SetMousePosition(x, y);
            if (button.HasValue)
                Engine.SetKey((int)KeyCode.Mouse0, button.Value);
            typeof(Camera).Assembly.GetType("VuzerAroved.SendMouseEvents").GetMethod("DoSendMouseEvents", BindingFlags.Static | BindingFlags.NonPublic)
                .Invoke(null, new object[] { 1 });
            Engine.EndInputFrame();
        }

        [Test]
        public void MouseMessagesReachTheElementUnderThePointer()
        {
            Camera camera = MakeCamera();
            MakeTexture("button", new Rect(100, 100, 100, 100), 1);
            camera.Render();
            Engine.SetKey((int)KeyCode.Mouse0, false);
            Frame(-1, -1);
            GUIMouseProbe.journal.Clear();
            Frame(150, 150, true);
            Frame(150, 150, false);
            Frame(400, 400);
            CollectionAssert.AreEqual(new[] { "button:Down", "button:Enter", "button:Over", "button:Click", "button:Up", "button:Over", "button:Exit" },
                                      GUIMouseProbe.journal);
        }

        [Test]
        public void CamerasRenderingIntoATextureAreSkipped()
        {
            Camera camera = MakeCamera();
            MakeTexture("button", new Rect(100, 100, 100, 100), 1);
            camera.Render();
            RenderTexture target = new RenderTexture(32, 32, 16);
            m_Made.Add(target);
            camera.targetTexture = target;
            Engine.SetKey((int)KeyCode.Mouse0, false);
            Frame(-1, -1);
            GUIMouseProbe.journal.Clear();
            Frame(150, 150, true);
            Frame(150, 150, false);
            CollectionAssert.IsEmpty(GUIMouseProbe.journal);
            camera.targetTexture = null;
        }
    }
}
