using System.Collections.Generic;
using System.Runtime.Serialization;

namespace VuzerAroved.Serialization
{
    // Writes a dictionary in its own serialized form and reads that form back into a new
    // dictionary with the stored comparer. One instance per key and value type pair in use.
    public class DictionarySerializationSurrogate<TKey, TValue> : ISerializationSurrogate
    {
        // The names under which the runtime's dictionary writes itself.
        const string kComparerKey = "Comparer";
        const string kKeyValuePairsKey = "KeyValuePairs";
        // Version, comparer and bucket count: a dictionary that writes no more than these was
        // empty.
        const int kMembersOfAnEmptyDictionary = 3;

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            ((Dictionary<TKey, TValue>)obj).GetObjectData(info, context);
        }

        // A duplicate key among the stored pairs raises the dictionary's ArgumentException.
        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context, ISurrogateSelector selector)
        {
            IEqualityComparer<TKey> comparer = (IEqualityComparer<TKey>)info.GetValue(kComparerKey, typeof(IEqualityComparer<TKey>));
            Dictionary<TKey, TValue> dictionary = new Dictionary<TKey, TValue>(comparer);
            if (info.MemberCount > kMembersOfAnEmptyDictionary)
            {
                KeyValuePair<TKey, TValue>[] pairs = (KeyValuePair<TKey, TValue>[])info.GetValue(kKeyValuePairsKey, typeof(KeyValuePair<TKey, TValue>[]));
                if (pairs != null)
                {
                    foreach (KeyValuePair<TKey, TValue> pair in pairs)
                        dictionary.Add(pair.Key, pair.Value);
                }
            }
            return dictionary;
        }
    }
}
