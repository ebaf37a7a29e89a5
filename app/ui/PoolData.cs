using System.Collections.Generic;
using VuzerAroved;

namespace AppUI
{
    // One prefab's idle views and their common size.
    public class PoolData
    {
        public List<ScrollableRenderer> Renderers;
        public Bounds Bounds;
        public int CreatedCount;

        public PoolData() : this(new Bounds(), new List<ScrollableRenderer>()) { }

        public PoolData(Bounds bounds, List<ScrollableRenderer> renderers)
        {
            Bounds = bounds;
            Renderers = renderers;
            CreatedCount = renderers.Count;
        }
    }
}
