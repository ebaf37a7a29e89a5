using System;
using System.Globalization;
using System.IO;
using System.Text;
using System.Text.RegularExpressions;

namespace App
{
    public static class StringUtil
    {
        // The ASCII names of the control codes 0 to 31.
        static readonly string[] controlNames =
        {
            "<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>",
            "<BS>", "<TAB>", "<LF>", "<VT>", "<FF>", "<CR>", "<SO>", "<SI>",
            "<DLE>", "<DC1>", "<DC2>", "<DC3>", "<DC4>", "<NAK>", "<SYN>", "<ETB>",
            "<CAN>", "<EM>", "<SUB>", "<ESC>", "<FS>", "<GS>", "<RS>", "<US>",
        };

        public static string ShowAllCharacters(string text)
        {
            StringBuilder shown = new StringBuilder(text.Length);
            foreach (char c in text)
                shown.Append(c < 32 ? controlNames[c] : c.ToString());
            return shown.ToString();
        }

        static readonly Regex invalidFileNameCharacters = new Regex(
            "[" + Regex.Escape(new string(Path.GetInvalidFileNameChars()) + UtilTexts.ExtraInvalidFileNameCharacter) + "]");

        public static string MakeValidFileName(string name)
        {
            return invalidFileNameCharacters.Replace(name, UtilTexts.FileNameReplacement);
        }

        public const string ByteUnitKey = "FILESIZE_BYTES";
        public const string KiloByteUnitKey = "FILESIZE_KB";
        public const string MegaByteUnitKey = "FILESIZE_MB";
        public const string GigaByteUnitKey = "FILESIZE_GB";

        // A size for people: the number in its unit and the unit's localized text.
        public static string GetUserFriendlyFileSize(ulong bytes)
        {
            string unitKey;
            float size = ScaleFileSize(bytes, out unitKey);
            return string.Format(CultureInfo.InvariantCulture, UtilTexts.FileSizeFormat, size, Localization.Get(unitKey));
        }

        // The scaling of a human-readable file size: the number in its unit and the unit's
        // localization key. The comparisons are strict, so exactly 1024 bytes stays in bytes.
        public static float ScaleFileSize(ulong bytes, out string unitKey)
        {
            float size = bytes;
            if (size > 1073741824f)
            {
                unitKey = GigaByteUnitKey;
                return size / 1073741824f;
            }
            if (size > 1048576f)
            {
                unitKey = MegaByteUnitKey;
                return size / 1048576f;
            }
            if (size > 1024f)
            {
                unitKey = KiloByteUnitKey;
                return size / 1024f;
            }
            unitKey = ByteUnitKey;
            return size;
        }
    }
}
