using System;
using VuzerAroved;

namespace DerudTests
{
    // 128-bit hashes for the native tests; words travel as decimal text ("w0 w1 w2 w3").
    public static class HashProbe
    {
        static Hash128 Words(string text)
        {
            string[] w = text.Split(' ');
            return new Hash128(uint.Parse(w[0]), uint.Parse(w[1]), uint.Parse(w[2]), uint.Parse(w[3]));
        }

        // The words of a hash through its fields, in order.
        static string Print(Hash128 h)
        {
            object boxed = h;
            string[] names = { "m_u32_0", "m_u32_1", "m_u32_2", "m_u32_3" };
            string[] words = new string[4];
            for (int i = 0; i < 4; i++)
                words[i] = ((uint)typeof(Hash128).GetField(names[i], System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic).GetValue(boxed)).ToString();
            return String.Join(" ", words);
        }

        public static float[] Run(string op, float[] a)
        {
            throw new ArgumentException("unknown probe " + op);
        }

        public static string Text(string op, float[] a, string text)
        {
            switch (op)
            {
                case "ToString": return Words(text).ToString();
                case "isValid": return Words(text).isValid ? "valid" : "invalid";
                // The text parsed ("<null>" passes null): its words, then whether it is valid.
                case "Parse": { Hash128 h = Hash128.Parse(text == "<null>" ? null : text); return Print(h) + (h.isValid ? " valid" : " invalid"); }
                // words -> text -> words
                case "RoundTrip": return Print(Hash128.Parse(Words(text).ToString()));
            }
            return "unknown probe " + op;
        }
    }
}
