using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;

// The drop-down choice control: a click builds a temporary list of text items beside the
// control (a background, a highlight and one label per item), the pointer or the arrow keys pick
// one, the choice is reported through onChange and the list goes again. Its atlas and bitmap
// font are asset references loaded lazily from the folder of the resolution definition in use.
// Main thread only; loads and the highlight's follow run as coroutines on the popup.
public partial class UIPopupList : UIWidgetContainer
{
    public static UIPopupList current;

    // Tweens of the opening and closing list, and of the highlight's moves.
    const float AnimationSeconds = 0.15f;
    const float HighlightSeconds = 0.1f;

    public enum Position
    {
        Auto,
        Above,
        Below,
    }

    public delegate void LegacyEvent(string val);

    [SerializeField] UIAtlas mAtlas;
    public RData m_RdataAtlas;
    public float pixelScale = 1f;
    [SerializeField] UIFont mBitmapFont;
    public RData m_RDataFont;
    public Font trueTypeFont;
    public int fontSize = 16;
    public FontStyle fontStyle = FontStyle.Normal;
    public string backgroundSprite;
    public string highlightSprite;
    public Position position = Position.Auto;
    public WidgetText.Alignment alignment = WidgetText.Alignment.Left;
    public List<string> items = new List<string>();
    public Vector2 padding = new Vector2(4f, 4f);
    public Color textColor = Color.white;
    public Color backgroundColor = Color.white;
    public Color highlightColor = new Color(225f / 255f, 200f / 255f, 150f / 255f, 1f);
    public bool isAnimated = true;
    public bool isLocalized = false;
    public List<EventDelegate> onChange = new List<EventDelegate>();

    [SerializeField] string mSelectedItem;
    [SerializeField] UIPanel panel;
    [SerializeField] GameObject child;
    [SerializeField] UISprite background;
    [SerializeField] UISprite highlight;
    [SerializeField] UILabel highlightedLabel = null;
    [SerializeField] List<UILabel> labelList = new List<UILabel>();
    [SerializeField] float backgroundBorder = 0f;

    // Older settings, converted once when the popup wakes or starts.
    [SerializeField] GameObject eventReceiver;
    [SerializeField] string functionName = WidgetPopupTexts.DefaultFunctionName;
    [SerializeField] float textScale = 0f;
    [SerializeField] UIFont font;
    [SerializeField] UILabel textLabel;
    LegacyEvent mLegacyEvent;

    [SerializeField] bool useDynamicFont = false;
    bool mTweening = false;

    // Reading it may start the lazy load, as UISprite's atlas does: each has its own loading
    // state and a different setter.
    public UIAtlas atlas
    {
        get
        {
            if (mAtlas == null && !mAtlasLoading)
                LoadAtlas();
            return mAtlas;
        }
        set
        {
            if (mAtlas != value)
                mAtlas = value;
        }
    }

    public UIFont bitmapFont
    {
        get
        {
            if (mBitmapFont == null && !mFontLoading)
                LoadFont();
            return mBitmapFont;
        }
        set
        {
            if (mBitmapFont != value)
                mBitmapFont = value;
        }
    }

    public Object ambigiousFont
    {
        get
        {
            if (trueTypeFont != null)
                return trueTypeFont;
            if (mBitmapFont != null)
                return mBitmapFont;
            return font;
        }
        set
        {
            if (value is Font)
            {
                trueTypeFont = value as Font;
                mBitmapFont = null;
                font = null;
            }
            else if (value is UIFont)
            {
                mBitmapFont = value as UIFont;
                trueTypeFont = null;
                font = null;
            }
        }
    }

    public LegacyEvent onSelectionChange
    {
        get { return mLegacyEvent; }
        set { mLegacyEvent = value; }
    }

    public bool isOpen { get { return child != null; } }

    // Set means reported: choosing the current value again reports it again.
    public string value
    {
        get { return mSelectedItem; }
        set
        {
            mSelectedItem = value;
            if (mSelectedItem != null)
                TriggerCallbacks();
        }
    }

