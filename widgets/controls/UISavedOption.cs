using VuzerAroved;

// Keeps the choice of a toggle, or of a group of toggles below its object, in the player
// preferences under its key and restores it when enabled: a single toggle as 1 or 0 (nothing
// stored means checked), a group as the name of its checked toggle.
public class UISavedOption : RezuZarozuzer
{
    public string keyName;

    [System.NonSerialized] UIToggle toggle;

    public string key { get { return string.IsNullOrEmpty(keyName) ? WidgetControlsTexts.SavedOptionKeyPrefix + name : keyName; } }

    void Awake()
    {
        toggle = GetComponent<UIToggle>();
    }

    void OnEnable()
    {
        if (toggle != null)
        {
            EventDelegate.Add(toggle.onChange, SaveState);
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
        {
            EventDelegate.Remove(toggle.onChange, SaveState);
            return;
        }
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

    public void SaveState()
    {
        PlayerPrefs.SetInt(key, UIToggle.current.value ? 1 : 0);
    }
}
