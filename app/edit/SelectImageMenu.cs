using AppMovie;
using AppUI;

namespace AppEdit
{
    // The picture screen for movie frames: the frame pictures (category 1); in replace mode it
    // starts at the frame's own built-in picture and returns to the frame editor.
    public class SelectImageMenu : AbstractImagePickerMenu
    {
        public const int FrameCategory = 1;

        protected override void Start()
        {
            base.Start();
            if (MovieManager.Instance.IsInReplacing)
            {
                FrameSave frame = FrameManager.Instance.SelectedFrame;
                originalImageName = frame == null ? string.Empty : frame.ImagePath;
            }
            PopulateThumbnails(FrameCategory);
        }

        // A new frame is finalized once it exists; without one, or after back, the screen stays.
        public override void CreateFromImportedImageCallback(FrameSave frame)
        {
            base.CreateFromImportedImageCallback(frame);
            if (MovesOn())
                FinalizeDoneClicked();
        }

        public override void CreateFromBuiltInImageCallback(FrameSave frame)
        {
            base.CreateFromBuiltInImageCallback(frame);
            if (MovesOn())
                FinalizeDoneClicked();
        }

        public override EScreen GetScreenToLoad() { return MovieManager.Instance.IsInReplacing ? EScreen.EDIT_FRAME_MENU : EScreen.EDIT_MOVIE_MENU; }
    }
}
