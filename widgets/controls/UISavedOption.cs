using VuzerAroved;

// Keeps the choice of a popup list, a toggle, or a group of toggles below its object, in the
// player preferences under its key and restores it when enabled: a popup's item as its text
// (nothing stored leaves the popup as it is), a single toggle as 1 or 0 (nothing stored means
// checked), a group as the name of its checked toggle.
public class UISavedOption : RezuZarozuzer
{
    public string keyName;

    [System.NonSerialized] UIPopupList popupList;
    [System.NonSerialized] UIToggle toggle;

    public string key { get { return string.IsNullOrEmpty(keyName) ? WidgetControlsTexts.SavedOptionKeyPrefix + name : keyName; } }

    void Awake()
    {
        popupList = GetComponent<UIPopupList>();
        toggle = GetComponent<UIToggle>();
    }

    void OnEnable()
    {
        if (popupList != null)
            EventDelegate.Add(popupList.onChange, SaveSelection);
        if (toggle != null)
            EventDelegate.Add(toggle.onChange, SaveState);
        if (popupList != null)
        {
            string stored = PlayerPrefs.GetString(key);
            if (!string.IsNullOrEmpty(stored))
                popupList.value = stored;
            return;
        }
        if (toggle != null)
        {
            toggle.value = PlayerPrefs.GetInt(key, 1) != 0;
            return;
        }
        string chosen = PlayerPrefs.GetString(key);
        UIToggle[] toggles = GetComponentsInChildren<UIToggle>(true);
        for (int i = 0; i < toggles.Length; ++i)
            toggles[i].value = toggles[i].name == chosen;
    }

    // A group stores its checked toggle when the object goes; with none checked, nothing.
    void OnDisable()
    {
        if (toggle != null)
            EventDelegate.Remove(toggle.onChange, SaveState);
        if (popupList != null)
            EventDelegate.Remove(popupList.onChange, SaveSelection);
        if (toggle != null || popupList != null)
            return;
        UIToggle[] toggles = GetComponentsInChildren<UIToggle>(true);
        for (int i = 0; i < toggles.Length; ++i)
        {
            if (toggles[i].value)
            {
                PlayerPrefs.SetString(key, toggles[i].name);
                return;
            }
        }
    }

    public void SaveSelection()
    {
        PlayerPrefs.SetString(key, UIPopupList.current.value);
    }

    public void SaveState()
    {
        PlayerPrefs.SetInt(key, UIToggle.current.value ? 1 : 0);
    }
}
