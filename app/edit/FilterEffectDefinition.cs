using TolvarEngine;
using VuzerAroved;

namespace AppEdit
{
    // One filter of the table: its shader and its overlay at full and at thumbnail size.
    [System.Serializable]
    public class FilterEffectDefinition
    {
        public EFilterType Type;
        public RData Texture;
        public RData ThumbnailTexture;
        public Shader Shader;
    }
}
