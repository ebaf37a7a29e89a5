using AppUI;

namespace AppCollection
{
    // One filter toggle of the collection screen. Its toggle shows the entry's selection and
    // reports the user's taps to the open screen; the rows refresh on the screen's RefreshLayout.
    public class FilterScrollListContent : ToggleScrollListContent
    {
        public class ItemData
        {
            public string seriesId = string.Empty;
            public int kind = CollectionFilters.Series;
            public string label = string.Empty;
            public bool isSelected;
        }

        // The open collection screen; none when it is closed.
        public static CollectionMenu menu;

        public UIToggle toggle;
        public UILabel label;
        public ItemData data;
        CollectionMenu subscribed;
        bool refreshing;

        protected override void Awake()
        {
            if (m_Toggle == null)
                m_Toggle = toggle;
            base.Awake();
        }

        public override void OnUnPool(object model)
        {
            base.OnUnPool(model);
            data = model as ItemData;
            Subscribe();
            Refresh();
        }

        // The entry is let go before the base unchecks the toggle, so that unchecking a recycled
        // row changes no filter.
        public override void OnPool()
        {
            data = null;
            Unsubscribe();
            base.OnPool();
        }

        protected override void OnDestroy()
        {
            Unsubscribe();
            base.OnDestroy();
        }

        void Subscribe()
        {
            Unsubscribe();
            if (menu == null)
                return;
            subscribed = menu;
            subscribed.RefreshLayout += OnRefreshLayout;
        }

        void Unsubscribe()
        {
            if (subscribed != null)
                subscribed.RefreshLayout -= OnRefreshLayout;
            subscribed = null;
        }

        public void Refresh()
        {
            if (data == null)
                return;
            UIToggle shown = m_Toggle ?? toggle;
            if (shown != null)
                shown.value = data.isSelected;
            if (label != null)
                label.text = data.label;
        }

        // The screen's refresh only shows its state; the toggle's change is no tap then. (The
        // refresh of a row that appears does report: that is how the preselected all toggle
        // fills the figure list.)
        public void OnRefreshLayout()
        {
            refreshing = true;
            try
            {
                Refresh();
            }
            finally
            {
                refreshing = false;
            }
        }

        public override void OnSelectionChanged()
        {
            UIToggle shown = m_Toggle ?? toggle;
            if (refreshing || data == null || menu == null || shown == null)
                return;
            if (shown.value)
                menu.OnTabSelected(data);
            else
                menu.OnTabUnselected(data);
        }
    }
}
