using System.Collections.Generic;
using AppMovie;
using AppUI;
using TolvarEngine;
using AudioKit;

namespace AppSound
{
    // The franchise sounds in category tabs plus a tab of all sounds, each previewable; Done
    // gives the chosen one to the selected frame. Main thread.
    public class QuarrowSoundsMenu : MenuBase
    {
        public ToggleScrollList TabScrollList;
        public ToggleScrollList SoundScrollList;
        public RData TabViewPrefab;
        public RData SoundViewPrefab;

        public List<ItemData> CategoryList = new List<ItemData>();
        public List<ItemData> SoundList = new List<ItemData>();
        // Null until the frame's sound or a choice gives it a value; the empty text counts.
        public string SelectedSoundName;
        public int PreselectedIndex = -1;

        public static string AllSoundsKey { get { return SoundLists.AllSoundsKey; } }
        static AudioController Bank { get { return ZELAudioManager.Instance.QuarrowSoundBank; } }

        protected override void Start()
        {
            base.Start();
            SelectedSoundName = SoundMenus.FrameSoundOfType(EAudioType.QuarrowSound);
            SoundMenus.LoadBank(ESound.FranchiseSounds, OnSoundBankLoaded);
        }

        void OnSoundBankLoaded(RData bank) { Init(); }

        public void Init() { InitCategoryList(); }

        public void InitCategoryList()
        {
            CategoryList = SoundLists.CategoryEntries(Bank);
            if (TabScrollList != null)
                TabScrollList.InitScrollList(0, 20, CategoryList.ConvertAll(tab => new DataModelScroll(TabViewPrefab, tab)), OnTabScrollListInitialized);
        }

        void OnTabScrollListInitialized()
        {
            TabScrollList.SelectedIndexChanged += OnCategorySelectionChanged;
            // Through the tab's view, so that the chosen tab shows itself chosen.
            TabScrollList.SetSelectedIndex(CategoryList[0].Index);
        }

        public void OnCategorySelectionChanged(int index)
        {
            ItemData tab = CategoryList.Find(entry => entry.Index == index);
            SoundCues.Click();
            if (tab != null)
                RefreshSoundList(tab.Key);
        }

        public static List<AudioItem> GetSoundList(string category) { return SoundLists.GetSoundList(Bank, category); }

        public void RefreshSoundList(string category)
        {
            CleanSoundList();
            SoundList = SoundLists.ItemEntries(GetSoundList(category), SelectedSoundName, out PreselectedIndex);
            if (SoundScrollList == null)
                return;
            SoundScrollList.InitScrollList(0, 20, SoundList.ConvertAll(item => new DataModelScroll(SoundViewPrefab, item)), OnSoundScrollListInitialized);
            SoundScrollList.SelectedIndexChanged += OnSoundSelectionChanged;
        }

        void OnSoundScrollListInitialized()
        {
            if (PreselectedIndex == -1)
                return;
            SoundScrollList.SetSelectedIndex(PreselectedIndex);
            SoundScrollList.ScrollTo(PreselectedIndex, 10f);
        }

        public void CleanSoundList()
        {
            if (SoundScrollList != null)
            {
                SoundScrollList.SelectedIndexChanged -= OnSoundSelectionChanged;
                SoundScrollList.SelectedIndex = -1;
                SoundScrollList.Clear();
            }
            SoundList.Clear();
            PreselectedIndex = -1;
        }

        public void OnSoundSelectionChanged(int index)
        {
            SoundCues.Click();
            ItemData selected = SoundList.Find(entry => entry.Index == index);
            SelectedSoundName = selected == null ? string.Empty : selected.Text;
        }

        // Beyond either end: the first or the last tab.
        public void ChangeCategory(int step)
        {
            if (TabScrollList == null || CategoryList.Count == 0)
                return;
            int selected = CategoryList.FindIndex(tab => tab.Index == TabScrollList.SelectedIndex);
            int target = System.Math.Max(0, System.Math.Min(CategoryList.Count - 1, selected + step));
            if (target == selected)
                return;
            SoundMenus.StopBank(ESound.FranchiseSounds);
            TabScrollList.ScrollTo(target, 10f);
            TabScrollList.SetSelectedIndex(CategoryList[target].Index);
        }

        public void OnDoneClicked()
        {
            SoundCues.Done();
            ApplySelection(SelectedSoundName);
            SoundMenus.ChangeScreen(EScreen.EDIT_FRAME_MENU);
        }

        // No choice made (null) leaves the frame as it was; the empty text removes its sound.
        public static void ApplySelection(string selectedSoundName)
        {
            if (selectedSoundName != null)
                MovieManager.Instance.ChangeFrameSound(SoundMenus.SelectedMovieId, SoundMenus.SelectedFrameId, EAudioType.QuarrowSound, selectedSoundName);
        }

        protected override void OnDestroy()
        {
            SoundMenus.ReleaseBank(ESound.FranchiseSounds);
            SoundScrollListContent.ResetCurrentSound();
            CleanSoundList();
            if (TabScrollList != null)
            {
                TabScrollList.SelectedIndexChanged -= OnCategorySelectionChanged;
                TabScrollList.Clear();
            }
            base.OnDestroy();
        }
    }
}
