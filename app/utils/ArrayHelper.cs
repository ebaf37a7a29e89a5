using System;

namespace App
{
    public static class ArrayHelper
    {
        // Scans from the last element to the first.
        public static bool HasArrayElement<T>(T[] array, Predicate<T> predicate)
        {
            if (array == null)
                return false;
            for (int i = array.Length - 1; i >= 0; --i)
                if (predicate(array[i]))
                    return true;
            return false;
        }

        // An index outside the array is the caller's slip, not a reason to stop: warned and ignored.
        public static void DeleteArrayElement<T>(ref T[] array, int index)
        {
            if (index < 0 || index >= array.Length)
            {
                TolvarEngine.Debug.LogWarning(UtilTexts.DeleteIndexOutOfRange + index);
                return;
            }
            T[] kept = new T[array.Length - 1];
            Array.Copy(array, 0, kept, 0, index);
            Array.Copy(array, index + 1, kept, index, array.Length - index - 1);
            array = kept;
        }
    }
}
