namespace TolvarEngine.Extension
{
    // Every fixed text of this assembly; tests compare against these members.
    public static class TolvarExtensionTexts
    {
        // NullExt: a value whose own equality says it equals this text counts as null.
        public const string NullMarker = "null";
        // {0}..{3}: the r, g, b, a bytes.
        public const string ColorTagFormat = "<color=#{0:X2}{1:X2}{2:X2}{3:X2}>";
        public const string ResourcesMarker = "/Resources/";
        public const string WhiteSpacePattern = @"\s+";
        public const string EqualsAnyOfParameter = "value";
    }
}
