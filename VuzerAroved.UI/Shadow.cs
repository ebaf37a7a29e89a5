using System.Collections.Generic;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // A copy of the graphic's geometry, offset and tinted, drawn under it.
    [AddComponentMenu("UI/Effects/Shadow", 14)]
    public class Shadow : BaseMeshEffect
    {
        // Further than this the copy no longer reads as a shadow of its graphic.
        const float kMaxEffectDistance = 600f;

        [SerializeField] Color m_EffectColor = new Color(0f, 0f, 0f, 0.5f);
        [SerializeField] Vector2 m_EffectDistance = new Vector2(1f, -1f);
        [SerializeField] bool m_UseGraphicAlpha = true;

        protected Shadow()
        {
        }

        public Color effectColor
        {
            get { return m_EffectColor; }
            set
            {
                m_EffectColor = value;
                RedrawGraphic();
            }
        }

        public Vector2 effectDistance
        {
            get { return m_EffectDistance; }
            set
            {
                value.x = Mathf.Clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
                value.y = Mathf.Clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
                if (m_EffectDistance == value)
                    return;
                m_EffectDistance = value;
                RedrawGraphic();
            }
        }

        public bool useGraphicAlpha
        {
            get { return m_UseGraphicAlpha; }
            set
            {
                m_UseGraphicAlpha = value;
                RedrawGraphic();
            }
        }

        // The shadow copies take the places of verts[start .. end) and the originals move to the
        // end of the list, so they draw on top of their shadow.
        protected void ApplyShadowZeroAlloc(List<UIVertex> verts, Color32 color, int start, int end, float x, float y)
        {
            int needed = verts.Count + end - start;
            if (verts.Capacity < needed)
                verts.Capacity = needed;
            for (int i = start; i < end; ++i)
            {
                UIVertex vt = verts[i];
                verts.Add(vt);
                Vector3 position = vt.position;
                position.x += x;
                position.y += y;
                vt.position = position;
                Color32 tint = color;
                if (m_UseGraphicAlpha)
                    tint.a = (byte)((tint.a * verts[i].color.a) / 255);
                vt.color = tint;
                verts[i] = vt;
            }
        }

        protected void ApplyShadow(List<UIVertex> verts, Color32 color, int start, int end, float x, float y)
        {
            ApplyShadowZeroAlloc(verts, color, start, end, x, y);
        }

        public override void ModifyMesh(VertexHelper vh)
        {
            if (!IsActive())
                return;
            List<UIVertex> output = ListPool<UIVertex>.Get();
            vh.GetUIVertexStream(output);
            ApplyShadowZeroAlloc(output, effectColor, 0, output.Count, effectDistance.x, effectDistance.y);
            vh.Clear();
            vh.AddUIVertexTriangleStream(output);
            ListPool<UIVertex>.Release(output);
        }
    }
}
