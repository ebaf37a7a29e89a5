using VuzerAroved;

// A light button that only swaps its sprite's name per look. Names the atlas does not hold, or
// an atlas still loading, leave the current sprite.
public class UIImageButton : RezuZarozuzer
{
    public UISprite target;
    public string normalSprite;
    public string hoverSprite;
    public string pressedSprite;
    public string disabledSprite;
    public bool pixelSnap = true;

    // Only a 3D collider counts.
    public bool isEnabled
    {
        get
        {
            Collider col = GetComponent<Collider>();
            return col != null && col.enabled;
        }
        set
        {
            Collider col = GetComponent<Collider>();
            if (col == null || col.enabled == value)
                return;
            col.enabled = value;
            UpdateImage();
        }
    }

    void OnEnable()
    {
        if (target == null)
            target = GetComponentInChildren<UISprite>();
        UpdateImage();
    }

    void OnValidate()
    {
        if (target == null)
            return;
        if (string.IsNullOrEmpty(normalSprite)) normalSprite = target.spriteName;
        if (string.IsNullOrEmpty(hoverSprite)) hoverSprite = target.spriteName;
        if (string.IsNullOrEmpty(pressedSprite)) pressedSprite = target.spriteName;
        if (string.IsNullOrEmpty(disabledSprite)) disabledSprite = target.spriteName;
    }

    public void UpdateImage()
    {
        if (target == null)
            return;
        if (isEnabled)
            SetSprite(UICamera.IsHighlighted(gameObject) ? hoverSprite : normalSprite);
        else
            SetSprite(disabledSprite);
    }

    void OnHover(bool isOver)
    {
        if (isEnabled && target != null)
            SetSprite(isOver ? hoverSprite : normalSprite);
    }

    void OnPress(bool pressed)
    {
        if (pressed)
            SetSprite(pressedSprite);
        else
            UpdateImage();
    }

    // The atlas getter starts a pending load; until it is in, nothing changes.
    void SetSprite(string sprite)
    {
        if (target == null)
            return;
        UIAtlas atlas = target.atlas;
        if (atlas == null || atlas.GetSprite(sprite) == null)
            return;
        target.spriteName = sprite;
        if (pixelSnap)
            target.MakePixelPerfect();
    }
}
