using System.Collections.Generic;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // The enabled graphics of each canvas, as the raycaster reads them.
    public class GraphicRegistry
    {
        static GraphicRegistry s_Instance;
        static readonly List<Graphic> s_EmptyList = new List<Graphic>();

        readonly Dictionary<Canvas, IndexedSet<Graphic>> m_Graphics = new Dictionary<Canvas, IndexedSet<Graphic>>();

        protected GraphicRegistry()
        {
        }

        public static GraphicRegistry instance
        {
            get
            {
                if (s_Instance == null)
                    s_Instance = new GraphicRegistry();
                return s_Instance;
            }
        }

        public static void RegisterGraphicForCanvas(Canvas c, Graphic graphic)
        {
            if (c == null)
                return;
            IndexedSet<Graphic> graphics;
            if (instance.m_Graphics.TryGetValue(c, out graphics))
            {
                graphics.AddUnique(graphic);
                return;
            }
            graphics = new IndexedSet<Graphic>();
            graphics.Add(graphic);
            instance.m_Graphics.Add(c, graphics);
        }

        // Empty sets stay: a canvas's graphics come and go often.
        public static void UnregisterGraphicForCanvas(Canvas c, Graphic graphic)
        {
            if (c == null)
                return;
            IndexedSet<Graphic> graphics;
            if (instance.m_Graphics.TryGetValue(c, out graphics))
                graphics.Remove(graphic);
        }

        // Never null; the shared empty list must not be changed.
        public static IList<Graphic> GetGraphicsForCanvas(Canvas canvas)
        {
            IndexedSet<Graphic> graphics;
            if (canvas != null && instance.m_Graphics.TryGetValue(canvas, out graphics))
                return graphics;
            return s_EmptyList;
        }
    }
}
