using System.Collections.Generic;

namespace GestureKitScripts
{
    public class NormalizedTemplate
    {
        public PointCloudGestureTemplate Source;
        public List<Point> Points;
    }
}
