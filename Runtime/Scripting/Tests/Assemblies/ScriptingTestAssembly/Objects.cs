using System;
using System.Collections.Generic;

namespace DerudTests
{
    public class WithConstructor
    {
        public int Value;
        public string Text = "field initialiser";

        public WithConstructor()
        {
            Value = 42;
        }
    }

    public class ThrowingConstructor
    {
        public static int Attempts;

        public ThrowingConstructor()
        {
            ++Attempts;
            throw new InvalidOperationException("constructor failed on purpose");
        }
    }

    public class Holder
    {
        public object Reference;
        public string Name;
        public double Number;
    }

    // A record holding references, as the engine's result records do.
    public struct Tagged
    {
        public string Name;
        public double Weight;
        public Holder Owner;
        public int Count;
    }

    public static class Strings
    {
        public static string Echo(string text) { return text; }
        public static int Length(string text) { return text == null ? -1 : text.Length; }
        // U+1F600 and U+10348 are outside the 16-bit range: two code units each.
        public static string Faces() { return "a\U0001F600b\U00010348"; }
        public static string WithNul() { return "x\0y"; }
        public static int CodeUnit(string text, int index) { return text[index]; }
    }

    public static class Arrays
    {
        public static int[] Range(int count)
        {
            int[] result = new int[count];
            for (int i = 0; i < count; ++i)
                result[i] = i * 10;
            return result;
        }

        public static long Weighted1(int[] values)
        {
            long sum = 0;
            for (int i = 0; i < values.Length; ++i)
                sum += (long)values[i] * (i + 1);
            return sum;
        }

        public static long Weighted2(int[,] values)
        {
            long sum = 0;
            for (int i = 0; i < values.GetLength(0); ++i)
                for (int j = 0; j < values.GetLength(1); ++j)
                    sum += (long)values[i, j] * (i * 100 + j + 1);
            return sum;
        }

        public static long Weighted3(double[,,] values)
        {
            double sum = 0;
            for (int i = 0; i < values.GetLength(0); ++i)
                for (int j = 0; j < values.GetLength(1); ++j)
                    for (int k = 0; k < values.GetLength(2); ++k)
                        sum += values[i, j, k] * (i * 10000 + j * 100 + k + 1);
            return (long)sum;
        }

        public static string Join(string[] values)
        {
            return values == null ? "<null>" : string.Join("|", values);
        }

        public static int CountNonNull(object[] values)
        {
            int count = 0;
            foreach (object value in values)
                if (value != null)
                    ++count;
            return count;
        }

        public static string JoinHolders(Holder[] holders)
        {
            List<string> names = new List<string>();
            foreach (Holder holder in holders)
                names.Add(holder == null ? "null" : holder.Name);
            return string.Join(",", names.ToArray());
        }

        public static string JoinTagged(Tagged[] items)
        {
            List<string> parts = new List<string>();
            foreach (Tagged item in items)
                parts.Add((item.Name ?? "null") + ":" + item.Weight.ToString(System.Globalization.CultureInfo.InvariantCulture) + ":" + (item.Owner == null ? "null" : item.Owner.Name) + ":" + item.Count);
            return string.Join(",", parts.ToArray());
        }

        public static List<string> MakeList(int count)
        {
            List<string> list = new List<string>();
            for (int i = 0; i < count; ++i)
                list.Add("item" + i);
            return list;
        }

        // Allocates enough to make the collector run and move young objects.
        public static void Churn(int rounds)
        {
            for (int r = 0; r < rounds; ++r)
            {
                object[] garbage = new object[1000];
                for (int i = 0; i < garbage.Length; ++i)
                    garbage[i] = new Holder { Name = "garbage" };
            }
            GC.Collect();
        }
    }
}
