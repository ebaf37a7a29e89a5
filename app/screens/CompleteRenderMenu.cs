using System.Collections.Generic;
using AppCollection;
using AppMovie;
using AppNative;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppScreens
{
    // After a render: replay, save to the photo album, the shop link behind the web gate and back
    // to the main menu. A press on the shop or save button blocks both for a second (the gate's
    // answers free them at once). In a batch export it opens the next movie's render at once.
    public class CompleteRenderMenu : MenuBase
    {
        public static readonly Color NoLinkColour = new Color(0.2f, 0.2f, 0.2f, 1f);

        public Camera uiCamera;
        public GameObject shopButton;
        public GameObject saveToDeviceButton;
        public string shopUrl;
        public bool buttonsEnabled = true;
        public float buttonTimer;

        static MovieManager Movies { get { return MovieManager.Instance; } }
        static ProjectManager Projects { get { return ProjectManager.Instance; } }

        protected override void Start()
        {
            base.Start();
            NavigationManager.Instance.ResetHistory();
            List<CatalogEntry> links = CatalogManager.IsInstantiated ? CatalogManager.Instance.GetCatalogEntries(AppCollection.EEntryType.WEB_LINK) : null;
            if (links != null && links.Count > 0)
                shopUrl = links[0].Details;
            else
                DisableShop();
            RenderNextOfBatch();
        }

        void DisableShop()
        {
            if (shopButton == null)
                return;
            foreach (UIButton button in shopButton.GetComponents<UIButton>())
            {
                button.isEnabled = false;
                button.defaultColor = NoLinkColour;
            }
        }

        // The batch walks the valid movie list: movies whose record is missing are not in it, so
        // the movie count would run past its end.
        void RenderNextOfBatch()
        {
            if (!Projects.IsBatchExport)
                return;
            List<int> valid = Projects.GetValidMovieIdList();
            if (Projects.BatchIndex >= valid.Count - 1)
            {
                // The batch is over: a movie rendered later is rendered on its own.
                Projects.IsBatchExport = false;
                return;
            }
            Projects.BatchIndex++;
            Movies.SelectMovie(valid[Projects.BatchIndex]);
            MainMenu.ChangeScreen(EScreen.RENDER_MOVIE_MENU);
        }

        protected override void Update()
        {
            base.Update();
            if (!buttonsEnabled)
            {
                buttonTimer -= Time.deltaTime;
                if (buttonTimer < 0f)
                    EnableButtons(true);
            }
            if (NativeInteractionManager.IsInstantiated && NativeInteractionManager.IsSaveOnDeviceCompleted())
            {
                NativeInteractionManager.ResetSaveOnDeviceCompleted();
                OnMovieAddedToGallery();
            }
        }

        public void EnableButtons(bool enable)
        {
            buttonsEnabled = enable;
            if (!enable)
                buttonTimer = ScreensTexts.ButtonBlockSeconds;
            Enable(saveToDeviceButton, enable);
            Enable(shopButton, enable);
        }

        static void Enable(GameObject holder, bool enable)
        {
            UIButton button = holder == null ? null : holder.GetComponent<UIButton>();
            if (button != null)
                button.isEnabled = enable;
        }

        public void OnReplayClicked()
        {
            SoundCues.Play(ScreensTexts.SelectSound);
            Movies.PlayMovie();
        }

        public void OnShopClicked()
        {
            if (!buttonsEnabled)
                return;
            SoundCues.Play(ScreensTexts.SelectSound);
            EnableButtons(false);
            PromptWebGate(shopUrl);
        }

        public void OnSaveToDeviceClicked()
        {
            if (!buttonsEnabled)
                return;
            SoundCues.Play(ScreensTexts.SelectSound);
            EnableButtons(false);
            Vector3 point = uiCamera.WorldToScreenPoint(saveToDeviceButton.transform.position);
            if (Screen.dpi > ScreensTexts.DenseScreenDpi)
                point *= 0.5f;
            ShowMovieInteraction(point.x, point.y);
        }

        public void OnDoneClicked()
        {
            SoundCues.Done();
            MainMenu.ChangeScreen(EScreen.MAIN_MENU);
        }

        public void PopupMenuSafariFailded() { ShowMenuSafariFailedPopup(); }

        protected override void WebGateCancelled()
        {
            base.WebGateCancelled();
            EnableButtons(true);
        }

        protected override void WebGateDone()
        {
            base.WebGateDone();
            EnableButtons(true);
        }

        protected override void WebGateNoWiFi()
        {
            base.WebGateNoWiFi();
            EnableButtons(true);
        }
    }
}
