using AppMovie;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppEdit
{
    // One line of the credits list: a header in white while its group has a name, else dark
    // grey, or a name line with its input and its add and remove buttons. Main thread.
    public class CreditsListItem : ZELScrollableRenderer
    {
        public static readonly Color UnusedHeaderColor = new Color(0.2f, 0.2f, 0.2f, 1f);
        public static CreditsMenu CreditsScreen;

        public Component anchorTarget;
        public GameObject headerObject;
        public UILabel headerLabel;
        public GameObject entryObject;
        public UIInput textInput;
        public UIButton removeButton;
        public UIButton addButton;

        protected CreditEntryData entry;

        public CreditEntryData Entry { get { return entry; } }

        protected override void Start()
        {
            base.Start();
            EditTextMenu.KeepOnOneLine(textInput);
            UIWidget guide = SizorGuide;
            if (guide == null || anchorTarget == null)
                return;
            guide.leftAnchor.target = anchorTarget.transform;
            guide.rightAnchor.target = anchorTarget.transform;
            guide.UpdateAnchors();
        }

        public override void OnUnPool(object data)
        {
            base.OnUnPool(data);
            entry = data as CreditEntryData;
            if (CreditsScreen != null)
                CreditsScreen.RefreshLayout += OnRefreshLayout;
            Refresh();
        }

        public override void OnPool()
        {
            if (CreditsScreen != null)
                CreditsScreen.RefreshLayout -= OnRefreshLayout;
            entry = null;
            base.OnPool();
        }

        protected override void OnDestroy()
        {
            if (CreditsScreen != null)
                CreditsScreen.RefreshLayout -= OnRefreshLayout;
            base.OnDestroy();
        }

        public void OnRefreshLayout() { Refresh(); }

        static bool IsPlaceholder(string text) { return text != null && text.ToUpperInvariant() == TextData.DefaultAuthorText; }

        public void Refresh()
        {
            if (entry == null)
                return;
            if (entry.IsHeader && headerLabel != null)
            {
                headerLabel.text = entry.Text;
                headerLabel.color = entry.IsInUse ? Color.white : UnusedHeaderColor;
            }
            if (!entry.IsHeader)
            {
                if (IsPlaceholder(entry.Text))
                    entry.Text = string.Empty;
                if (textInput != null)
                    textInput.value = entry.Text;
                entry.IsInUse = !string.IsNullOrEmpty(entry.Text);
            }
            if (textInput != null)
                textInput.defaultText = entry.IsDirector ? TextData.DefaultAuthorText : Localization.Get(EditTexts.CreditsNamePlaceholderKey);
            Show(removeButton, !entry.IsDirector);
            Show(addButton, !entry.IsDirector);
            if (headerObject != null)
                headerObject.SetActive(entry.IsHeader);
            if (entryObject != null)
                entryObject.SetActive(!entry.IsHeader);
            if (removeButton != null)
                removeButton.isEnabled = entry.CanRemove;
            if (addButton != null)
                addButton.isEnabled = entry.CanAdd;
        }

        static void Show(Component button, bool show)
        {
            if (button != null)
                button.gameObject.SetActive(show);
        }

        // A typed placeholder is no name.
        public void OnTextChanged()
        {
            if (textInput != null && IsPlaceholder(textInput.value))
                textInput.value = string.Empty;
        }

        // A submitted name changes its group's state (the heading's colour, whether its only
        // line can go), so the lines are refreshed at once. The other lines' typed names reach
        // their data first, as before an add, or the refresh would put their old texts back.
        public void OnTextSubmit()
        {
            if (entry != null && textInput != null)
                entry.Text = textInput.value;
            if (CreditsScreen == null)
                return;
            CreditsScreen.SaveModifications(true);
            CreditsScreen.OnItemChanged();
        }

        public void SaveChangement()
        {
            if (CreditsScreen == null || entry == null)
                return;
            if (!entry.IsHeader && textInput != null)
                entry.Text = textInput.value;
            entry.IsInUse = !string.IsNullOrEmpty(entry.Text);
        }

        public void OnRemoveClicked()
        {
            if (CreditsScreen != null)
                CreditsScreen.OnRemoveClicked(entry);
        }

        public void OnAddClicked()
        {
            if (CreditsScreen != null)
                CreditsScreen.OnAddClicked(entry);
        }
    }
}
