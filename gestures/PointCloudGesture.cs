using System.Collections.Generic;

namespace GestureKitScripts
{
    public class PointCloudGesture : DiscreteGesture
    {
        // The sampled path in screen pixels, one stroke (id 0).
        public List<Point> RawPoints = new List<Point>(64);
        public List<Point> NormalizedPoints = new List<Point>(64);
        public PointCloudGestureTemplate RecognizedTemplate;
        public float MatchDistance;
        // 1 for a perfect match, 0 at maxMatchDistance and beyond.
        public float MatchScore;
    }
}
