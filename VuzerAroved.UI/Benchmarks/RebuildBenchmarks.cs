using System.Collections.Generic;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.UI;

namespace VuzerArovedUIBenchmarks
{
    // The rebuild pass against the same meshes built by hand: 1,000 dirty images appearing on a
    // screen. Run by the engine host's bench mode (make bench).
    public static class RebuildBenchmarks
    {
        const int Count = 1000;

        static Canvas MakeCanvas()
        {
            GameObject gameObject = new GameObject("Bench canvas", typeof(RectTransform));
            Canvas canvas = gameObject.AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            return canvas;
        }

        static T MakeGraphic<T>(Canvas canvas, int i) where T : Graphic
        {
            GameObject gameObject = new GameObject("Graphic " + i, typeof(RectTransform));
            gameObject.transform.SetParent(canvas.transform, false);
            gameObject.AddComponent<CanvasRenderer>();
            T graphic = gameObject.AddComponent<T>();
            graphic.rectTransform.sizeDelta = new Vector2(10 + i % 7, 10 + i % 5);
            return graphic;
        }

        // The hand-built side: ready lists, one mesh a renderer, the same calls the pass makes.
        sealed class DirectMeshes
        {
            readonly List<Vector3> m_Positions = new List<Vector3>();
            readonly List<Color32> m_Colors = new List<Color32>();
            readonly List<Vector2> m_Uvs = new List<Vector2>();
            readonly List<int> m_Triangles = new List<int> { 0, 1, 2, 2, 3, 0 };
            readonly Mesh m_Mesh = new Mesh();
            readonly CanvasRenderer[] m_Renderers;

            public DirectMeshes(CanvasRenderer[] renderers)
            {
                m_Renderers = renderers;
                m_Positions.AddRange(new[] { new Vector3(-5, -5), new Vector3(-5, 5), new Vector3(5, 5), new Vector3(5, -5) });
                Color32 white = new Color32(255, 255, 255, 255);
                m_Colors.AddRange(new[] { white, white, white, white });
                m_Uvs.AddRange(new[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) });
            }

            public void Run()
            {
                for (int i = 0; i < m_Renderers.Length; i++)
                {
                    m_Mesh.Clear();
                    m_Mesh.SetVertices(m_Positions);
                    m_Mesh.SetColors(m_Colors);
                    m_Mesh.SetUVs(0, m_Uvs);
                    m_Mesh.SetTriangles(m_Triangles, 0);
                    m_Renderers[i].SetMesh(m_Mesh);
                }
            }
        }

        // A frame in which nothing changed runs the whole pass over its empty queues: once warm it
        // should allocate nothing on the managed heap.
        static void ReportCleanFrameAllocation()
        {
            const int Frames = 10;
            for (int i = 0; i < 3; i++)
                Canvas.ForceUpdateCanvases();
            long before = System.GC.GetAllocatedBytesForCurrentThread();
            for (int i = 0; i < Frames; i++)
                Canvas.ForceUpdateCanvases();
            long bytes = (System.GC.GetAllocatedBytesForCurrentThread() - before) / Frames;
            System.Console.WriteLine("{0,-48} {1,10} bytes a frame (0 expected)", "warm clean frame over 1,000 images", bytes);
        }

        public static BenchCase[] Cases()
        {
            Engine.EnsureScreen();
            Canvas canvas = MakeCanvas();
            Image[] images = new Image[Count];
            CanvasRenderer[] renderers = new CanvasRenderer[Count];
            for (int i = 0; i < Count; i++)
            {
                images[i] = MakeGraphic<Image>(canvas, i);
                renderers[i] = images[i].canvasRenderer;
            }
            Canvas.ForceUpdateCanvases();
            DirectMeshes direct = new DirectMeshes(renderers);
            ReportCleanFrameAllocation();

            List<BenchCase> cases = new List<BenchCase>();
            cases.Add(new BenchCase("rebuild pass of 1,000 dirty images",
                () =>
                {
                    for (int i = 0; i < Count; i++)
                        images[i].SetVerticesDirty();
                    Canvas.ForceUpdateCanvases();
                },
                "1,000 meshes from ready lists handed to their renderers", direct.Run, 3.0));
            return cases.ToArray();
        }
    }
}
