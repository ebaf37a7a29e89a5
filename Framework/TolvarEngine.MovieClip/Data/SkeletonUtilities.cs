using System;
using System.Collections.Generic;

namespace TolvarEngine.MovieClip
{
    // The serializer stores no dictionaries: each name table is packed into a string array
    // at the index of each name, blocks separated by one empty string.
    public static class SkeletonUtilities
    {
        public static void Pack(string[] array, Dictionary<string, byte> table, ref int offset)
        {
            PackNames(array, table, ref offset, index => index);
        }

        public static void Pack16(string[] array, Dictionary<string, ushort> table, ref int offset)
        {
            PackNames(array, table, ref offset, index => index);
        }

        // The counter wraps at 256, so a block of more names gives later names the indices of
        // earlier ones.
        public static void Unpack(string[] array, out Dictionary<string, byte> table, ref int index)
        {
            Dictionary<string, byte> names = new Dictionary<string, byte>();
            table = names;
            UnpackNames(array, ref index, 256, (name, counter) => names[name] = (byte)counter);
        }

        public static void Unpack16(string[] array, out Dictionary<string, ushort> table, ref int index)
        {
            Dictionary<string, ushort> names = new Dictionary<string, ushort>();
            table = names;
            UnpackNames(array, ref index, 65536, (name, counter) => names[name] = (ushort)counter);
        }

        static void PackNames<T>(string[] array, Dictionary<string, T> table, ref int offset, Func<T, int> position)
        {
            if (table == null)
                throw new ArgumentNullException("table", "A name table to pack is missing.");
            foreach (KeyValuePair<string, T> entry in table)
                array[offset + position(entry.Value)] = entry.Key;
            offset += table.Count;
        }

        // Reads names until the first empty entry, which is consumed.
        static void UnpackNames(string[] array, ref int index, int wrap, Action<string, int> add)
        {
            if (array == null)
                throw new ArgumentNullException("array", "The packed name array is missing.");
            int counter = 0;
            while (index < array.Length)
            {
                string s = array[index++];
                if (string.IsNullOrEmpty(s))
                    break;
                add(s, counter);
                counter = (counter + 1) % wrap;
            }
        }
    }
}
