namespace AppExport
{
    // What the platform encoder is opened with; Initialize reads the frame rate and the size.
    public struct EncodingSettings
    {
        public int frameRate;
        public int width;
        public int height;
        public int audioBitRate;
        public int audioSampleRate;

        public EncodingSettings(int frameRate, int width, int height, int audioBitRate, int audioSampleRate)
        {
            this.frameRate = frameRate;
            this.width = width;
            this.height = height;
            this.audioBitRate = audioBitRate;
            this.audioSampleRate = audioSampleRate;
        }
    }
}
