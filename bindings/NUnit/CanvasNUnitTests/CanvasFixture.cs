using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace CanvasNUnitTests
{
    // Objects made per test on the headless screen, destroyed after it (newest first); the
    // will-render handlers a test adds are removed after it.
    public abstract class CanvasFixture
    {
        readonly List<Object> m_Made = new List<Object>();
        readonly List<Canvas.WillRenderCanvases> m_Handlers = new List<Canvas.WillRenderCanvases>();

        [SetUp]
        public void BeginCanvasTest()
        {
            Engine.EnsureScreen();
        }

        [TearDown]
        public void EndCanvasTest()
        {
            foreach (Canvas.WillRenderCanvases handler in m_Handlers)
                Canvas.willRenderCanvases -= handler;
            m_Handlers.Clear();
            for (int i = m_Made.Count - 1; i >= 0; i--)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
            m_White = null;
        }

        protected T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        protected void AddHandler(Canvas.WillRenderCanvases handler)
        {
            m_Handlers.Add(handler);
            Canvas.willRenderCanvases += handler;
        }

        protected GameObject MakeObject(string name, Transform parent = null)
        {
            GameObject gameObject = Keep(new GameObject(name, typeof(RectTransform)));
            if (parent != null)
                gameObject.transform.SetParent(parent, false);
            return gameObject;
        }

        protected Canvas MakeCanvas(string name, RenderMode mode, Transform parent = null)
        {
            Canvas canvas = MakeObject(name, parent).AddComponent<Canvas>();
            canvas.renderMode = mode;
            return canvas;
        }

        // A quad over the rect (x, y, w, h) of its element's space, one colour.
        protected Mesh Quad(float x, float y, float w, float h, Color32 color)
        {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new[] { new Vector3(x, y, 0), new Vector3(x, y + h, 0), new Vector3(x + w, y + h, 0), new Vector3(x + w, y, 0) };
            mesh.colors32 = new[] { color, color, color, color };
            mesh.uv = new[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) };
            mesh.triangles = new[] { 0, 1, 2, 2, 3, 0 };
            return mesh;
        }

        Texture2D m_White;

        // A white texture of the test's own (the host generates no built-in textures).
        protected Texture2D White()
        {
            if (m_White == null)
            {
                m_White = Keep(new Texture2D(2, 2, TextureFormat.ARGB32, false));
                m_White.SetPixels32(new[] { new Color32(255, 255, 255, 255), new Color32(255, 255, 255, 255),
                                            new Color32(255, 255, 255, 255), new Color32(255, 255, 255, 255) });
                m_White.Apply();
            }
            return m_White;
        }

        protected CanvasRenderer MakeElement(string name, Transform parent, Rect rect, Color32 color, Material material, Texture texture)
        {
            GameObject gameObject = MakeObject(name, parent);
            CanvasRenderer renderer = gameObject.AddComponent<CanvasRenderer>();
            renderer.SetMesh(Quad(rect.x, rect.y, rect.width, rect.height, color));
            // Graphics without a texture of their own draw with the white one.
            renderer.SetMaterial(material, texture != null ? texture : White());
            return renderer;
        }
    }
}
