using System;
using System.IO;
using System.Text;

namespace App
{
    // Debug dumps of arrays: each element's text followed by the separator.
    public static class ArrayUtil
    {
        public static string ToString<T>(T[] array) { return ToString(array, 0, array.Length); }

        public static string ToString<T>(T[] array, int start) { return ToString(array, start, array.Length); }

        // `end` beyond the array stops at its last element; nothing is written when `start` is
        // not below `end`.
        public static string ToString<T>(T[] array, int start, int end)
        {
            end = Math.Min(end, array.Length);
            StringBuilder text = new StringBuilder();
            for (int i = Math.Max(start, 0); i < end; ++i)
                text.Append(array[i] == null ? string.Empty : array[i].ToString()).Append(UtilTexts.ArraySeparator);
            return text.ToString();
        }

        public static void ToFile<T>(T[] array, string name) { ToFile(array, name, array.Length); }

        public static void ToFile<T>(T[] array, string name, int count)
        {
            File.WriteAllText(DataFilePath(name), ToString(array, 0, count));
        }

        internal static string DataFilePath(string name)
        {
            return string.Format(UtilTexts.DataFilePath, VuzerAroved.Application.persistentDataPath, name);
        }
    }
}
