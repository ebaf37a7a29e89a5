using System;
using System.Globalization;

namespace App
{
    public static class DateUtil
    {
        // The creation date of an exported PDF.
        public static string ToASN1Format(DateTime dateTime)
        {
            return dateTime.ToString(UtilTexts.DocumentDateFormat, CultureInfo.InvariantCulture)
                .Replace(UtilTexts.DocumentDateFind, UtilTexts.DocumentDateReplace);
        }
    }
}
