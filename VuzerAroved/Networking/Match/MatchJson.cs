using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

namespace VuzerAroved.Networking.Match
{
    // The matchmaking replies' JSON reader: objects become Dictionary<string, object>, arrays
    // List<object>, integers long, other numbers double, and true, false and null themselves.
    // TryDeserialize never throws: any text that is not one whole JSON value gives false.
    internal static class MatchJson
    {
        const int kMaxDepth = 64;

        public static bool TryDeserialize(string text, out object value)
        {
            value = null;
            if (text == null)
                return false;
            int position = 0;
            try
            {
                value = ReadValue(text, ref position, 0);
                SkipSpace(text, ref position);
                if (position == text.Length)
                    return true;
            }
            catch (FormatException)
            {
            }
            value = null;
            return false;
        }

        static void SkipSpace(string s, ref int i)
        {
            while (i < s.Length && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
                ++i;
        }

        static FormatException Bad(int at) { return new FormatException("bad JSON at " + at); }

        static object ReadValue(string s, ref int i, int depth)
        {
            if (depth > kMaxDepth)
                throw Bad(i);
            SkipSpace(s, ref i);
            if (i >= s.Length)
                throw Bad(i);
            char c = s[i];
            if (c == '{')
                return ReadObject(s, ref i, depth);
            if (c == '[')
                return ReadArray(s, ref i, depth);
            if (c == '"')
                return ReadString(s, ref i);
            if (Literal(s, ref i, "true"))
                return true;
            if (Literal(s, ref i, "false"))
                return false;
            if (Literal(s, ref i, "null"))
                return null;
            return ReadNumber(s, ref i);
        }

        static bool Literal(string s, ref int i, string word)
        {
            if (string.CompareOrdinal(s, i, word, 0, word.Length) != 0)
                return false;
            i += word.Length;
            return true;
        }

        static Dictionary<string, object> ReadObject(string s, ref int i, int depth)
        {
            var result = new Dictionary<string, object>();
            ++i;
            SkipSpace(s, ref i);
            if (i < s.Length && s[i] == '}')
            {
                ++i;
                return result;
            }
            for (;;)
            {
                SkipSpace(s, ref i);
                if (i >= s.Length || s[i] != '"')
                    throw Bad(i);
                string key = ReadString(s, ref i);
                SkipSpace(s, ref i);
                if (i >= s.Length || s[i] != ':')
                    throw Bad(i);
                ++i;
                result[key] = ReadValue(s, ref i, depth + 1);
                SkipSpace(s, ref i);
                if (i < s.Length && s[i] == ',')
                {
                    ++i;
                    continue;
                }
                if (i < s.Length && s[i] == '}')
                {
                    ++i;
                    return result;
                }
                throw Bad(i);
            }
        }

        static List<object> ReadArray(string s, ref int i, int depth)
        {
            var result = new List<object>();
            ++i;
            SkipSpace(s, ref i);
            if (i < s.Length && s[i] == ']')
            {
                ++i;
                return result;
            }
            for (;;)
            {
                result.Add(ReadValue(s, ref i, depth + 1));
                SkipSpace(s, ref i);
                if (i < s.Length && s[i] == ',')
                {
                    ++i;
                    continue;
                }
                if (i < s.Length && s[i] == ']')
                {
                    ++i;
                    return result;
                }
                throw Bad(i);
            }
        }

        static string ReadString(string s, ref int i)
        {
            var text = new StringBuilder();
            ++i;
            while (i < s.Length)
            {
                char c = s[i++];
                if (c == '"')
                    return text.ToString();
                if (c < 0x20)
                    throw Bad(i);
                if (c != '\\')
                {
                    text.Append(c);
                    continue;
                }
                if (i >= s.Length)
                    throw Bad(i);
                char e = s[i++];
                switch (e)
                {
                    case '"': text.Append('"'); break;
                    case '\\': text.Append('\\'); break;
                    case '/': text.Append('/'); break;
                    case 'b': text.Append('\b'); break;
                    case 'f': text.Append('\f'); break;
                    case 'n': text.Append('\n'); break;
                    case 'r': text.Append('\r'); break;
                    case 't': text.Append('\t'); break;
                    case 'u':
                        int code;
                        if (i + 4 > s.Length || !int.TryParse(s.Substring(i, 4), NumberStyles.HexNumber, CultureInfo.InvariantCulture, out code))
                            throw Bad(i);
                        text.Append((char)code);
                        i += 4;
                        break;
                    default:
                        throw Bad(i);
                }
            }
            throw Bad(i);
        }

        static object ReadNumber(string s, ref int i)
        {
            int start = i;
            if (i < s.Length && s[i] == '-')
                ++i;
            bool integer = true;
            while (i < s.Length && (char.IsDigit(s[i]) || s[i] == '.' || s[i] == 'e' || s[i] == 'E' || s[i] == '+' || s[i] == '-'))
            {
                if (!char.IsDigit(s[i]))
                    integer = false;
                ++i;
            }
            string text = s.Substring(start, i - start);
            long whole;
            if (integer && long.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out whole))
                return whole;
            // Identifiers use the whole unsigned 64-bit range: keep them exact.
            ulong large;
            if (integer && ulong.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out large))
                return large;
            double number;
            if (text.Length > 0 && double.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out number))
                return number;
            throw Bad(start);
        }
    }
}
