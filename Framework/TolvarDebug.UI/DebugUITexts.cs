namespace TolvarDebug
{
    // Every fixed text of the debug UI assembly.
    public static class DebugUITexts
    {
        public const string BuiltinFont = "Arial.ttf";
        public const string FpsSuffix = " fps";
    }
}
