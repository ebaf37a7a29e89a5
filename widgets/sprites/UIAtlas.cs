using System.Collections.Generic;
using System.Globalization;
using VuzerAroved;

// One texture, through one material, holding many sprites side by side. Finds sprites by name
// in constant time and can forward every request to a replacement atlas, so that changing one
// reference redirects every widget that draws from this atlas. Every accessor below except
// `replacement` and `SortAlphabetically` answers from the last atlas of the replacement chain.
// Main thread only.
public partial class UIAtlas : RezuZarozuzer
{
    const int Unknown = -1;
    const int No = 0;
    const int Yes = 1;
    // A legacy atlas without a main texture converts as if the texture were this size.
    const int LegacyTextureSize = 512;
    const float SmallestPixelSize = 0.25f;
    const float LargestPixelSize = 4f;

    [SerializeField] List<UISpriteData> mSprites = new List<UISpriteData>();
    [SerializeField] Material material;
    [SerializeField] float mPixelSize = 1f;
    [SerializeField] UIAtlas mReplacement;
    [SerializeField] Coordinates mCoordinates = Coordinates.Pixels;
    // The table in the older format, emptied by the upgrade on first use of the table.
    public List<Sprite> sprites = new List<Sprite>();

    // Run-time caches, recomputed on demand.
    [System.NonSerialized] int mPremultipliedState = Unknown;
    [System.NonSerialized] Dictionary<string, int> mNameIndex = new Dictionary<string, int>();
    // The table's length when the index was built: null names and shared names leave the
    // index with fewer entries than the table, which must not make every lookup rebuild it.
    [System.NonSerialized] int mIndexedLength = -1;

    static CompareInfo sortComparison;

    UIAtlas last
    {
        get
        {
            UIAtlas atlas = this;
            while (atlas.mReplacement != null)
                atlas = atlas.mReplacement;
            return atlas;
        }
    }

    // An atlas made in code gets its first material here; its premultiplied state is read from
    // that material's shader on first use, not assumed to be "no".
    public Material spriteMaterial
    {
        get { return last.material; }
        set
        {
            UIAtlas atlas = last;
            if (atlas.material == null)
            {
                atlas.mPremultipliedState = Unknown;
                atlas.material = value;
                return;
            }
            atlas.MarkAsChanged();
            atlas.mPremultipliedState = Unknown;
            atlas.material = value;
            atlas.MarkAsChanged();
        }
    }

    public bool premultipliedAlpha
    {
        get
        {
            UIAtlas atlas = last;
            if (atlas.mPremultipliedState == Unknown)
                atlas.mPremultipliedState = IsPremultiplied(atlas.material) ? Yes : No;
            return atlas.mPremultipliedState == Yes;
        }
    }

    public static bool IsPremultiplied(Material mat)
    {
        Shader shader = (mat != null) ? mat.shader : null;
        return shader != null && IsPremultiplied(shader);
    }

    public static bool IsPremultiplied(Shader shader)
    {
        string name = shader.name;
        return name != null && name.Contains(WidgetSpritesTexts.PremultipliedMarker);
    }

    // The live table: callers that change it call MarkSpriteListAsChanged.
    public List<UISpriteData> spriteList
    {
        get
        {
            UIAtlas atlas = last;
            if (atlas.mSprites.Count == 0)
                atlas.Upgrade();
            return atlas.mSprites;
        }
        set { last.mSprites = value; }
    }

    // The kind of the legacy table's rectangles.
    public Coordinates coordinates
    {
        get { return mCoordinates; }
        set { mCoordinates = value; }
    }

    public Texture texture
    {
        get
        {
            Material mat = last.material;
            return (mat != null) ? mat.mainTexture : null;
        }
    }

    public float pixelSize
    {
        get { return last.mPixelSize; }
        set
        {
            UIAtlas atlas = last;
            float val = Mathf.Clamp(value, SmallestPixelSize, LargestPixelSize);
            if (atlas.mPixelSize != val)
            {
                atlas.mPixelSize = val;
                atlas.MarkAsChanged();
            }
        }
    }

    // Two atlases never point at each other: taking one whose replacement is this atlas first
    // clears that back link.
    public UIAtlas replacement
    {
        get { return mReplacement; }
        set
        {
            UIAtlas rep = value;
            if (rep == this)
                rep = null;
            if (mReplacement == rep)
                return;
            if (rep != null && rep.replacement == this)
                rep.replacement = null;
            if (mReplacement != null)
                MarkAsChanged();
            mReplacement = rep;
            if (rep != null)
                material = null;
            MarkAsChanged();
        }
    }

