using System;
using System.Collections.Generic;
using App;
using AppMovie;
using AppNative;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppEdit
{
    // The movie's credits before rendering: groups of a header and at most ten name lines, the
    // first group the director, whose line becomes the movie's author on render and on save.
    // The list holds the movie's own line objects; only a save writes added and removed lines.
    // Main thread.
    public class CreditsMenu : MenuBase
    {
        public const int MaxNamesPerGroup = 10;
        public const int MaxLineViews = 50;

        public RData itemPrefab;
        public UIScrollList creditsList;
        protected List<CreditEntryData> entries = new List<CreditEntryData>();

        public event Action RefreshLayout;

        public List<CreditEntryData> GetEntries() { return entries; }

        static int MovieId { get { return MovieManager.Instance.SelectedMovieId; } }

        protected override void Start()
        {
            base.Start();
            CreditsListItem.CreditsScreen = this;
            MovieSave movie = MovieManager.Instance.LoadMovieById(MovieId);
            entries = movie == null ? MovieSave.DefaultCredits() : new List<CreditEntryData>(movie.CreditEntries);
            PopulateScrollList();
        }

        protected override void OnDestroy()
        {
            if (CreditsListItem.CreditsScreen == this)
                CreditsListItem.CreditsScreen = null;
            base.OnDestroy();
        }

        public void PopulateScrollList()
        {
            if (entries.Count > 1)
                entries[1].Text = ProjectManager.Instance.GetMovieAuthor(MovieId, false) ?? string.Empty;
            RefreshEntriesState();
            if (creditsList != null)
                creditsList.InitScrollList(0, MaxLineViews, entries.ConvertAll(line => new DataModelScroll(itemPrefab, line)), ShowFirstLineAtTop);
        }

        // The credits open at their start: the first line's top at the window's top, not the
        // first line in the middle of an empty upper half. The window is the viewport's, between
        // its two markers (the list camera may see more of the screen than the window shows),
        // else the camera's whole view.
        public void ShowFirstLineAtTop()
        {
            UIScrollList list = creditsList;
            if (list == null || list.Children.Count == 0 || list.ScrolledTransform == null)
                return;
            UIViewport viewport = list.ViewPort;
            float window = list.GetSizeView().y;
            float scale = list.transform.lossyScale.y;
            if (viewport != null && viewport.topLeft != null && viewport.bottomRight != null && scale > 0f)
                window = (viewport.topLeft.position.y - viewport.bottomRight.position.y) / scale;
            ChildData first = list.Children[0];
            Vector3 position = list.ScrolledTransform.localPosition;
            position.y = first.Position.y + first.Bounds.extents.y - window / 2f;
            list.ScrolledTransform.localPosition = position;
        }

        public void OnItemChanged() { RefreshEntriesState(); }

        // The line is its group's only name line.
        public bool IsSingleChild(CreditEntryData line)
        {
            int i = entries.IndexOf(line);
            if (i <= 0 || !entries[i - 1].IsHeader)
                return false;
            return i == entries.Count - 1 || entries[i + 1].IsHeader;
        }

        public bool HasReachMaximumSiblings(CreditEntryData line)
        {
            int i = entries.IndexOf(line);
            if (i < 0)
                return false;
            int names = 0;
            for (int j = i; j >= 0 && !entries[j].IsHeader; --j)
                names++;
            for (int j = i + 1; j < entries.Count && !entries[j].IsHeader; ++j)
                names++;
            return names >= MaxNamesPerGroup;
        }

        public void RefreshEntriesState()
        {
            CreditEntryData header = null;
            foreach (CreditEntryData line in entries)
            {
                if (line.IsHeader)
                {
                    line.IsInUse = false;
                    header = line;
                    continue;
                }
                if (header != null && line.IsInUse)
                    header.IsInUse = true;
                line.CanRemove = !(IsSingleChild(line) && string.IsNullOrEmpty(line.Text));
                line.CanAdd = !HasReachMaximumSiblings(line);
            }
            if (entries.Count > 0)
            {
                entries[0].IsInUse = true;
                entries[0].CanRemove = false;
            }
            FunctionUtil.SafeInvoke(RefreshLayout);
        }

        // A group keeps its only line: removing it clears it.
        public void OnRemoveClicked(CreditEntryData line)
        {
            if (line == null)
                return;
            if (IsSingleChild(line))
            {
                line.Text = string.Empty;
                RefreshEntriesState();
                return;
            }
            entries.Remove(line);
            int index = creditsList == null ? -1 : creditsList.Children.FindIndex(child => ReferenceEquals(child.DataModel.Data, line));
            if (index >= 0)
                creditsList.RemoveEntry(index);
            RefreshEntriesState();
        }

        public void OnAddClicked(CreditEntryData after)
        {
            SaveModifications(true);
            CreditEntryData line = new CreditEntryData();
            int i = entries.IndexOf(after);
            DataModelScroll model = new DataModelScroll(itemPrefab, line);
            if (i >= 0 && i + 1 < entries.Count)
            {
                entries.Insert(i + 1, line);
                if (creditsList != null)
                    creditsList.InsertEntry(i + 1, model);
            }
            else
            {
                entries.Add(line);
                if (creditsList != null)
                    creditsList.AddEntry(model);
            }
            RefreshEntriesState();
        }

        public void SaveModifications(bool viewsOnly)
        {
            if (creditsList != null)
                foreach (CreditsListItem item in creditsList.GetComponentsInChildren<CreditsListItem>(true))
                    item.SaveChangement();
            MovieSave movie = MovieManager.Instance.LoadMovieById(MovieId);
            if (!viewsOnly && movie != null)
                movie.CreditEntries = entries;
        }

        CreditEntryData Director { get { return entries.Find(line => line.IsDirector); } }

        // An empty director's line makes the author placeholder the author.
        void KeepDirectorAsAuthor()
        {
            CreditEntryData director = Director;
            string author = director == null || string.IsNullOrEmpty(director.Text) ? TextData.DefaultAuthorText : director.Text;
            ProjectManager.Instance.SetMovieAuthor(MovieId, author, 0);
            ProjectManager.Instance.UpdateMovieInfo(MovieId, true);
        }

        public void OnRenderClicked()
        {
            SoundCues.Done();
            if (!DeviceManager.CheckFreeSpace())
                return;
            SaveModifications(false);
            KeepDirectorAsAuthor();
            // The render screen makes the credits frames from the lines saved here.
            SaveProject();
            ChangeScreen(EScreen.RENDER_MOVIE_MENU);
        }

        static void ChangeScreen(EScreen screen) { ScreenManager.Instance.ChangeScreen(screen.ToRData()); }

        public override void OnBackClicked()
        {
            SoundCues.Back();
            LeavePopup.Ask(EditTexts.CreditsExitTitleKey, EditTexts.CreditsExitTextKey,
                EditTexts.CreditsLeaveWithoutSavingKey, LeaveWithoutSaving, EditTexts.CreditsSaveAndLeaveKey, SaveAndLeave);
        }

        public void LeaveWithoutSaving()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Back();
            ChangeScreen(EScreen.EDIT_MOVIE_MENU);
        }

        public void SaveAndLeave()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Done();
            if (!DeviceManager.CheckFreeSpace())
                return;
            SaveProject();
            SaveModifications(false);
            KeepDirectorAsAuthor();
            ProjectManager.Instance.InitMovieInfoTemp(MovieId);
            ChangeScreen(EScreen.EDIT_MOVIE_MENU);
        }
    }
}
