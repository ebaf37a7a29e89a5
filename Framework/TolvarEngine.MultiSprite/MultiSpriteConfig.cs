using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // The kit's configuration asset, at NimbaltPath.MultiSpriteConfigPath.
    public class MultiSpriteConfig : ScriptableObject
    {
        // Draws atlas materials.
        public Shader defaultShader;
        // Pixels per world unit: animation matrices are divided by it, sprite sizes multiplied.
        public float scale = 100f;
        // Redirects every atlas and animation reference to the current resolution's variant.
        public bool useMultiSpriteResolution;
    }
}
