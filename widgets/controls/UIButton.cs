using System.Collections.Generic;
using VuzerAroved;

// The app's button: a tinted button that runs its click delegates with current naming it,
// is switched on and off through its collider, swaps its sprite per look and can show the
// pressed look to anything dragged over it.
public class UIButton : UIButtonColor
{
    public static UIButton current;

    public bool dragHighlight = false;
    public string hoverSprite;
    public string pressedSprite;
    public string disabledSprite;
    public Sprite hoverSprite2D;
    public Sprite pressedSprite2D;
    public Sprite disabledSprite2D;
    public bool pixelSnap = false;
    public List<EventDelegate> onClick = new List<EventDelegate>();

    [System.NonSerialized] UISprite cachedSprite;
    [System.NonSerialized] UI2DSprite cachedSprite2D;
    [System.NonSerialized] string savedNormalSprite;
    [System.NonSerialized] Sprite savedNormalSprite2D;

    // A 3D collider decides, else a 2D one; without either the component's own flag.
    public override bool isEnabled
    {
        get
        {
            if (!enabled)
                return false;
            Collider c = GetComponent<Collider>();
            if (c != null && c.enabled)
                return true;
            Collider2D c2 = GetComponent<Collider2D>();
            return c2 != null && c2.enabled;
        }
        set
        {
            if (isEnabled == value)
                return;
            Collider c = GetComponent<Collider>();
            if (c != null)
            {
                c.enabled = value;
                SetState(value ? State.Normal : State.Disabled, false);
                return;
            }
            Collider2D c2 = GetComponent<Collider2D>();
            if (c2 != null)
            {
                c2.enabled = value;
                SetState(value ? State.Normal : State.Disabled, false);
                return;
            }
            enabled = value;
        }
    }

    // Shown at once when the button shows its normal sprite, else when it returns to Normal.
    public string normalSprite
    {
        get
        {
            if (!initDone)
                OnInit();
            return savedNormalSprite;
        }
        set
        {
            if (cachedSprite != null && !string.IsNullOrEmpty(savedNormalSprite) && savedNormalSprite == cachedSprite.spriteName)
            {
                savedNormalSprite = value;
                SetSprite(value);
                return;
            }
            savedNormalSprite = value;
            if (currentState == State.Normal)
                SetSprite(value);
        }
    }

    public Sprite normalSprite2D
    {
        get
        {
            if (!initDone)
                OnInit();
            return savedNormalSprite2D;
        }
        set
        {
            if (cachedSprite2D != null && savedNormalSprite2D != null && savedNormalSprite2D == cachedSprite2D.sprite2D)
            {
                savedNormalSprite2D = value;
                SetSprite(value);
                return;
            }
            savedNormalSprite2D = value;
            if (currentState == State.Normal)
                SetSprite(value);
        }
    }

    protected override void OnInit()
    {
        base.OnInit();
        cachedSprite = widget as UISprite;
        cachedSprite2D = widget as UI2DSprite;
        if (cachedSprite != null)
            savedNormalSprite = cachedSprite.spriteName;
        if (cachedSprite2D != null)
            savedNormalSprite2D = cachedSprite2D.sprite2D;
    }

    protected override void OnEnable()
    {
        if (!isEnabled)
        {
            SetState(State.Disabled, true);
            return;
        }
        if (!initDone)
            return;
        if (UICamera.currentScheme == UICamera.ControlScheme.Controller)
            OnHover(UICamera.selectedObject == gameObject);
        else if (UICamera.currentScheme == UICamera.ControlScheme.Mouse)
            OnHover(UICamera.hoveredObject == gameObject);
        else
            SetState(State.Normal, false);
    }

    bool HighlightsDrags
    {
        get
        {
            UICamera.MouseOrTouch touch = UICamera.currentTouch;
            return isEnabled && (dragHighlight || (touch != null && touch.pressed == gameObject));
        }
    }

    protected override void OnDragOver()
    {
        if (HighlightsDrags)
            base.OnDragOver();
    }

    protected override void OnDragOut()
    {
        if (HighlightsDrags)
            base.OnDragOut();
    }

    // A click that arrives while a button's delegates run is ignored; current is cleared even
    // when a delegate throws, or every later click of every button would be ignored.
    protected void OnClick()
    {
        if (current != null || !isEnabled)
            return;
        current = this;
        try
        {
            EventDelegate.Execute(onClick);
        }
        finally
        {
            current = null;
        }
    }

    // The sprite follows the look on every call, also when the colour look stays.
    public override void SetState(State state, bool instant)
    {
        base.SetState(state, instant);
        if (cachedSprite != null)
            SetSprite(SpriteNameOf(state));
        else if (cachedSprite2D != null)
            SetSprite(SpriteOf(state));
    }

    string SpriteNameOf(State s)
    {
        switch (s)
        {
            case State.Hover: return hoverSprite;
            case State.Pressed: return pressedSprite;
            case State.Disabled: return disabledSprite;
            default: return savedNormalSprite;
        }
    }

    Sprite SpriteOf(State s)
    {
        switch (s)
        {
            case State.Hover: return hoverSprite2D;
            case State.Pressed: return pressedSprite2D;
            case State.Disabled: return disabledSprite2D;
            default: return savedNormalSprite2D;
        }
    }

    // An empty name keeps the current sprite.
    protected void SetSprite(string sp)
    {
        if (cachedSprite == null || string.IsNullOrEmpty(sp) || cachedSprite.spriteName == sp)
            return;
        cachedSprite.spriteName = sp;
        if (pixelSnap)
            cachedSprite.MakePixelPerfect();
    }

    protected void SetSprite(Sprite sp)
    {
        if (sp == null || cachedSprite2D == null || cachedSprite2D.sprite2D == sp)
            return;
        cachedSprite2D.sprite2D = sp;
        if (pixelSnap)
            cachedSprite2D.MakePixelPerfect();
    }
}
