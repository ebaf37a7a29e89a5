using System;

namespace AudioKit
{
    // Authored arrays grow one element at a time at run time (new items and categories); the
    // caller's array is replaced, never resized in place.
    public static class ArrayHelper
    {
        public static T AddArrayElement<T>(ref T[] array, T element)
        {
            if (array == null)
            {
                array = new T[] { element };
                return element;
            }
            T[] grown = new T[array.Length + 1];
            Array.Copy(array, grown, array.Length);
            grown[array.Length] = element;
            array = grown;
            return element;
        }

        // A fresh instance for reference types, the zero value for value types.
        public static T AddArrayElement<T>(ref T[] array)
        {
            T element = typeof(T).IsValueType ? default(T) : (T)Activator.CreateInstance(typeof(T));
            return AddArrayElement(ref array, element);
        }
    }
}
