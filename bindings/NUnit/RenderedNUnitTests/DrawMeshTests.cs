using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.Rendered
{
    // Graphics.DrawMesh queues a one-frame renderer: drawn by every camera without a camera
    // argument, only by the given camera with one, until the frame's end empties the lists. An
    // orthographic camera 10 units across over a 64 x 64 target (6.4 pixels a unit).
    [TestFixture]
    public class DrawMeshTests
    {
        const int kSize = 64;
        static readonly Color32 kBackground = new Color32(26, 26, 26, 255);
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
            Engine.ClearQueuedMeshes();
            RenderTexture.active = null;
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

        Camera MakeCamera(RenderTexture target)
        {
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

        // A red square two units across around its origin.
        Mesh RedSquare()
        {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new[] { new Vector3(-1, -1, 0), new Vector3(-1, 1, 0), new Vector3(1, 1, 0), new Vector3(1, -1, 0) };
            mesh.colors32 = new[] { new Color32(255, 0, 0, 255), new Color32(255, 0, 0, 255), new Color32(255, 0, 0, 255), new Color32(255, 0, 0, 255) };
            mesh.triangles = new[] { 0, 1, 2, 0, 2, 3 };
            return mesh;
        }

        Color32 PixelAfterRender(Camera camera, RenderTexture target, int x, int y)
        {
            camera.Render();
            RenderTexture.active = target;
            Texture2D texture = Keep(new Texture2D(kSize, kSize, TextureFormat.ARGB32, false));
            texture.ReadPixels(new Rect(0, 0, kSize, kSize), 0, 0);
            RenderTexture.active = null;
            return texture.GetPixel(x, y);
        }

        static void AssertColor(Color32 expected, Color32 actual, string where)
        {
            NAssert.LessOrEqual(System.Math.Abs(expected.r - actual.r), Engine.GoldenTolerance, where + " r " + actual);
            NAssert.LessOrEqual(System.Math.Abs(expected.g - actual.g), Engine.GoldenTolerance, where + " g " + actual);
            NAssert.LessOrEqual(System.Math.Abs(expected.b - actual.b), Engine.GoldenTolerance, where + " b " + actual);
        }

        [Test]
        public void AQueuedMeshIsDrawnByEveryCameraOrOnlyByItsOwn()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            Camera camera = MakeCamera(target);
            Camera other = MakeCamera(Keep(new RenderTexture(kSize, kSize, 24)));
            Mesh square = RedSquare();
            Material material = Keep(new Material(Engine.LoadedShader("Test/VertexColor")));

            Graphics.DrawMesh(square, Vector3.zero, Quaternion.identity, material, 0, other);
            AssertColor(kBackground, PixelAfterRender(camera, target, 32, 32), "another camera's mesh");

            Graphics.DrawMesh(square, Vector3.zero, Quaternion.identity, material, 0);
            AssertColor(new Color32(255, 0, 0, 255), PixelAfterRender(camera, target, 32, 32), "every camera's mesh");
            Engine.ClearQueuedMeshes();
            AssertColor(kBackground, PixelAfterRender(camera, target, 32, 32), "after the frame");

            // The matrix form, three units to the right, for this camera alone.
            Graphics.DrawMesh(square, Matrix4x4.TRS(new Vector3(3, 0, 0), Quaternion.identity, Vector3.one), material, 0, camera);
            AssertColor(new Color32(255, 0, 0, 255), PixelAfterRender(camera, target, 51, 32), "at x = 3");
            AssertColor(kBackground, PixelAfterRender(camera, target, 32, 32), "the centre");
        }

        [Test]
        public void NullArgumentsArePassedOnAndDrawNothing()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            Camera camera = MakeCamera(target);
            Graphics.DrawMesh(null, Vector3.zero, Quaternion.identity, null, 0);
            Graphics.DrawMesh(RedSquare(), Matrix4x4.identity, null, 0, null, 0, null, false, false);
            AssertColor(kBackground, PixelAfterRender(camera, target, 32, 32), "nothing drawn");
        }

        // A block whose native sheet is gone (its destroy call already ran) is a null reference
        // in both forms, and nothing is queued.
        [Test]
        public void ABlockWithoutItsSheetRaisesGetRefAndQueuesNothing()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            Camera camera = MakeCamera(target);
            Mesh square = RedSquare();
            Material material = Keep(new Material(Engine.LoadedShader("Test/VertexColor")));
            MaterialPropertyBlock emptied = new MaterialPropertyBlock();
            typeof(MaterialPropertyBlock).GetMethod("DestroyBlock", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic)
                .Invoke(emptied, null);
            var draws = new System.Action[] {
                () => Graphics.DrawMesh(square, Vector3.zero, Quaternion.identity, material, 0, null, 0, emptied),
                () => Graphics.DrawMesh(square, Matrix4x4.identity, material, 0, null, 0, emptied),
            };
            foreach (System.Action draw in draws)
            {
                System.NullReferenceException raised = NAssert.Throws<System.NullReferenceException>(() => draw());
                NAssert.AreEqual("GetRef", raised.Message);
            }
            AssertColor(kBackground, PixelAfterRender(camera, target, 32, 32), "nothing drawn");
        }
    }
}
