using VuzerAroved;

// Keeps the label or sprite on its object in the current language: the text of `key` (the
// label's own text when the key is empty) on start, on every enable after it and on every
// language change broadcast. Main thread only.
public class UILocalize : RezuZarozuzer
{
    public string key;

    bool mStarted = false;

    // An empty text changes nothing. A label that is an input field's label gets the text as the
    // field's empty text; a sprite takes it as its sprite name at its own pixel size.
    public string value
    {
        set
        {
            if (string.IsNullOrEmpty(value))
                return;
            UIWidget w = GetComponent<UIWidget>();
            UILabel lbl = w as UILabel;
            UISprite sp = w as UISprite;
            if (lbl != null)
            {
                UIInput input = WidgetTools.FindInParents<UIInput>(lbl.gameObject);
                if (input != null && input.label == lbl)
                    input.defaultText = value;
                else
                    lbl.text = value;
            }
            else if (sp != null)
            {
                sp.spriteName = value;
                sp.MakePixelPerfect();
            }
        }
    }

    void OnEnable()
    {
        if (mStarted)
            OnLocalize();
    }

    void Start()
    {
        mStarted = true;
        OnLocalize();
    }

    void OnLocalize()
    {
        if (string.IsNullOrEmpty(key))
        {
            UILabel lbl = GetComponent<UILabel>();
            if (lbl != null)
                key = lbl.text;
        }
        if (!string.IsNullOrEmpty(key))
            value = Localization.Get(key);
    }
}
