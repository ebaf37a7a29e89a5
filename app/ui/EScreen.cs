using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // The app's screens: each value names its layer and its prefab among the loadable resources.
    // The numbers are data (code asks for 8, the options menu, directly) and the resource names
    // are case-sensitive on this platform, so both stay exactly as they are.
    public enum EScreen
    {
        [EScreenLayer("BuildVersion"), ERData("Screens", "BuildVersionScreen", typeof(GameObject))]
        BUILD_VERSION = 0,
        [EScreenLayer("Notification"), ERData("Screens", "SavingAnimationScreen", typeof(GameObject))]
        SAVING_ANIMATION = 1,
        [EScreenLayer("Main"), ERData("Screens/Menus", "MainMenu", typeof(GameObject))]
        MAIN_MENU = 2,
        [EScreenLayer("Main"), ERData("Screens/Menus", "MoviePosterMenu", typeof(GameObject))]
        MOVIE_POSTER_MENU = 3,
        [EScreenLayer("Main"), ERData("Screens/Menus", "NewFrameMenu", typeof(GameObject))]
        NEW_FRAME_MENU = 4,
        [EScreenLayer("Main"), ERData("Screens/Menus", "SelectImageMenu", typeof(GameObject))]
        SELECT_IMAGE_MENU = 5,
        [EScreenLayer("Main"), ERData("Screens/Menus/TakePictureMenu", "TakePictureMenu", typeof(GameObject))]
        TAKE_PICTURE_MENU = 6,
        [EScreenLayer("Main"), ERData("Screens/Menus/Movie Gallery", "MovieGalleryMenu", typeof(GameObject))]
        MOVIE_GALLERY_MENU = 7,
        [EScreenLayer("Main"), ERData("Screens/Menus", "OptionsMenu", typeof(GameObject))]
        OPTIONS_MENU = 8,
        [EScreenLayer("Main"), ERData("Screens/Menus/About Menu", "AboutMenu", typeof(GameObject))]
        ABOUT_MENU = 9,
        [EScreenLayer("Main"), ERData("Screens/Menus", "TutorialMenu", typeof(GameObject))]
        TUTORIAL_MENU = 10,
        [EScreenLayer("Main"), ERData("Screens/Menus/Edit Movie", "EditMovieMenu", typeof(GameObject))]
        EDIT_MOVIE_MENU = 11,
        [EScreenLayer("Main"), ERData("Screens/Menus", "RenderMovieMenu", typeof(GameObject))]
        RENDER_MOVIE_MENU = 12,
        [EScreenLayer("Main"), ERData("Screens/Menus/Select Music", "SelectMusicMenu", typeof(GameObject))]
        SELECT_MUSIC_MENU = 13,
        [EScreenLayer("Main"), ERData("Screens/Menus/Edit Frame", "EditFrameMenu", typeof(GameObject))]
        EDIT_FRAME_MENU = 14,
        [EScreenLayer("Main"), ERData("Screens/Menus", "AddSoundMenu", typeof(GameObject))]
        ADD_SOUND_MENU = 15,
        [EScreenLayer("Main"), ERData("Screens/Menus", "EditTextMenu", typeof(GameObject))]
        EDIT_TEXT_MENU = 16,
        [EScreenLayer("Main"), ERData("Screens/Menus/My Sounds", "MySoundsMenu", typeof(GameObject))]
        MY_SOUNDS_MENU = 17,
        [EScreenLayer("Main"), ERData("Screens/Menus/Quarrow Sounds", "QuarrowSoundsMenu", typeof(GameObject))]
        QUARROW_SOUNDS_MENU = 18,
        [EScreenLayer("Main"), ERData("Screens/Menus", "RecordSoundMenu", typeof(GameObject))]
        RECORD_SOUND_MENU = 19,
        [EScreenLayer("Main"), ERData("Screens/Menus/Credits", "CreditsMenu", typeof(GameObject))]
        CREDITS_MENU = 20,
        [EScreenLayer("Main"), ERData("Screens/Menus", "QuickPreviewMenu", typeof(GameObject))]
        QUICK_PREVIEW_MENU = 21,
        [EScreenLayer("Main"), ERData("Screens/Menus", "CompleteRenderMenu", typeof(GameObject))]
        COMPLETE_RENDER_MENU = 22,
        [EScreenLayer("Main"), ERData("Screens/Menus", "RenderPDFMenu", typeof(GameObject))]
        RENDER_PDF_MENU = 23,
        [EScreenLayer("Popup"), ERData("Screens/Popups", "PopupScreen", typeof(GameObject))]
        POPUP = 24,
        [EScreenLayer("Popup"), ERData("Screens", "DemoExtractionScreen", typeof(GameObject))]
        DEMO_EXTRACTION = 25,
    }
}
