using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Picture files decoded without a texture, by the decoder Texture2D.LoadImage uses: no engine
    // object is touched, so any thread may call it. The pixels go into an array the caller keeps
    // and gives to a texture later (LoadRawTextureData, then Apply) on the main thread.
    public static class ImageDecoding
    {
        // True when `file` is an RGB24 picture (a JPEG) of exactly width x height whose pixels
        // are now in `pixels`, rows bottom-up as LoadImage leaves them; false for null arrays, a
        // `pixels` shorter than width x height x 3, another size or format, or undecodable bytes
        // (the pixels are then undefined).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool DecodeRGB24(byte[] file, byte[] pixels, int width, int height);

        // True when `file` decodes whole as a picture (JPEG or PNG, any size and format), where
        // LoadImage would put its question-mark placeholder in without a word; false for null,
        // empty, cut or garbled bytes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsPicture(byte[] file);
    }
}
