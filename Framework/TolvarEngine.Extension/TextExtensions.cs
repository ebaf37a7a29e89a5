using System;
using System.Text.RegularExpressions;
using VuzerAroved;

namespace TolvarEngine.Extension
{
    // String helpers; the comparison helpers share TolvarTools' implementation.
    public static class StringExtension
    {
        static readonly Regex whiteSpace = TolvarTools.RegexUtils.CreateRegex(TolvarExtensionTexts.WhiteSpacePattern);

        public static string FormatExt(this string format, params object[] arguments) { return string.Format(format, arguments); }
        public static int CompareInvariantExt(this string a, string b) { return TolvarTools.StringExtensions.CompareInvariant(a, b); }
        public static int CompareInvariantExt(this string a, int indexA, string b, int indexB, int length) { return TolvarTools.StringExtensions.CompareInvariant(a, indexA, b, indexB, length); }
        public static bool EqualsExt(this string a, string b, bool ignoreCase) { return TolvarTools.StringExtensions.EqualsExt(a, b, ignoreCase); }
        public static string RemoveSpacesExt(this string value) { return TolvarTools.StringExtensions.RemoveWhiteSpaces(value); }
        public static string RemoveAllWhiteSpacesExt(this string value) { return whiteSpace.Replace(value, string.Empty); }
        public static string GetInternExt(this string value) { return TolvarTools.StringExtensions.GetIntern(value); }
        public static bool ContainsIgnoreCaseExt(this string value, string part) { return TolvarTools.StringExtensions.ContainsExt(value, part, StringComparison.OrdinalIgnoreCase); }
        public static bool ContainsExt(this string value, string part, StringComparison comparison) { return TolvarTools.StringExtensions.ContainsExt(value, part, comparison); }
        public static string ToSlashExt(this string value) { return value.Replace('\\', '/'); }
        public static string ToBackSlashExt(this string value) { return value.Replace('/', '\\'); }
    }

    public static class AssetPathExtension
    {
        // The part after the first resource-folder marker; empty when there is none.
        public static string ToResourcesRelativePathExt(this string path)
        {
            string slashed = path.ToSlashExt();
            int index = slashed.IndexOf(TolvarExtensionTexts.ResourcesMarker, StringComparison.Ordinal);
            return index < 0 ? string.Empty : slashed.Substring(index + TolvarExtensionTexts.ResourcesMarker.Length);
        }
    }

    public static class ColorExtension
    {
        public static string ToColorTagExt(this Color color) { return ((Color32)color).ToColorTagExt(); }

        public static string ToColorTagExt(this Color32 color)
        {
            return string.Format(TolvarExtensionTexts.ColorTagFormat, color.r, color.g, color.b, color.a);
        }

        // Black on light colours, white on dark ones (a luminance of exactly 0.5 gives white).
        public static Color GetContrastedColorExt(this Color color)
        {
            float luminance = (0.299f * 255f * color.r + 0.587f * 255f * color.g + 0.114f * 255f * color.b) / 255f;
            return luminance > 0.5f ? new Color(0f, 0f, 0f) : new Color(1f, 1f, 1f);
        }
    }
}
