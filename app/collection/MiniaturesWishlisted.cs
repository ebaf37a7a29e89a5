using System.Collections.Generic;

namespace AppCollection
{
    // The Uid of every wished figure, in the collection's order.
    public class MiniaturesWishlisted : MetricAttribute
    {
        public List<int> RetrieveMetric()
        {
            List<int> uids = new List<int>();
            if (!CollectionManager.IsInstantiated)
                return uids;
            foreach (MiniFigData figure in CollectionManager.Instance.MiniFigCollection)
                if (figure.IsInWishlist)
                    uids.Add(figure.Uid);
            return uids;
        }

        public override object Evaluate(int movieId) { return RetrieveMetric(); }
    }
}
