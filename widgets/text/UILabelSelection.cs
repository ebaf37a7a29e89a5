// What a label shows for the popup list that is reporting: meant as a change target of popups.
public partial class UILabel
{
    public void SetCurrentSelection()
    {
        UIPopupList popup = UIPopupList.current;
        if (popup != null)
            text = popup.isLocalized ? Localization.Get(popup.value) : popup.value;
    }
}
