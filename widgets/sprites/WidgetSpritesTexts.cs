// The fixed texts of atlases, sprites, screen roots and screen fitting.
public static class WidgetSpritesTexts
{
    public const string RootOrthoCameraWarning = "A root scales its hierarchy itself: the orthographic camera fitter under it is switched off and its camera's size set to 1";
    public const string NullBroadcastParameterError = "A root broadcast needs a parameter: nothing is sent";

    // The name a new sprite record (and a legacy one) carries until it is given its own.
    public const string SpritePlaceholderName = "Sprite";
    // Every premultiplied-alpha check of the toolkit (atlases, fonts, textures, labels) looks for
    // this in the shader's name, so the premultiplied shaders all carry it.
    public const string PremultipliedMarker = "Premultiplied";
    // The shader engine sprites and textures draw with when they are given neither a material
    // nor a shader.
    public const string DefaultTextureShader = "Widget Texture";
    // The tag a snapshot point gives its object: a user tag, so build.json must list it.
    public const string SnapshotTag = "SnapshotPoint";
}
