using AppMovie;
using AppNative;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppEdit
{
    // The choice of where a new frame, or a frame's new picture, comes from: the camera or a
    // picture. Main thread.
    public class NewFrameMenu : MenuBase
    {
        public const int CameraNotDetermined = 0;
        public const int CameraRestricted = 1;
        public const int CameraDenied = 2;
        public const int CameraAuthorized = 3;

        public UILabel titleLabel;

        protected override void Start()
        {
            base.Start();
            if (titleLabel != null)
                titleLabel.text = Localization.Get(MovieManager.Instance.IsInReplacing ? EditTexts.ReplaceFrameTitleKey : EditTexts.NewFrameTitleKey);
        }

        public void OnSnapshotClicked()
        {
            if (WebCamTexture.devices.Length == 0)
            {
                DisplayErrorPopup(CameraRestricted);
                return;
            }
            OnCameraStatus(NativeCamera.Instance.CameraStatus());
        }

        // 0 lets the system ask for permission on the capture screen.
        public void OnCameraStatus(int status)
        {
            switch (status)
            {
                case CameraNotDetermined:
                case CameraAuthorized:
                    ScreenManager.Instance.ChangeScreen(EScreen.TAKE_PICTURE_MENU.ToRData());
                    break;
                case CameraRestricted:
                case CameraDenied:
                    DisplayErrorPopup(status);
                    break;
                default:
                    EditLog.Log.ErrorFormat(EditTexts.UnknownCameraStatus, status);
                    break;
            }
        }

        public static void DisplayErrorPopup(int type)
        {
            if (type != CameraRestricted && type != CameraDenied)
                return;
            PopupData popup = new PopupData { Title = Localization.Get(EditTexts.CameraErrorTitleKeys[type]), Description = Localization.Get(EditTexts.CameraErrorTextKeys[type]) };
            popup.AddCommand(Localization.Get(EditTexts.OkKey), () => PopupManager.Instance.CloseCurrentPopup(), AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        public void OnImageClicked() { ScreenManager.Instance.ChangeScreen(EScreen.SELECT_IMAGE_MENU.ToRData()); }

        public override void OnBackClicked()
        {
            FrameManager frames = FrameManager.Instance;
            if (frames.HasFrameToReplace(frames.SelectedFrameId))
                frames.MarkFrameForReplacement(frames.SelectedFrameId, false);
            base.OnBackClicked();
        }
    }
}
