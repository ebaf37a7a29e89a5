using System.Collections.Generic;
using AppMovie;
using AppUI;
using VuzerAroved;

namespace AppScreens
{
    // One row of the gallery's grid: the new-movie slot or a movie on the left, a movie or nothing
    // on the right.
    public class MovieListItem : ScrollableRenderer
    {
        public MovieGalleryMenu.ItemData itemData;
        public GameObject newMovieButton;
        public MovieToggle leftToggle;
        public MovieToggle rightToggle;

        public override void OnUnPool(object data)
        {
            base.OnUnPool(data);
            itemData = data as MovieGalleryMenu.ItemData;
            Refresh();
        }

        public override void OnPool()
        {
            itemData = null;
            base.OnPool();
        }

        public void Refresh()
        {
            if (itemData == null)
                return;
            List<int> ids = ProjectManager.Instance.GetValidMovieIdList();
            int row = itemData.index;
            ShowCell(leftToggle, GalleryGrid.LeftCell(row, ids.Count), ids);
            ShowCell(rightToggle, GalleryGrid.RightCell(row, ids.Count), ids);
            if (newMovieButton != null)
                newMovieButton.SetActive(row == 0);
        }

        static void ShowCell(MovieToggle toggle, int cell, List<int> ids)
        {
            if (toggle == null)
                return;
            toggle.gameObject.SetActive(cell >= 0);
            if (cell >= 0)
                toggle.Refresh(ids[cell]);
        }

        public void OnNewMovieClicked()
        {
            SoundCues.Play(ScreensTexts.MainMenuSound);
            if (ProjectManager.Instance.GetMovieCount() <= ProjectManager.MovieLimit)
            {
                MovieManager.Instance.ResetSelectedMovie();
                MainMenu.ChangeScreen(EScreen.MOVIE_POSTER_MENU);
            }
            else
            {
                PopupManager.Instance.ShowPopup(MainMenu.MovieLimitPopup());
            }
        }

        public void OnSelectionChanged(bool selected, MovieToggle toggle)
        {
            if (itemData != null && itemData.menu != null)
                itemData.menu.OnSelectionChanged(selected, toggle.MovieId);
        }
    }
}
