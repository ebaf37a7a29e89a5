using System.Collections.Generic;
using AppMovie;
using AppUI;
using TolvarEngine;

namespace AppSound
{
    // The franchise music for the selected movie; Done gives the chosen one to the movie (none
    // chosen removes its music). Device-library music is not offered. Main thread.
    public class SelectMusicMenu : MenuBase
    {
        public ToggleScrollList MusicScrollList;
        public RData MusicViewPrefab;

        public List<ItemData> MusicList = new List<ItemData>();
        public string SelectedMusicName = string.Empty;
        public int PreselectedIndex = -1;

        protected override void Start()
        {
            base.Start();
            MovieSave movie = MovieManager.Instance.SelectedMovie;
            if (movie != null && movie.MusicType == EAudioType.QuarrowMusic)
                SelectedMusicName = movie.MusicPath;
            SoundMenus.LoadBank(ESound.FranchiseMusic, OnSoundBankLoaded);
        }

        void OnSoundBankLoaded(RData bank) { Init(); }

        // The franchise music in its categories' order, sorted inside each category.
        public static List<AudioKit.AudioItem> GetSoundList() { return SoundLists.GetMusicList(ZELAudioManager.Instance.QuarrowMusicBank); }

        public void Init()
        {
            MusicList = SoundLists.ItemEntries(GetSoundList(), SelectedMusicName, out PreselectedIndex);
            if (MusicScrollList == null)
                return;
            MusicScrollList.InitScrollList(0, 20, MusicList.ConvertAll(item => new DataModelScroll(MusicViewPrefab, item)), OnMusicScrollListInitialized);
            MusicScrollList.SelectedIndexChanged += OnMusicSelectionChanged;
        }

        void OnMusicScrollListInitialized()
        {
            if (PreselectedIndex == -1)
                return;
            MusicScrollList.SetSelectedIndex(PreselectedIndex);
            MusicScrollList.ScrollTo(PreselectedIndex, 10f);
        }

        public void OnMusicSelectionChanged(int index)
        {
            SoundCues.Click();
            ItemData selected = MusicList.Find(entry => entry.Index == index);
            SelectedMusicName = selected == null ? string.Empty : selected.Text;
        }

        public void OnDoneClicked()
        {
            SoundCues.Done();
            ApplySelection(SelectedMusicName);
            SoundMenus.ChangeScreen(EScreen.EDIT_MOVIE_MENU);
        }

        // The empty text removes the movie's music.
        public static void ApplySelection(string musicName) { MovieManager.Instance.AddQuarrowMusic(SoundMenus.SelectedMovieId, musicName); }

        public void OnSelectFromLibraryClicked() { AppSoundLog.Log.Debug(AppSoundTexts.LibraryNotOffered); }

        protected override void OnDestroy()
        {
            SoundMenus.ReleaseBank(ESound.FranchiseMusic);
            SoundScrollListContent.ResetCurrentSound();
            if (MusicScrollList != null)
            {
                MusicScrollList.SelectedIndexChanged -= OnMusicSelectionChanged;
                MusicScrollList.Clear();
            }
            MusicList.Clear();
            base.OnDestroy();
        }
    }
}
