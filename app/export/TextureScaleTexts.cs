namespace AppExport
{
    public static class TextureScaleTexts
    {
        // {0}, {1}: the requested width and height.
        public const string BadSize = "TextureScale: cannot resize to {0} x {1}.";
        public const string ScalingFailed = "TextureScale: scaling failed; the texture is left as it was.";
    }
}
