using VuzerAroved;

// Cycles a fixed list of engine sprites on the sprite renderer or the 2D-sprite widget of the
// same object, backward for a negative frame rate. Missed frames are not caught up. Main
// thread only.
public class UI2DSpriteAnimation : RezuZarozuzer
{
    public int framerate = 20;
    public bool ignoreTimeScale = true;
    public Sprite[] frames;

    SpriteRenderer spriteRenderer;
    UI2DSprite spriteWidget;
    int frameIndex = 0;
    float nextFrameTime = 0f;

    public int frame { get { return frameIndex; } }

    float now { get { return ignoreTimeScale ? RealTime.time : Time.time; } }

    void Start()
    {
        spriteRenderer = GetComponent<SpriteRenderer>();
        spriteWidget = GetComponent<UI2DSprite>();
        if (framerate > 0)
            nextFrameTime = now + 1f / framerate;
    }

    void Update()
    {
        if (framerate == 0 || frames == null || frames.Length == 0)
            return;
        float time = now;
        if (nextFrameTime >= time)
            return;
        frameIndex = WidgetMath.RepeatIndex(framerate > 0 ? frameIndex + 1 : frameIndex - 1, frames.Length);
        nextFrameTime = time + Mathf.Abs(1f / framerate);
        if (spriteRenderer != null)
            spriteRenderer.sprite = frames[frameIndex];
        else if (spriteWidget != null)
            spriteWidget.pendingSprite = frames[frameIndex];
    }
}
