using System;
using System.Collections.Generic;
using AppNative;
using AppUI;
using TolvarEngine;

namespace AppCollection
{
    // The checklist screen: a row of filter toggles (all, owned, wish list, one per catalogue
    // series) over the list of figures, headed by a promotional row. It edits the collection in
    // memory and saves it when it is left. Filter state starts empty on every visit. Main thread.
    public class CollectionMenu : MenuBase
    {
        public RData miniFigRendererPrefab;
        public RData filterRendererPrefab;
        public RData promoRendererPrefab;
        public UIScrollList miniFigList;
        public UIScrollList filterList;
        public List<FilterDef> filterDefs = new List<FilterDef>();
        public List<DataModelScroll> miniFigModels = new List<DataModelScroll>();
        public List<DataModelScroll> filterModels = new List<DataModelScroll>();
        public int activeFilters;
        public List<string> selectedSeries = new List<string>();

        public event Action RefreshLayout;

        protected override void Start()
        {
            base.Start();
            FilterScrollListContent.menu = this;
            selectedSeries = new List<string>();
            miniFigModels = GenerateModelForMiniature(CollectionManager.IsInstantiated ? CollectionManager.Instance.MiniFigCollection : null);
            filterModels = GenerateModelForBasicFilter(filterDefs);
            List<CatalogEntry> series = CatalogManager.IsInstantiated ? CatalogManager.Instance.GetCatalogEntries(EEntryType.SERIES) : null;
            filterModels.AddRange(GenerateModelForSeries(series));
            if (filterList != null)
                filterList.InitScrollList(0, 7, filterModels);
        }

        protected override void OnDestroy()
        {
            if (FilterScrollListContent.menu == this)
                FilterScrollListContent.menu = null;
            base.OnDestroy();
        }

        // ---- Leaving -------------------------------------------------------------------------

        public void OnDoneClicked()
        {
            SoundCues.Done();
            if (!DeviceManager.CheckFreeSpace())
                return;
            CollectionManager.Save();
            if (ScreenManager.IsInstantiated)
                ScreenManager.Instance.ChangeScreen(EScreen.MAIN_MENU.ToRData());
        }

        public override void OnBackClicked()
        {
            if (DeviceManager.CheckFreeSpace())
                CollectionManager.Save();
            base.OnBackClicked();
        }

        // ---- Filter toggles ------------------------------------------------------------------

        public void OnTabSelected(FilterScrollListContent.ItemData item)
        {
            if (skipNextSelectionSound)
                skipNextSelectionSound = false;
            else
                SoundCues.Play(AppScreens.ScreensTexts.SelectSound);
            if (item.kind != CollectionFilters.All)
            {
                activeFilters |= item.kind;
                SetSelectionToTab(false, CollectionFilters.All);
                if (item.kind == CollectionFilters.Series && !selectedSeries.Contains(item.seriesId))
                    selectedSeries.Add(item.seriesId);
                else if (item.kind == CollectionFilters.Wishlist)
                    Exclude(CollectionFilters.Owned);
                else if (item.kind == CollectionFilters.Owned)
                    Exclude(CollectionFilters.Wishlist);
            }
            else
            {
                activeFilters = 0;
                selectedSeries.Clear();
                UnSelectAllTab();
            }
            item.isSelected = true;
            ApplyFilter(activeFilters);
            RaiseRefreshLayout();
        }

        void Exclude(int kind)
        {
            activeFilters &= ~kind;
            SetSelectionToTab(false, kind);
        }

        // All cannot be turned off by itself: the refresh sets its toggle back. A filter that is
        // not selected changes nothing by being unselected (its toggle reports its starting
        // state when it wakes): the figure list is not filled again for it.
        public void OnTabUnselected(FilterScrollListContent.ItemData item)
        {
            if (item.kind == CollectionFilters.All)
            {
                RaiseRefreshLayout();
                return;
            }
            if (!item.isSelected)
                return;
            int bit = item.kind;
            if (item.kind == CollectionFilters.Series)
            {
                selectedSeries.Remove(item.seriesId);
                bit = selectedSeries.Count == 0 ? CollectionFilters.Series : 0;
            }
            activeFilters &= ~bit;
            if (activeFilters == 0)
                SetSelectionToTab(true, CollectionFilters.All);
            item.isSelected = false;
            ApplyFilter(activeFilters);
            RaiseRefreshLayout();
        }

