using System.Collections.Generic;
using AppUI;
using GestureKitScripts;
using SwipeGesture = GestureKitScripts.SwipeGesture;
using TolvarEngine;
using VuzerAroved;

namespace AppScreens
{
    // Eleven slides paged by the arrows or by swipes (left for the next, right for the previous),
    // without sounds. The screen keeps out of the menus' messages: it does not take the device
    // back key, the storage popups or the navigation lock.
    public class TutorialMenu : MenuBase
    {
        public const int LastSlide = 10;

        public UITexture slideTexture;
        public UILabel slideLabel;
        public List<TutorialData> slides = new List<TutorialData>();
        public GameObject previousArrow;
        public GameObject nextArrow;
        public int slideIndex;

        public bool CanGoPrevious { get { return slideIndex > 0; } }
        public bool CanGoNext { get { return slideIndex < LastSlide; } }

        protected override void Start() { UpdateSlide(); }

        public void OnPreviousClicked()
        {
            if (!CanGoPrevious)
                return;
            slideIndex--;
            UpdateSlide();
        }

        public void OnNextClicked()
        {
            if (!CanGoNext)
                return;
            slideIndex++;
            UpdateSlide();
        }

        public void OnSwipe(SwipeGesture gesture)
        {
            if (gesture.Direction == SwipeDirection.Left)
                OnNextClicked();
            else if (gesture.Direction == SwipeDirection.Right)
                OnPreviousClicked();
        }

        public void UpdateSlide()
        {
            slideIndex = Mathf.Clamp(slideIndex, 0, LastSlide);
            UpdateText();
            UpdateArrow();
        }

        public void UpdateText()
        {
            TutorialData slide = slideIndex < slides.Count ? slides[slideIndex] : null;
            if (slideLabel != null)
                slideLabel.text = slide == null ? string.Empty : Localization.Get(slide.textKey);
            DestroyTexture();
            if (slide == null || slide.image == null || string.IsNullOrEmpty(slide.image.name) || slideTexture == null)
                return;
            slideTexture.mainTexture = Resources.Load(ResourcePath(slide.image), typeof(Texture2D)) as Texture2D;
        }

        static string ResourcePath(RData image) { return string.IsNullOrEmpty(image.path) ? image.name : image.path + "/" + image.name; }

        public void UpdateArrow()
        {
            if (previousArrow != null)
                previousArrow.SetActive(CanGoPrevious);
            if (nextArrow != null)
                nextArrow.SetActive(CanGoNext);
        }

        public void DestroyTexture()
        {
            Resources.UnloadUnusedAssets();
            if (slideTexture != null)
                slideTexture.mainTexture = null;
        }

        protected override void OnDestroy()
        {
            DestroyTexture();
            base.OnDestroy();
        }
    }
}
