using System.Collections.Generic;
using AppMovie;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppSound
{
    // The project's recordings, sorted by title, each previewable; Done gives the selected one
    // to the selected frame (none selected removes the frame's sound). Main thread.
    public class MySoundsMenu : MenuBase
    {
        public ToggleScrollList SoundScrollList;
        public RData SoundViewPrefab;

        public List<FileItemData> SoundList = new List<FileItemData>();
        public string PreselectedId = string.Empty;
        public int PreselectedIndex = -1;

        protected override void Start()
        {
            base.Start();
            PreselectedId = SoundMenus.FrameSoundOfType(EAudioType.CustomSound) ?? string.Empty;
            SoundList = SoundLists.CustomSoundEntries(ProjectManager.Instance, PreselectedId, out PreselectedIndex);
            if (SoundScrollList == null)
                return;
            List<DataModelScroll> models = SoundList.ConvertAll(entry => new DataModelScroll(SoundViewPrefab, entry));
            SoundScrollList.InitScrollList(0, 20, models, OnSoundScrollListInitialized);
            SoundScrollList.SelectedIndexChanged += OnSoundSelectionChanged;
        }

        void OnSoundScrollListInitialized()
        {
            if (PreselectedIndex == -1)
                return;
            SoundScrollList.SetSelectedIndex(PreselectedIndex);
            SoundScrollList.ScrollTo(SoundScrollList.PositionOf(PreselectedIndex), 10f);
        }

        public void OnSoundSelectionChanged(int index) { SoundCues.Click(); }

        // The order of the list: missing entries first, then the titles ignoring case.
        public static int SortSoundsAlphabetically(FileItemData a, FileItemData b) { return SoundLists.SortSoundsAlphabetically(a, b); }

        public FileItemData SelectedEntry
        {
            get
            {
                int index = SoundScrollList != null ? SoundScrollList.SelectedIndex : -1;
                return SoundList.Find(entry => entry.Index == index);
            }
        }

        public void OnDoneClicked()
        {
            ApplySelection(SelectedEntry);
            SoundMenus.ChangeScreen(EScreen.EDIT_FRAME_MENU);
        }

        // The frame's change runs on as a coroutine (a frame held for its sound is stretched).
        public static Coroutine ApplySelection(FileItemData selected)
        {
            string path = selected == null ? string.Empty : selected.Id.ToString();
            return MovieManager.Instance.ChangeFrameSound(SoundMenus.SelectedMovieId, SoundMenus.SelectedFrameId, EAudioType.CustomSound, path);
        }

        protected override void OnDestroy()
        {
            if (SoundScrollList != null)
                SoundScrollList.SelectedIndexChanged -= OnSoundSelectionChanged;
            base.OnDestroy();
        }
    }
}
