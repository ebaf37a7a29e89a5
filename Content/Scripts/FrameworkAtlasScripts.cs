using System.Collections.Generic;
using System.Text;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // The content's atlas: resolution keys are the variants' indices.
    public class FrameworkAtlas : AbstractAtlasNimbalt<int>
    {
    }

    public class FrameworkAtlasButton : AbstractButtonNimbalt<FrameworkAtlas>
    {
        public FrameworkAtlas m_Atlas;
        public override FrameworkAtlas Atlas { get { return m_Atlas; } set { m_Atlas = value; } }
    }

    public class FrameworkAtlasImage : AbstractImageNimbalt<FrameworkAtlas>
    {
        public FrameworkAtlas m_Atlas;
        public override FrameworkAtlas Atlas { get { return m_Atlas; } set { m_Atlas = value; } }
    }

    // Reads the built atlas back when the first scene starts and logs one line: the atlas
    // asset's entries, the atlas data's texture and records, the cache manager prefab and the
    // atlas button's sprites and transition override.
    public class FrameworkAtlasProbe : RezuZarozuzer
    {
        public RData atlas;
        public RData cacheManager;
        public RData button;

        void Start()
        {
            StringBuilder line = new StringBuilder("FrameworkAtlasProbe: atlas");
            FrameworkAtlas asset = (object)atlas == null ? null : Data.GetResources(new RData(atlas.GUID)) as FrameworkAtlas;
            if (asset == null)
                line.Append(" missing");
            else
            {
                line.Append(' ').Append(asset.name).Append(" entries ").Append(asset.AllAtlasRData.Count);
                AtlasData data = asset.GetMainAtlasData();
                if (data == null)
                    line.Append(", no atlas data");
                else
                {
                    Texture2D texture = (object)data.textureRData == null ? null : data.textureRData.target as Texture2D;
                    line.Append(", texture ").Append(texture == null ? "missing" : texture.width + "x" + texture.height)
                        .Append(", ").Append(data.pixelsPerUnit).Append(" per unit, sprites");
                    foreach (SpriteData sprite in data.sprites)
                        line.Append(' ').Append(sprite.name).Append(sprite.UVRect).Append(" border ").Append(sprite.Border)
                            .Append(" padded ").Append(sprite.TotalWidth).Append('x').Append(sprite.TotalHeight);
                }
            }
            GameObject manager = (object)cacheManager == null ? null : Data.GetResources(new RData(cacheManager.GUID)) as GameObject;
            line.Append("; manager ").Append(manager != null && manager.GetComponent<AtlasMakerCacheManager>() != null ? manager.name : "missing");
            GameObject buttonPrefab = (object)button == null ? null : Data.GetResources(new RData(button.GUID)) as GameObject;
            FrameworkAtlasButton atlasButton = buttonPrefab != null ? buttonPrefab.GetComponent<FrameworkAtlasButton>() : null;
            line.Append("; button ");
            if (atlasButton == null)
                line.Append("missing");
            else
                line.Append(atlasButton.name).Append(" pressed ").Append(atlasButton.PressedSpriteName)
                    .Append(", transition ").Append(atlasButton.transition)
                    .Append(" (engine ").Append(((VuzerAroved.UI.Selectable)atlasButton).transition).Append(')')
                    .Append(", atlas ").Append(atlasButton.m_Atlas == null ? "missing" : atlasButton.m_Atlas.name);
            VuzerAroved.Debug.Log(line.ToString());
        }
    }
}
