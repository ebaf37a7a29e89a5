using System.Collections.Generic;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The editors' demo scene (build.json's scene 19): the app's managers that the movie and frame
    // editors, the picture screens and the preview stand on (project, recorded sounds, the audio kit and the app's audio manager,
    // popups, navigation, the effect and text-field managers, the native interaction manager that
    // answers the photo picker), the gesture kit, the app's screen manager, a listener, and the demo that opens
    // the movie editor over the movie a capture run left (Content/Scripts/EditDemo).
    public class EditDemoScene : IContentBuilder
    {
        public const int Scene = 19;
        static readonly Color Backdrop = new Color(0.16f, 0.22f, 0.3f, 1f);

        // After the app's scene, which makes the recorded-sound and native interaction managers.
        public int Order { get { return 5; } }

        public void Build()
        {
            List<string> managers = new List<string> { AppScene.CustomSoundManagerPath, SoundBanks.ManagerPath, SoundsDemoScene.AudioManagerPath,
                                                       UiKitScreens.PopupManagerPath, UiKitScreens.NavigationManagerPath };
            managers.AddRange(MovieEditors.ManagerPaths);
            managers.Add(AppScene.NativeInteractionManagerPath);
#pragma warning disable 618
            ManagerLauncher launcher = MovieDemoScene.AddLauncher(Scene, managers.ToArray());
#pragma warning restore 618
            // The picture screens pinch and twist through the scene's gesture kit.
            ContentBuild.AddSceneRoot(Scene, GestureScene.Kit());
            WidgetParts.AddScreenScene(Scene, "EditDemo", Backdrop);
            GameObject demo = ContentBuild.CreateRoot("EditDemo");
            demo.AddComponent<EditDemo>().launcher = launcher;
            // The sound kit places every sound at the listener and plays none without one.
            demo.AddComponent<AudioListener>();
            ContentBuild.AddSceneRoot(Scene, demo);
        }
    }
}
