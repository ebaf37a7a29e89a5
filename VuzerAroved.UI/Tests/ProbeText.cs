using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.UI;

namespace VuzerArovedUITests
{
    public class ProbeText : Text
    {
        public List<UIVertex> Geometry()
        {
            List<UIVertex> stream = new List<UIVertex>();
            using (VertexHelper vh = new VertexHelper())
            {
                vh.AddVert(Vector3.one, new Color32(), Vector2.zero);
                OnPopulateMesh(vh);
                if (font == null)
                    return null;
                vh.GetUIVertexStream(stream);
            }
            return stream;
        }
    }
}
