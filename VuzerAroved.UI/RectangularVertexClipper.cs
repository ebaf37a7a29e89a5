using VuzerAroved;

namespace VuzerAroved.UI
{
    // A rect transform's rect in the space of a canvas.
    internal class RectangularVertexClipper
    {
        readonly Vector3[] m_WorldCorners = new Vector3[4];
        readonly Vector3[] m_CanvasCorners = new Vector3[4];

        public Rect GetCanvasRect(RectTransform t, Canvas c)
        {
            return GetCanvasRect(t, c != null ? c.transform : null);
        }

        // With no canvas the rect stays in world space.
        public Rect GetCanvasRect(RectTransform t, Transform canvasTransform)
        {
            t.GetWorldCorners(m_WorldCorners);
            for (int i = 0; i < 4; ++i)
                m_CanvasCorners[i] = canvasTransform != null ? canvasTransform.InverseTransformPoint(m_WorldCorners[i]) : m_WorldCorners[i];
            return new Rect(m_CanvasCorners[0].x, m_CanvasCorners[0].y, m_CanvasCorners[2].x - m_CanvasCorners[0].x, m_CanvasCorners[2].y - m_CanvasCorners[0].y);
        }
    }
}
