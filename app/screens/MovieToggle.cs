using System.Collections;
using AppEdit;
using AppMovie;
using TolvarEngine;
using VuzerAroved;

namespace AppScreens
{
    // One movie of the gallery: its poster thumbnail (the built-in picture it names, else its
    // first frame's thumbnail), its title, author and draft marker. A thumbnail read from a file
    // is the cell's own and goes with it; a load that a newer refresh overtook is dropped, so a
    // recycled row never shows its previous movie's picture.
    public class MovieToggle : DerudBehaviour
    {
        public GameObject draftMarker;
        public UILabel titleLabel;
        public UILabel authorLabel;
        public UITexture thumbnail;
        public int movieId = -1;
        public Texture2D thumbnailTexture;
        bool ownsThumbnail;
        int loadTicket;

        public int MovieId { get { return movieId; } }

        void Start() { }

        public void Refresh(int id)
        {
            movieId = id;
            ClearThumbnail();
            LoadThumbnail();
            ProjectManager project = ProjectManager.Instance;
            if (draftMarker != null)
                draftMarker.SetActive(project.GetIsMovieDraft(id));
            if (titleLabel != null)
                titleLabel.text = project.GetMovieTitle(id);
            if (authorLabel != null)
                authorLabel.text = project.GetMovieAuthor(id, false);
            // The title and author keep the card colours chosen on the poster.
            if (TextFieldManager.IsInstantiated)
            {
                TextFieldManager cards = TextFieldManager.Instance;
                if (titleLabel != null)
                    titleLabel.color = cards.GetColor(project.GetMovieTitleColor(id));
                if (authorLabel != null)
                    authorLabel.color = cards.GetColor(project.GetMovieAuthorColor(id));
            }
        }

        public void LoadThumbnail()
        {
            int ticket = ++loadTicket;
            string path = ProjectManager.Instance.GetMovieThumbnailPath(movieId);
            if (string.IsNullOrEmpty(path))
                StartCoroutine(LoadFirstFrame(FrameManager.GetFilePath(movieId, 0, true, false), ticket));
            else
                FrameManager.LoadTextureFromPackage(path, AssignThumbnailTexture);
        }

        IEnumerator LoadFirstFrame(string path, int ticket)
        {
            yield return FrameManager.LoadTextureFromLocalFolder(path, texture =>
            {
                if (ticket != loadTicket)
                {
                    Object.Destroy(texture);
                    return;
                }
                AssignThumbnailTexture(texture);
                ownsThumbnail = true;
            });
        }

        public void AssignThumbnailTexture(Texture2D texture)
        {
            thumbnailTexture = texture;
            if (thumbnail != null)
                thumbnail.mainTexture = texture;
        }

        void ClearThumbnail()
        {
            if (ownsThumbnail && thumbnailTexture != null)
                Object.Destroy(thumbnailTexture);
            ownsThumbnail = false;
            thumbnailTexture = null;
            if (thumbnail != null)
                thumbnail.mainTexture = null;
        }

        new void OnDestroy()
        {
            ++loadTicket;
            ClearThumbnail();
            base.OnDestroy();
        }
    }
}
