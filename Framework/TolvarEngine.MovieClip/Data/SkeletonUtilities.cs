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
            if (table == null)
                throw new ArgumentNullException("table", "A name table to pack is missing.");
            foreach (KeyValuePair<string, byte> entry in table)
                array[offset + entry.Value] = entry.Key;
            offset += table.Count;
        }

        public static void Pack16(string[] array, Dictionary<string, ushort> table, ref int offset)
        {
            if (table == null)
                throw new ArgumentNullException("table", "A name table to pack is missing.");
            foreach (KeyValuePair<string, ushort> entry in table)
                array[offset + entry.Value] = entry.Key;
            offset += table.Count;
        }

        // Reads names until the first empty entry (consumed). The counter wraps at 256, so a
        // block of more names gives later names the indices of earlier ones.
        public static void Unpack(string[] array, out Dictionary<string, byte> table, ref int index)
        {
            table = new Dictionary<string, byte>();
            if (array == null)
                throw new ArgumentNullException("array", "The packed name array is missing.");
            byte counter = 0;
            while (index < array.Length)
            {
                string s = array[index++];
                if (string.IsNullOrEmpty(s))
                    break;
                table[s] = counter;
                unchecked { counter++; }
            }
        }

        public static void Unpack16(string[] array, out Dictionary<string, ushort> table, ref int index)
        {
            table = new Dictionary<string, ushort>();
            if (array == null)
                throw new ArgumentNullException("array", "The packed name array is missing.");
            ushort counter = 0;
            while (index < array.Length)
            {
                string s = array[index++];
                if (string.IsNullOrEmpty(s))
                    break;
                table[s] = counter;
                unchecked { counter++; }
            }
        }
    }
}
