using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;

namespace AppEdit
{
    // The filter table (prefab data) and the filter of the movie being edited, with the three
    // operations every view of a frame uses to show it the same way. Main thread.
    public class FilterEffectController : MonoSingleton<FilterEffectController>
    {
        public const int ThumbnailOverlayWidth = 356;
        public const int ThumbnailOverlayHeight = 200;

        public List<FilterEffectDefinition> Filters = new List<FilterEffectDefinition>();
        FilterEffectDefinition selectedFilter;

        protected override void Init() { }

        public FilterEffectDefinition SelectedFilter
        {
            get { return selectedFilter; }
            set { selectedFilter = value; }
        }

        public static void ApplyShaderOnMaterial(Shader shader, Material material)
        {
            if (shader != null && material != null)
                material.shader = shader;
        }

        // A missing resource or one that is not a 2D texture clears the widget's texture.
        public static void ApplyTextureOnMaterial(RData texture, UIWidget widget)
        {
            if (widget != null)
                widget.mainTexture = LoadTexture(texture);
        }

        // A filter's overlay texture, or null when the reference names none or no 2D texture.
        public static Texture2D LoadTexture(RData texture)
        {
            string name = (object)texture == null ? null : texture.ResourcesName;
            return string.IsNullOrEmpty(name) ? null : Resources.Load(name) as Texture2D;
        }

        // Only an overlay of exactly the thumbnail's size takes the small texture.
        public static void ApplyFilter(EFilterType type, Material material, UIWidget overlay)
        {
            FilterEffectDefinition definition = type.Definition();
            ApplyShaderOnMaterial(definition.Shader, material);
            bool thumbnail = overlay != null && overlay.width == ThumbnailOverlayWidth && overlay.height == ThumbnailOverlayHeight;
            ApplyTextureOnMaterial(thumbnail ? definition.ThumbnailTexture : definition.Texture, overlay);
        }

    }
}
