using VuzerAroved;

namespace DerudTests
{
    // Texture calls run inside one invocation, so a benchmark measures the call and not the
    // invocation that starts the loop. The texture is the benchmark's; it is made and destroyed
    // by the native side.
    public static class TextureBenchmarkLoops
    {
        public static int GetPixels32Times(Texture2D texture, int count)
        {
            int sum = 0;
            for (int i = 0; i < count; ++i)
                sum += texture.GetPixels32().Length;
            return sum;
        }

        public static int EncodeToJPGTimes(Texture2D texture, int count)
        {
            int sum = 0;
            for (int i = 0; i < count; ++i)
                sum += texture.EncodeToJPG().Length;
            return sum;
        }

        public static int LoadImageTimes(Texture2D texture, byte[] data, int count)
        {
            int loaded = 0;
            for (int i = 0; i < count; ++i)
                loaded += texture.LoadImage(data) ? 1 : 0;
            return loaded;
        }
    }
}
