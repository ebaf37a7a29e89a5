using System;

namespace AppCollection
{
    // One fixed filter toggle of the collection screen (all, owned, wish list), set in its prefab.
    [Serializable]
    public class FilterDef
    {
        public string labelKey;
        public int kind;
        public bool isSelected;
    }
}
