namespace AppExport
{
    // The byte counts the native side reads for one call, whatever the array passed holds.
    public static class FrameLengths
    {
        public const int BytesPerPixel = 3;
        public const int BytesPerSoundFrame = 4;

        public static bool IsVideoFrame(byte[] rgb, int width, int height)
        {
            return rgb != null && width > 0 && height > 0 && rgb.LongLength == (long)width * height * BytesPerPixel;
        }

        public static bool IsSoundBlock(byte[] pcm, int sampleFrames)
        {
            return sampleFrames >= 0 && (sampleFrames == 0 ? pcm == null || pcm.Length == 0 : pcm != null && pcm.LongLength == (long)sampleFrames * BytesPerSoundFrame);
        }
    }
}
