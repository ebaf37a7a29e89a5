using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.UI;

namespace VuzerArovedUITests
{
    // Images whose generated geometry a test reads directly, as a triangle list.
    public class ProbeImage : Image
    {
        public List<UIVertex> Geometry()
        {
            List<UIVertex> stream = new List<UIVertex>();
            using (VertexHelper vh = new VertexHelper())
            {
                OnPopulateMesh(vh);
                vh.GetUIVertexStream(stream);
            }
            return stream;
        }
    }

    public class ProbeRawImage : RawImage
    {
        public List<UIVertex> Geometry()
        {
            List<UIVertex> stream = new List<UIVertex>();
            using (VertexHelper vh = new VertexHelper())
            {
                OnPopulateMesh(vh);
                vh.GetUIVertexStream(stream);
            }
            return stream;
        }
    }
}
