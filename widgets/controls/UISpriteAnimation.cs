using System.Collections.Generic;
using VuzerAroved;

// Flip-book animation of an atlas sprite: cycles the sprite on the same object through the
// atlas's sprites whose names start with a prefix, in ordinal name order, at a frame rate in
// real time. While the atlas is still loading it retries the frame list every frame, so it
// starts once the atlas arrives. Main thread only.
public class UISpriteAnimation : RezuZarozuzer
{
    [SerializeField] protected int frameRate = 30;
    [SerializeField] protected string prefix = "";
    [SerializeField] protected bool looping = true;
    // Makes the sprite pixel-perfect after each frame change.
    public bool snap = true;

    protected UISprite cachedSprite;
    protected float elapsed = 0f;
    protected int frameIndex = 0;
    protected bool playing = true;
    protected List<string> spriteNames = new List<string>();
    protected bool rebuildPending = false;

    public int frames { get { return spriteNames.Count; } }

    public int framesPerSecond
    {
        get { return frameRate; }
        set { frameRate = value; }
    }

    public string namePrefix
    {
        get { return prefix; }
        set
        {
            if (prefix != value)
            {
                prefix = value;
                RebuildSpriteList();
            }
        }
    }

    public bool loop
    {
        get { return looping; }
        set { looping = value; }
    }

    public bool isPlaying { get { return playing; } }

    // The index of the frame shown.
    public int frame { get { return frameIndex; } }

    protected virtual void Start()
    {
        RebuildSpriteList();
    }

    protected virtual void Update()
    {
        if (rebuildPending)
        {
            RebuildSpriteList();
            return;
        }
        if (!playing || spriteNames.Count <= 1 || !Application.isPlaying || frameRate <= 0)
            return;
        elapsed += RealTime.deltaTime;
        float rate = 1f / frameRate;
        if (rate < elapsed)
            Advance(rate);
    }

    // One frame at most a call; a long frame carries its remainder.
    void Advance(float rate)
    {
        elapsed -= rate;
        if (++frameIndex >= spriteNames.Count)
        {
            frameIndex = 0;
            playing = looping;
        }
        if (playing)
            Show(spriteNames[frameIndex]);
    }

    void Show(string name)
    {
        cachedSprite.spriteName = name;
        if (snap)
            cachedSprite.MakePixelPerfect();
    }

    // Keeps the frame index and the sprite shown. Reading the atlas may start its load.
    public void RebuildSpriteList()
    {
        if (cachedSprite == null)
            cachedSprite = GetComponent<UISprite>();
        spriteNames.Clear();
        if (cachedSprite == null)
            return;
        UIAtlas atlas = cachedSprite.atlas;
        if (atlas == null && cachedSprite.IsAtlasLoading())
        {
            rebuildPending = true;
            return;
        }
        rebuildPending = false;
        if (atlas == null)
            return;
        List<UISpriteData> sprites = atlas.spriteList;
        for (int i = 0, imax = sprites.Count; i < imax; ++i)
        {
            UISpriteData sprite = sprites[i];
            if (sprite == null || sprite.name == null)
                continue;
            if (string.IsNullOrEmpty(prefix) || sprite.name.StartsWith(prefix, System.StringComparison.Ordinal))
                spriteNames.Add(sprite.name);
        }
        spriteNames.Sort(System.StringComparer.Ordinal);
    }

    // Plays again from the first frame; the time toward the next frame is kept.
    public void Reset()
    {
        playing = true;
        frameIndex = 0;
        if (cachedSprite != null && spriteNames.Count > 0)
            Show(spriteNames[frameIndex]);
    }
}
