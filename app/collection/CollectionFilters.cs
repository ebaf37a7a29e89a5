using System;
using System.Collections.Generic;
using AppUI;

namespace AppCollection
{
    // The figure filters of the collection screen, as bits: owned and wish list exclude each
    // other; the series filter keeps the figures of any selected series.
    public static class CollectionFilters
    {
        public const int All = 0;
        public const int Owned = 1;
        public const int Wishlist = 2;
        public const int Series = 4;

        // An empty list passes through unchanged, as every filter's does.
        public static List<DataModelScroll> Keep(List<DataModelScroll> list, Predicate<MiniFigData> keep)
        {
            if (list == null || list.Count == 0)
                return list;
            return list.FindAll(model =>
            {
                MiniFigScrollListContent.ItemData data = model.Data as MiniFigScrollListContent.ItemData;
                return data != null && data.miniFig != null && keep(data.miniFig);
            });
        }
    }
}