    public UISpriteData GetSprite(string name)
    {
        return last.FindSprite(name);
    }

    UISpriteData FindSprite(string name)
    {
        if (string.IsNullOrEmpty(name))
            return null;
        if (mSprites.Count == 0)
            Upgrade();
        if (mSprites.Count == 0)
            return null;
        if (mIndexedLength != mSprites.Count)
            MarkSpriteListAsChanged();
        int index;
        if (mNameIndex.TryGetValue(name, out index))
        {
            if (index > -1 && index < mSprites.Count)
                return mSprites[index];
            MarkSpriteListAsChanged();
            return mNameIndex.TryGetValue(name, out index) ? mSprites[index] : null;
        }
        for (int i = 0, imax = mSprites.Count; i < imax; ++i)
        {
            UISpriteData s = mSprites[i];
            if (!string.IsNullOrEmpty(s.name) && name == s.name)
            {
                MarkSpriteListAsChanged();
                return s;
            }
        }
        return null;
    }

    // A sprite with a null name cannot be a key: it stays out of the index (and out of every
    // search), found by no name.
    public void MarkSpriteListAsChanged()
    {
        mNameIndex.Clear();
        for (int i = 0, imax = mSprites.Count; i < imax; ++i)
        {
            UISpriteData s = mSprites[i];
            if (s != null && s.name != null)
                mNameIndex[s.name] = i;
        }
        mIndexedLength = mSprites.Count;
    }

    // Sorts this atlas's own table; the name index keeps its old positions until
    // MarkSpriteListAsChanged. The comparison is the culture current at first use.
    public void SortAlphabetically()
    {
        if (sortComparison == null)
            sortComparison = CultureInfo.CurrentCulture.CompareInfo;
        mSprites.Sort((a, b) => sortComparison.Compare(a.name, b.name, CompareOptions.None));
    }

    public BetterList<string> GetListOfSprites()
    {
        List<UISpriteData> table = spriteList;
        BetterList<string> list = new BetterList<string>();
        for (int i = 0, imax = table.Count; i < imax; ++i)
        {
            UISpriteData s = table[i];
            if (s != null && !string.IsNullOrEmpty(s.name))
                list.Add(s.name);
        }
        return list;
    }

    // An exact match ignoring case ends the search with that name alone; otherwise every name
    // containing all the space-separated keywords, compared in lower case of no culture.
    public BetterList<string> GetListOfSprites(string match)
    {
        if (string.IsNullOrEmpty(match))
            return GetListOfSprites();
        List<UISpriteData> table = spriteList;
        BetterList<string> list = new BetterList<string>();
        for (int i = 0, imax = table.Count; i < imax; ++i)
        {
            UISpriteData s = table[i];
            if (s != null && !string.IsNullOrEmpty(s.name) &&
                string.Equals(match, s.name, System.StringComparison.OrdinalIgnoreCase))
            {
                list.Add(s.name);
                return list;
            }
        }
        string[] keywords = match.Split(' ');
        for (int i = 0; i < keywords.Length; ++i)
            keywords[i] = keywords[i].ToLowerInvariant();
        for (int i = 0, imax = table.Count; i < imax; ++i)
        {
            UISpriteData s = table[i];
            if (s != null && !string.IsNullOrEmpty(s.name) && ContainsAll(s.name.ToLowerInvariant(), keywords))
                list.Add(s.name);
        }
        return list;
    }

    static bool ContainsAll(string text, string[] keywords)
    {
        for (int i = 0; i < keywords.Length; ++i)
            if (!text.Contains(keywords[i]))
                return false;
        return true;
    }

    public bool References(UIAtlas atlas)
    {
        if (atlas == null)
            return false;
        if (atlas == this)
            return true;
        return mReplacement != null && mReplacement.References(atlas);
    }

    public static bool CheckIfRelated(UIAtlas a, UIAtlas b)
    {
        if (a == null || b == null)
            return false;
        return a == b || a.References(b) || b.References(a);
    }

    // Every sprite, font and label drawing from this atlas (or from a chain that holds it) takes
    // its atlas again and so looks its sprites up anew.
    public void MarkAsChanged()
    {
        if (mReplacement != null)
            mReplacement.MarkAsChanged();
        MarkSpritesAsChanged();
        MarkFontsAsChanged();
    }

    // Answered by the atlas sprites and by the text topic's fonts and labels.
    partial void MarkSpritesAsChanged();
    partial void MarkFontsAsChanged();
}