    public string selection
    {
        get { return value; }
        set { this.value = value; }
    }

    // Asks the property, so that a click on a popup whose font is still a reference starts its
    // load: nothing else reads it before the list opens.
    bool isValid { get { return bitmapFont != null || trueTypeFont != null; } }

    int activeFontSize
    {
        get
        {
            if (trueTypeFont != null || mBitmapFont == null)
                return (int)(fontSize * pixelScale);
            return (int)(mBitmapFont.defaultSize * pixelScale);
        }
    }

    float activeFontScale
    {
        get
        {
            if (trueTypeFont != null || mBitmapFont == null)
                return pixelScale;
            return (float)fontSize / mBitmapFont.defaultSize * pixelScale;
        }
    }

    // While the list is open the popup takes the keys from its key navigation.
    bool handleEvents
    {
        get
        {
            UIKeyNavigation keys = GetComponent<UIKeyNavigation>();
            return keys == null || !keys.enabled;
        }
        set
        {
            UIKeyNavigation keys = GetComponent<UIKeyNavigation>();
            if (keys != null)
                keys.enabled = !value;
        }
    }

    // Does nothing while this popup is already reporting, so callbacks never nest.
    protected void TriggerCallbacks()
    {
        if (current == this)
            return;
        UIPopupList old = current;
        current = this;
        if (mLegacyEvent != null)
            mLegacyEvent(mSelectedItem);
        if (EventDelegate.IsValid(onChange))
            EventDelegate.Execute(onChange);
        else if (eventReceiver != null && !string.IsNullOrEmpty(functionName))
            eventReceiver.SendMessage(functionName, mSelectedItem, SendMessageOptions.DontRequireReceiver);
        current = old;
    }

    void OnEnable()
    {
        if (EventDelegate.IsValid(onChange))
        {
            eventReceiver = null;
            functionName = null;
        }
        ConvertOlderFont();
        if (mAtlas == null)
            LoadAtlas();
        if (textScale != 0f)
        {
            fontSize = (mBitmapFont != null) ? Mathf.RoundToInt(pixelScale * textScale * mBitmapFont.defaultSize) : 16;
            textScale = 0f;
        }
        if (trueTypeFont == null && mBitmapFont != null && mBitmapFont.isDynamic)
        {
            trueTypeFont = mBitmapFont.dynamicFont;
            mBitmapFont = null;
        }
    }

    void ConvertOlderFont()
    {
        if (font == null)
            return;
        if (font.isDynamic)
        {
            trueTypeFont = font.dynamicFont;
            fontStyle = font.dynamicFontStyle;
            useDynamicFont = true;
        }
        else if (mBitmapFont == null)
        {
            mBitmapFont = font;
            useDynamicFont = false;
        }
        font = null;
    }

    // Run by the engine when the settings are edited: the two font fields are reconciled.
    void OnValidate()
    {
        Font ttf = trueTypeFont;
        UIFont fnt = mBitmapFont;
        mBitmapFont = null;
        trueTypeFont = null;
        if (ttf != null && (fnt == null || !useDynamicFont))
        {
            trueTypeFont = ttf;
            useDynamicFont = true;
        }
        else if (fnt != null)
        {
            if (fnt.isDynamic)
            {
                trueTypeFont = fnt.dynamicFont;
                fontStyle = fnt.dynamicFontStyle;
                fontSize = fnt.defaultSize;
                useDynamicFont = true;
            }
            else
            {
                mBitmapFont = fnt;
                useDynamicFont = false;
            }
        }
        else
        {
            useDynamicFont = true;
        }
    }

    void Start()
    {
        if (textLabel != null)
        {
            EventDelegate.Add(onChange, textLabel.SetCurrentSelection);
            textLabel = null;
        }
        if (!Application.isPlaying)
            return;
        if (string.IsNullOrEmpty(mSelectedItem))
        {
            if (items.Count > 0)
                value = items[0];
        }
        else
        {
            TriggerCallbacks();
        }
    }

    void OnLocalize()
    {
        if (isLocalized)
            TriggerCallbacks();
    }
}
