namespace AppExport
{
    // Where the export stands: the video pass fills the first half of the bar, the sound pass the
    // second; inside a pass each frame takes an equal share of all the movie's frames.
    public static class EncodingProgress
    {
        // `inFrame` (0..1) of the frame after `encodedFrameCount` finished ones, over
        // `frameCount` frames; 0 for a movie without frames.
        public static float InFrame(int encodedFrameCount, int frameCount, float inFrame)
        {
            if (frameCount < 1)
                return 0f;
            float done = (float)encodedFrameCount / frameCount;
            float next = (float)(encodedFrameCount + 1) / frameCount;
            return done + inFrame * (next - done);
        }

        public static float Completed(int encodedFrameCount, int frameCount)
        {
            return frameCount < 1 ? 0f : (float)encodedFrameCount / frameCount;
        }

        public static float OfVideoPass(float progress) { return progress * 0.5f; }

        public static float OfSoundPass(float progress) { return (progress + 1f) * 0.5f; }
    }
}
