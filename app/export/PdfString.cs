using System.Text;

namespace AppExport
{
    // Strings of the PDF text syntax.
    public static class PdfString
    {
        // A text string as UTF-16 big-endian hex digits after the byte-order mark: any text,
        // parentheses, backslashes and non-ASCII letters included, stays one string and can
        // neither end the string early nor add entries to its dictionary. Null is empty.
        public static string HexText(string text)
        {
            byte[] units = Encoding.BigEndianUnicode.GetBytes(text ?? string.Empty);
            StringBuilder hex = new StringBuilder(6 + units.Length * 2);
            hex.Append("<FEFF");
            foreach (byte unit in units)
                hex.Append(unit.ToString("X2"));
            return hex.Append('>').ToString();
        }

        // An ASCII text as a literal string, its delimiters and backslashes escaped.
        public static string Literal(string text)
        {
            StringBuilder literal = new StringBuilder(text.Length + 2);
            literal.Append('(');
            foreach (char c in text)
            {
                if (c == '(' || c == ')' || c == '\\')
                    literal.Append('\\');
                literal.Append(c);
            }
            return literal.Append(')').ToString();
        }
    }
}
