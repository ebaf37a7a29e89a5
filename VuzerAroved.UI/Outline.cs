using System.Collections.Generic;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // Four shadows, one towards each diagonal, under the unshifted graphic.
    [AddComponentMenu("UI/Effects/Outline", 15)]
    public class Outline : Shadow
    {
        protected Outline()
        {
        }

        public override void ModifyMesh(VertexHelper vh)
        {
            if (!IsActive())
                return;
            List<UIVertex> verts = ListPool<UIVertex>.Get();
            vh.GetUIVertexStream(verts);
            int needed = verts.Count * 5;
            if (verts.Capacity < needed)
                verts.Capacity = needed;
            // Each pass shadows the copy the pass before moved to the end of the list.
            Vector2 d = effectDistance;
            int start = 0;
            int end = verts.Count;
            ApplyShadowZeroAlloc(verts, effectColor, start, end, d.x, d.y);
            start = end;
            end = verts.Count;
            ApplyShadowZeroAlloc(verts, effectColor, start, end, d.x, -d.y);
            start = end;
            end = verts.Count;
            ApplyShadowZeroAlloc(verts, effectColor, start, end, -d.x, d.y);
            start = end;
            end = verts.Count;
            ApplyShadowZeroAlloc(verts, effectColor, start, end, -d.x, -d.y);
            vh.Clear();
            vh.AddUIVertexTriangleStream(verts);
            ListPool<UIVertex>.Release(verts);
        }
    }
}
