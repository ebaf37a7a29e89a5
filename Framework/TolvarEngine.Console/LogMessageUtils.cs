using System;
using System.Collections.Generic;
using System.Globalization;

namespace TolvarEngine
{
    // Cuts texts the engine console and text drawing cannot take whole into pieces of 12288
    // characters, each labelled with its character range.
    public class LogMessageUtils
    {
        public const int PieceLength = 12288;
        // Below two pieces' worth a text goes out whole (the engine takes up to this length).
        public const int CropFrom = 2 * PieceLength;
        // CropAndLog logs piece by piece from one character past a piece.
        public const int LogInPiecesFrom = PieceLength + 1;

        public LogMessageUtils() { }

        public static List<string> Crop(string text)
        {
            int n = text.Length;
            List<string> pieces = new List<string>(n / PieceLength);
            if (n < CropFrom)
            {
                pieces.Add(text);
                return pieces;
            }
            for (int start = 0; start < n; start += PieceLength)
            {
                int end = Math.Min(start + PieceLength - 1, n - 1);
                pieces.Add(string.Format(CultureInfo.InvariantCulture, ConsoleTexts.PieceFormat,
                    text.Substring(start, end - start + 1), start, end));
            }
            return pieces;
        }

        public static string CropString(string text, int maxLength)
        {
            if (string.IsNullOrEmpty(text))
                return string.Empty;
            return text.Substring(0, Math.Max(0, Math.Min(maxLength, text.Length)));
        }

        public static void CropAndLog(string text, Action<object, VuzerAroved.Object> log, VuzerAroved.Object context)
        {
            if (text.Length >= LogInPiecesFrom)
            {
                foreach (string piece in Crop(text))
                    log(piece, context);
            }
            else
            {
                log(text, context);
            }
        }
    }
}
