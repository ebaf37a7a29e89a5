using System;
using System.Collections.Generic;
using VuzerAroved;

// The font labels refer to: a bitmap glyph table whose image is an atlas sprite (or a texture
// through its own material), or a dynamic engine font. Every request may be forwarded to a
// replacement, so that switching one font switches every label that uses it: the chained
// properties walk to the last font of the chain and act there. A font with a replacement keeps
// no glyph table, material or dynamic font of its own. Main thread only.
public partial class UIFont : RezuZarozuzer
{
    [SerializeField] Material mMat;
    [SerializeField] Rect mUVRect = new Rect(0f, 0f, 1f, 1f);
    [SerializeField] BMFont mFont = new BMFont();
    [SerializeField] UIAtlas mAtlas;
    [SerializeField] UIFont mReplacement;
    [SerializeField] List<BMSymbol> mSymbols = new List<BMSymbol>();
    [SerializeField] Font mDynamicFont;
    [SerializeField] int mDynamicFontSize = 16;
    [SerializeField] FontStyle mDynamicFontStyle = FontStyle.Normal;

    [NonSerialized] UISpriteData mCachedSprite = null;
    // -1 not yet read from the shader's name, 0 no, 1 yes.
    [NonSerialized] int mPremultipliedState = -1;
    [NonSerialized] int mPackedState = -1;

    // The font that answers for this one: the end of the replacement chain. The replacement
    // setter keeps the chain free of two-font loops; a longer loop made by hand stops here
    // instead of hanging.
    UIFont last
    {
        get
        {
            UIFont font = this;
            for (int guard = 0; font.mReplacement != null && guard < MaxChainLength; ++guard)
                font = font.mReplacement;
            return font;
        }
    }

    const int MaxChainLength = 64;

    public BMFont bmFont
    {
        get { return last.mFont; }
        set { last.mFont = value; }
    }

    public int texWidth
    {
        get { BMFont table = last.mFont; return table != null ? table.texWidth : 1; }
        set { BMFont table = last.mFont; if (table != null) table.texWidth = value; }
    }

    public int texHeight
    {
        get { BMFont table = last.mFont; return table != null ? table.texHeight : 1; }
        set { BMFont table = last.mFont; if (table != null) table.texHeight = value; }
    }

    public bool hasSymbols
    {
        get { List<BMSymbol> list = last.mSymbols; return list != null && list.Count > 0; }
    }

    public List<BMSymbol> symbols { get { return last.mSymbols; } }

    public UIAtlas atlas
    {
        get { return last.mAtlas; }
        set { last.SetAtlas(value); }
    }

    // Without the atlas the font keeps drawing the same image: the atlas's material becomes its
    // own, and the sprite's rectangle its uvRect.
    void SetAtlas(UIAtlas value)
    {
        if (mAtlas == value)
            return;
        if (value == null)
        {
            if (mAtlas != null)
                mMat = mAtlas.spriteMaterial;
            if (sprite != null)
                mUVRect = uvRect;
        }
        mPremultipliedState = -1;
        mAtlas = value;
        MarkAsChanged();
    }

    public Material material
    {
        get { return last.ReadMaterial(); }
        set
        {
            UIFont font = last;
            if (font.mMat == value)
                return;
            font.mPremultipliedState = -1;
            font.mMat = value;
            font.MarkAsChanged();
        }
    }

    Material ReadMaterial()
    {
        if (mAtlas != null)
            return mAtlas.spriteMaterial;
        if (mMat != null)
        {
            // The own material draws the dynamic font's current glyph texture.
            if (mDynamicFont != null && mMat != mDynamicFont.material)
                mMat.mainTexture = mDynamicFont.material.mainTexture;
            return mMat;
        }
        if (mDynamicFont != null)
            return mDynamicFont.material;
        return null;
    }

    public bool premultipliedAlpha { get { return premultipliedAlphaShader; } }

    public bool premultipliedAlphaShader
    {
        get
        {
            UIFont font = last;
            if (font.mAtlas != null)
                return font.mAtlas.premultipliedAlpha;
            if (font.mPremultipliedState == -1)
                font.mPremultipliedState = UIAtlas.IsPremultiplied(font.material) ? 1 : 0;
            return font.mPremultipliedState == 1;
        }
    }

    // A packed font keeps glyphs of different characters in different channels of one texture.
    public bool packedFontShader
    {
        get
        {
            UIFont font = last;
            if (font.mAtlas != null)
                return false;
            if (font.mPackedState == -1)
                font.mPackedState = ShaderNameHas(font.material, WidgetTextTexts.PackedFontMarker) ? 1 : 0;
            return font.mPackedState == 1;
        }
    }

