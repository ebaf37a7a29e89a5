namespace VuzerAroved
{
    // The string formatting the engine's script types use for their messages and texts.
    public static class DerudString
    {
        public static string Format(string fmt, params object[] args)
        {
            return string.Format(fmt, args);
        }
    }
}
