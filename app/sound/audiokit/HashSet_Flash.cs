using System.Collections.Generic;

namespace AudioKit
{
    // The kit's set type: a plain hash set, kept as a type of its own so the registry and the
    // pool name one set type.
    public class HashSet_Flash<T> : HashSet<T>
    {
        public HashSet_Flash() { }
        public HashSet_Flash(IEqualityComparer<T> comparer) : base(comparer) { }
    }
}
