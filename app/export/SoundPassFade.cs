namespace AppExport
{
    // The end of the movie's sound: it fades from full level to silence over the second-to-last
    // frame and stays silent on the last; a movie of one frame does not fade.
    public static class SoundPassFade
    {
        // The fade of frame `index` of `count`; `fading` carries over from frame to frame and
        // starts false.
        public static void For(int index, int count, ref bool fading, out float fadeStart, out float fadeEnd)
        {
            fadeStart = fadeEnd = 1f;
            if (fading)
            {
                fadeStart = fadeEnd = 0f;
                return;
            }
            if (index == count - 2)
            {
                fading = true;
                fadeEnd = 0f;
            }
        }
    }
}
