using System.IO;
using System.Text;

namespace VuzerAroved
{
    // URL and quoted-printable encoding of bytes and strings for WWWForm, WWW.EscapeURL and
    // WWW.UnEscapeURL. Space becomes the space byte, bytes outside 0x20..0x7E and the forbidden
    // characters become the escape byte and two hex digits; decoding reverses it, a bad digit
    // giving '?'. String forms read and write the encoded text as ASCII.
    public class WWWTranscoder
    {
        static byte[] ucHexChars = WWW.DefaultEncoding.GetBytes("0123456789ABCDEF");
        static byte[] lcHexChars = WWW.DefaultEncoding.GetBytes("0123456789abcdef");
        static byte urlEscapeChar = (byte)'%';
        static byte urlSpace = (byte)'+';
        static byte[] urlForbidden = WWW.DefaultEncoding.GetBytes("@&;:<>=?\"'/\\!#%+$,{}|^[]`");
        static byte qpEscapeChar = (byte)'=';
        static byte qpSpace = (byte)'_';
        static byte[] qpForbidden = WWW.DefaultEncoding.GetBytes("&;=?\"'%+_");

        static byte Hex2Byte(byte[] b, int offset)
        {
            byte result = 0;
            for (int i = offset; i < offset + 2; i++)
            {
                result *= 16;
                int d = b[i];
                if (d >= 48 && d <= 57)
                    d -= 48;
                else if (d >= 65 && d <= 70)
                    d -= 55;
                else if (d >= 97 && d <= 102)
                    d -= 87;
                if (d > 15)
                    return 63;
                result += (byte)d;
            }
            return result;
        }

        static byte[] Byte2Hex(byte b, byte[] hexChars)
        {
            return new byte[] { hexChars[b >> 4], hexChars[b & 15] };
        }

        public static string URLEncode(string toEncode)
        {
            return URLEncode(toEncode, Encoding.UTF8);
        }

        public static string URLEncode(string toEncode, Encoding e)
        {
            byte[] encoded = Encode(e.GetBytes(toEncode), urlEscapeChar, urlSpace, urlForbidden, false);
            return WWW.DefaultEncoding.GetString(encoded, 0, encoded.Length);
        }

        public static byte[] URLEncode(byte[] toEncode)
        {
            return Encode(toEncode, urlEscapeChar, urlSpace, urlForbidden, false);
        }

        public static string QPEncode(string toEncode)
        {
            return QPEncode(toEncode, Encoding.UTF8);
        }

        public static string QPEncode(string toEncode, Encoding e)
        {
            byte[] encoded = Encode(e.GetBytes(toEncode), qpEscapeChar, qpSpace, qpForbidden, true);
            return WWW.DefaultEncoding.GetString(encoded, 0, encoded.Length);
        }

        public static byte[] QPEncode(byte[] toEncode)
        {
            return Encode(toEncode, qpEscapeChar, qpSpace, qpForbidden, true);
        }

        public static byte[] Encode(byte[] input, byte escapeChar, byte space, byte[] forbidden, bool uppercase)
        {
            using (MemoryStream memStream = new MemoryStream(input.Length * 2))
            {
                for (int i = 0; i < input.Length; i++)
                {
                    if (input[i] == 32)
                    {
                        memStream.WriteByte(space);
                    }
                    else if (input[i] < 32 || input[i] > 126 || ByteArrayContains(forbidden, input[i]))
                    {
                        memStream.WriteByte(escapeChar);
                        memStream.Write(Byte2Hex(input[i], uppercase ? ucHexChars : lcHexChars), 0, 2);
                    }
                    else
                    {
                        memStream.WriteByte(input[i]);
                    }
                }
                return memStream.ToArray();
            }
        }

        static bool ByteArrayContains(byte[] array, byte b)
        {
            for (int i = 0; i < array.Length; i++)
            {
                if (array[i] == b)
                    return true;
            }
            return false;
        }

        public static string URLDecode(string toEncode)
        {
            return URLDecode(toEncode, Encoding.UTF8);
        }

        public static string URLDecode(string toEncode, Encoding e)
        {
            byte[] decoded = Decode(WWW.DefaultEncoding.GetBytes(toEncode), urlEscapeChar, urlSpace);
            return e.GetString(decoded, 0, decoded.Length);
        }

        public static byte[] URLDecode(byte[] toEncode)
        {
            return Decode(toEncode, urlEscapeChar, urlSpace);
        }

        public static string QPDecode(string toEncode)
        {
            return QPDecode(toEncode, Encoding.UTF8);
        }

        public static string QPDecode(string toEncode, Encoding e)
        {
            byte[] decoded = Decode(WWW.DefaultEncoding.GetBytes(toEncode), qpEscapeChar, qpSpace);
            return e.GetString(decoded, 0, decoded.Length);
        }

        public static byte[] QPDecode(byte[] toEncode)
        {
            return Decode(toEncode, qpEscapeChar, qpSpace);
        }

        public static byte[] Decode(byte[] input, byte escapeChar, byte space)
        {
            using (MemoryStream memStream = new MemoryStream(input.Length))
            {
                for (int i = 0; i < input.Length; i++)
                {
                    if (input[i] == space)
                    {
                        memStream.WriteByte(32);
                    }
                    else if (input[i] == escapeChar && i + 2 < input.Length)
                    {
                        i++;
                        memStream.WriteByte(Hex2Byte(input, i));
                        i++;
                    }
                    else
                    {
                        memStream.WriteByte(input[i]);
                    }
                }
                return memStream.ToArray();
            }
        }

        public static bool SevenBitClean(string s)
        {
            return SevenBitClean(s, Encoding.UTF8);
        }

        public static bool SevenBitClean(string s, Encoding e)
        {
            return SevenBitClean(e.GetBytes(s));
        }

        public static bool SevenBitClean(byte[] input)
        {
            for (int i = 0; i < input.Length; i++)
            {
                if (input[i] < 32 || input[i] > 126)
                    return false;
            }
            return true;
        }
    }
}
