using System;
using System.Collections;
using System.Runtime.Serialization;

namespace VuzerAroved.Serialization
{
    // Writes a generic list as its count, an array of its elements and a version, and reads it
    // back into a new list of the same type. One instance serves every list; it holds no state.
    public class ListSerializationSurrogate : ISerializationSurrogate
    {
        // The keys of the serialized form, stored in files: never rename.
        internal const string kCountKey = "_size";
        internal const string kItemsKey = "_items";
        internal const string kVersionKey = "_version";

        public static readonly ISerializationSurrogate Default = new ListSerializationSurrogate();

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            IList list = (IList)obj;
            info.AddValue(kCountKey, list.Count);
            info.AddValue(kItemsKey, ArrayFromGenericList(list));
            info.AddValue(kVersionKey, 0);
        }

        // A new list of obj's type holding the first `count` stored items, in order. Fewer
        // stored items than the count raise InvalidOperationException; a stored value that is
        // not enumerable, InvalidCastException; a null one, NullReferenceException.
        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context, ISurrogateSelector selector)
        {
            IList list = (IList)Activator.CreateInstance(obj.GetType());
            int count = info.GetInt32(kCountKey);
            if (count <= 0)
                return list;
            IEnumerable items = (IEnumerable)info.GetValue(kItemsKey, typeof(object));
            IEnumerator enumerator = items.GetEnumerator();
            for (int i = 0; i < count; i++)
            {
                if (!enumerator.MoveNext())
                    throw new InvalidOperationException();
                list.Add(enumerator.Current);
            }
            return list;
        }

        // An array of the list's element type (the first type argument of its type).
        static Array ArrayFromGenericList(IList list)
        {
            Type elementType = list.GetType().GetGenericArguments()[0];
            Array array = Array.CreateInstance(elementType, list.Count);
            list.CopyTo(array, 0);
            return array;
        }
    }
}
