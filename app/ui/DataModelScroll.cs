using TolvarEngine;

namespace AppUI
{
    // One entry of a pooled list: the prefab of its view (the pools are keyed by it) and the data
    // object the view shows. Entries are found by the identity of the data object.
    public class DataModelScroll
    {
        public RData Prefab;
        public object Data;

        public DataModelScroll() { }

        public DataModelScroll(RData prefab, object data)
        {
            Prefab = prefab;
            Data = data;
        }

        public DataModelScroll(DataModelScroll other)
        {
            Prefab = other.Prefab;
            Data = other.Data;
        }
    }
}
