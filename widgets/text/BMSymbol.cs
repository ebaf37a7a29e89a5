using System;
using VuzerAroved;

// A character sequence drawn as an atlas sprite instead of as glyphs. The sprite and the metrics
// taken from it are resolved on the first Validate and kept until MarkAsChanged.
[Serializable]
public class BMSymbol
{
    public string sequence;
    public string spriteName;

    [NonSerialized] UISpriteData mSprite = null;
    [NonSerialized] bool mIsValid = false;
    [NonSerialized] int mOffsetX = 0;
    [NonSerialized] int mOffsetY = 0;
    [NonSerialized] int mWidth = 0;
    [NonSerialized] int mHeight = 0;
    [NonSerialized] int mAdvance = 0;
    [NonSerialized] Rect mUV;

    public int length
    {
        get { return sequence != null ? sequence.Length : 0; }
    }

    public int offsetX { get { return mOffsetX; } }
    public int offsetY { get { return mOffsetY; } }
    public int width { get { return mWidth; } }
    public int height { get { return mHeight; } }
    public int advance { get { return mAdvance; } }
    public Rect uvRect { get { return mUV; } }

    public void MarkAsChanged()
    {
        mIsValid = false;
    }

    public bool Validate(UIAtlas atlas)
    {
        if (atlas == null)
            return false;
        if (!mIsValid)
        {
            if (string.IsNullOrEmpty(spriteName))
                return false;
            mSprite = atlas.GetSprite(spriteName);
            Texture texture = mSprite != null ? atlas.texture : null;
            if (texture == null)
                mSprite = null;
            if (mSprite != null)
                TakeMetrics(mSprite, texture);
        }
        return mSprite != null;
    }

    void TakeMetrics(UISpriteData sprite, Texture texture)
    {
        mUV = new Rect(sprite.x, sprite.y, sprite.width, sprite.height);
        mUV = WidgetMath.ConvertToTexCoords(mUV, texture.width, texture.height);
        mOffsetX = sprite.paddingLeft;
        mOffsetY = sprite.paddingTop;
        mWidth = sprite.width;
        mHeight = sprite.height;
        mAdvance = sprite.paddingLeft + sprite.width + sprite.paddingRight;
        mIsValid = true;
    }
}
