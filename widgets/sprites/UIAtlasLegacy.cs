using System;
using VuzerAroved;

// The sprite table of older atlases (rectangles as floats, padding as fractions of the size),
// kept only to be converted into sprite records on first use of the table.
public partial class UIAtlas
{
    public enum Coordinates
    {
        Pixels = 0,
        TexCoords = 1,
    }

    [Serializable]
    public class Sprite
    {
        public string name = WidgetSpritesTexts.SpritePlaceholderName;
        public Rect outer = new Rect(0f, 0f, 1f, 1f);
        public Rect inner = new Rect(0f, 0f, 1f, 1f);

        public float paddingLeft = 0f;
        public float paddingRight = 0f;
        public float paddingTop = 0f;
        public float paddingBottom = 0f;

        public bool hasPadding
        {
            get { return paddingLeft != 0f || paddingRight != 0f || paddingTop != 0f || paddingBottom != 0f; }
        }
    }

    // Returns whether anything was converted. The legacy list is emptied by a conversion.
    public bool Upgrade()
    {
        if (mReplacement != null)
            return mReplacement.Upgrade();
        if (mSprites.Count != 0 || sprites.Count == 0 || material == null)
            return false;
        Texture tex = material.mainTexture;
        int width = (tex != null) ? tex.width : LegacyTextureSize;
        int height = (tex != null) ? tex.height : LegacyTextureSize;
        for (int i = 0; i < sprites.Count; ++i)
            mSprites.Add(Convert(sprites[i], width, height));
        sprites.Clear();
        return true;
    }

    UISpriteData Convert(Sprite old, int width, int height)
    {
        Rect outer = old.outer;
        Rect inner = old.inner;
        if (mCoordinates == Coordinates.TexCoords)
        {
            outer = WidgetMath.ConvertToPixels(outer, width, height, true);
            inner = WidgetMath.ConvertToPixels(inner, width, height, true);
        }
        UISpriteData sd = new UISpriteData();
        sd.name = old.name;
        sd.x = Mathf.RoundToInt(outer.xMin);
        sd.y = Mathf.RoundToInt(outer.yMin);
        sd.width = Mathf.RoundToInt(outer.width);
        sd.height = Mathf.RoundToInt(outer.height);
        sd.paddingLeft = Mathf.RoundToInt(old.paddingLeft * outer.width);
        sd.paddingRight = Mathf.RoundToInt(old.paddingRight * outer.width);
        sd.paddingBottom = Mathf.RoundToInt(old.paddingBottom * outer.height);
        sd.paddingTop = Mathf.RoundToInt(old.paddingTop * outer.height);
        sd.borderLeft = Mathf.RoundToInt(inner.xMin - outer.xMin);
        sd.borderRight = Mathf.RoundToInt(outer.xMax - inner.xMax);
        sd.borderBottom = Mathf.RoundToInt(outer.yMax - inner.yMax);
        sd.borderTop = Mathf.RoundToInt(inner.yMin - outer.yMin);
        return sd;
    }
}
