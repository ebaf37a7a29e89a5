using VuzerAroved;

// Fills the popup list on its object with the known languages and switches the language when
// one is picked.
[RequireComponent(typeof(UIPopupList))]
public class LanguageSelection : RezuZarozuzer
{
    UIPopupList mList;

    void Start()
    {
        mList = GetComponent<UIPopupList>();
        string[] known = Localization.knownLanguages;
        if (known != null)
        {
            mList.items.Clear();
            for (int i = 0; i < known.Length; ++i)
                mList.items.Add(known[i]);
            mList.value = Localization.language;
        }
        EventDelegate.Add(mList.onChange, OnChange);
    }

    void OnChange()
    {
        Localization.language = UIPopupList.current.value;
    }
}