        void RaiseRefreshLayout()
        {
            Action listeners = RefreshLayout;
            if (listeners != null)
                listeners();
        }

        public void UnSelectAllTab()
        {
            foreach (DataModelScroll model in filterModels)
            {
                FilterScrollListContent.ItemData data = model.Data as FilterScrollListContent.ItemData;
                if (data != null)
                    data.isSelected = false;
            }
        }

        // The rows show the change at the next refresh.
        public void SetSelectionToTab(bool isSelected, int kind)
        {
            foreach (DataModelScroll model in filterModels)
            {
                FilterScrollListContent.ItemData data = model.Data as FilterScrollListContent.ItemData;
                if (data != null && data.kind == kind)
                {
                    data.isSelected = isSelected;
                    return;
                }
            }
        }

        // ---- The figure list -----------------------------------------------------------------

        // The figures that pass the filters, behind the promotional row; also what the list shows.
        public List<DataModelScroll> ApplyFilter(int bits)
        {
            List<DataModelScroll> shown = new List<DataModelScroll>(miniFigModels);
            if ((bits & CollectionFilters.Series) != 0)
                shown = FilterBySeries(shown);
            if ((bits & CollectionFilters.Wishlist) != 0)
                shown = FilterWish(shown);
            if ((bits & CollectionFilters.Owned) != 0)
                shown = FilterQuantity(shown);
            shown.Insert(0, GenerateModelForPromo());
            if (miniFigList != null)
            {
                miniFigList.Clear();
                miniFigList.InitScrollList(0, 5, shown);
            }
            return shown;
        }

        public List<DataModelScroll> FilterBySeries(List<DataModelScroll> list)
        {
            return CollectionFilters.Keep(list, figure => selectedSeries.Contains(figure.Series));
        }

        public List<DataModelScroll> FilterWish(List<DataModelScroll> list) { return CollectionFilters.Keep(list, figure => figure.IsInWishlist); }

        public List<DataModelScroll> FilterQuantity(List<DataModelScroll> list) { return CollectionFilters.Keep(list, figure => figure.Quantity > 0); }

        // ---- Entries -------------------------------------------------------------------------

        public List<DataModelScroll> GenerateModelForMiniature(IEnumerable<MiniFigData> list)
        {
            List<DataModelScroll> models = new List<DataModelScroll>();
            if (list != null)
                foreach (MiniFigData figure in list)
                    models.Add(new DataModelScroll(miniFigRendererPrefab, new MiniFigScrollListContent.ItemData { miniFig = figure }));
            return models;
        }

        public List<DataModelScroll> GenerateModelForBasicFilter(List<FilterDef> defs)
        {
            List<DataModelScroll> models = new List<DataModelScroll>();
            if (defs != null)
                foreach (FilterDef def in defs)
                    models.Add(new DataModelScroll(filterRendererPrefab, new FilterScrollListContent.ItemData
                    {
                        label = Localization.Get(def.labelKey), kind = def.kind, isSelected = def.isSelected,
                    }));
            return models;
        }

        // Series names are the catalogue's, shown as they are.
        public List<DataModelScroll> GenerateModelForSeries(List<CatalogEntry> entries)
        {
            List<DataModelScroll> models = new List<DataModelScroll>();
            if (entries != null)
                foreach (CatalogEntry entry in entries)
                    models.Add(new DataModelScroll(filterRendererPrefab, new FilterScrollListContent.ItemData
                    {
                        seriesId = entry.Details ?? string.Empty, label = entry.Name ?? string.Empty, kind = CollectionFilters.Series,
                    }));
            return models;
        }

        public DataModelScroll GenerateModelForPromo() { return new DataModelScroll(promoRendererPrefab, Guid.NewGuid()); }
    }
}
