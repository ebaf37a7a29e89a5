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

namespace VuzerArovedUITests
{
    // A text whose generation fails while asked to: its string cannot be read.
    public class FailingText : ProbeText
    {
        public bool failReads;

        public override string text
        {
            get
            {
                if (failReads)
                    throw new System.InvalidOperationException("the text cannot be read");
                return base.text;
            }
            set { base.text = value; }
        }
    }
}