    static bool ShaderNameHas(Material material, string marker)
    {
        Shader shader = material != null ? material.shader : null;
        return shader != null && shader.name != null && shader.name.Contains(marker);
    }

    public Texture2D texture
    {
        get { Material mat = material; return mat != null ? mat.mainTexture as Texture2D : null; }
    }

    public string spriteName
    {
        get { BMFont table = last.mFont; return table != null ? table.spriteName : null; }
        set
        {
            UIFont font = last;
            if (font.mFont == null || font.mFont.spriteName == value)
                return;
            font.mFont.spriteName = value;
            font.MarkAsChanged();
        }
    }

    // Does not follow the chain: a font with a replacement has neither table nor dynamic font.
    public bool isValid { get { return mDynamicFont != null || (mFont != null && mFont.isValid); } }

    public int size
    {
        get { return defaultSize; }
        set { defaultSize = value; }
    }

    public int defaultSize
    {
        get
        {
            UIFont font = last;
            if (font.mDynamicFont == null && font.mFont != null)
                return font.mFont.charSize;
            return font.mDynamicFontSize;
        }
        set { last.mDynamicFontSize = value; }
    }

    public bool isDynamic { get { return last.mDynamicFont != null; } }

    public UIFont replacement
    {
        get { return mReplacement; }
        set { SetReplacement(value); }
    }

    void SetReplacement(UIFont value)
    {
        UIFont font = value == this ? null : value;
        if (mReplacement == font)
            return;
        BreakLinkBackTo(font);
        if (mReplacement != null)
            MarkAsChanged();
        mReplacement = font;
        if (font != null)
        {
            mPremultipliedState = -1;
            mMat = null;
            mFont = null;
            mDynamicFont = null;
        }
        MarkAsChanged();
    }

    // A new replacement whose chain leads back here would close a loop (through two fonts or
    // more): the link on that chain that points at this font is cleared first.
    void BreakLinkBackTo(UIFont font)
    {
        for (int guard = 0; font != null && guard < MaxChainLength; ++guard)
        {
            if (font.mReplacement == this)
            {
                font.replacement = null;
                return;
            }
            font = font.mReplacement;
        }
    }

    public Font dynamicFont
    {
        get { return last.mDynamicFont; }
        set
        {
            UIFont font = last;
            if (font.mDynamicFont == value)
                return;
            if (font.mDynamicFont != null)
                font.material = null;
            font.mDynamicFont = value;
            font.MarkAsChanged();
        }
    }

    public FontStyle dynamicFontStyle
    {
        get { return last.mDynamicFontStyle; }
        set
        {
            UIFont font = last;
            if (font.mDynamicFontStyle == value)
                return;
            font.mDynamicFontStyle = value;
            font.MarkAsChanged();
        }
    }

    public Texture dynamicTexture
    {
        get
        {
            UIFont font = last;
            return font.mDynamicFont != null ? font.mDynamicFont.material.mainTexture : null;
        }
    }

    public bool References(UIFont font)
    {
        if (font == null)
            return false;
        UIFont walk = this;
        for (int guard = 0; walk != null && guard <= MaxChainLength; ++guard)
        {
            if (walk == font)
                return true;
            walk = walk.mReplacement;
        }
        return false;
    }

    // Dynamic fonts are related by their first font name; others when one references the other.
    public static bool CheckIfRelated(UIFont a, UIFont b)
    {
        if (a == null || b == null)
            return false;
        if (a.isDynamic && b.isDynamic && SameFirstName(a.dynamicFont, b.dynamicFont))
            return true;
        return a == b || a.References(b) || b.References(a);
    }

    static bool SameFirstName(Font a, Font b)
    {
        string[] namesA = a.fontNames;
        string[] namesB = b.fontNames;
        if (namesA == null || namesB == null || namesA.Length == 0 || namesB.Length == 0)
            return false;
        return namesA[0] == namesB[0];
    }

    public void MarkAsChanged()
    {
        if (mReplacement != null)
            mReplacement.MarkAsChanged();
        mCachedSprite = null;
        RefreshLabels();
        List<BMSymbol> list = symbols;
        if (list != null)
            for (int i = 0; i < list.Count; ++i)
                list[i].MarkAsChanged();
    }

    // Labels leave their panel and rebuild with the font's current material.
    void RefreshLabels()
    {
        UILabel[] labels = WidgetTools.FindActive<UILabel>();
        if (labels == null)
            return;
        foreach (UILabel label in labels)
        {
            if (!label.enabled || !WidgetTools.GetActive(label.gameObject))
                continue;
            UIFont font = label.bitmapFont;
            if (!CheckIfRelated(this, font))
                continue;
            label.bitmapFont = null;
            label.bitmapFont = font;
        }
    }
}
