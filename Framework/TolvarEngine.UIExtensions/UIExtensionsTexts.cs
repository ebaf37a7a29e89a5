namespace TolvarEngine
{
    // Every fixed text of the render-texture display. Tests compare against these members.
    public static class UIExtensionsTexts
    {
        public const string NoRenderTexture = "RenderTextureFitScreen: no render texture is set on ";
        public const string NoFitScreen = "DisplayRenderTexture: the render camera has no RenderTextureFitScreen; the image is not fitted.";
        public const string FittedTextureName = "RenderTextureFitScreen";
    }
}
