using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The restart check's scene (build.json's scene 18): the profile, movie and recorded-sound
    // managers over the documents folder as the app launches them, a backdrop camera, and the
    // check that reads back every movie, frame and sound they find (Content/Scripts/RestartCheck).
    public class RestartCheckScene : IContentBuilder
    {
        public const int Scene = 18;
        static readonly Color Backdrop = new Color(0.12f, 0.12f, 0.14f, 1f);

        // After the app's scene, which makes the recorded-sound manager's resource.
        public int Order { get { return 5; } }

        public void Build()
        {
#pragma warning disable 618
            ManagerLauncher launcher = MovieDemoScene.AddLauncher(Scene, AppScene.CustomSoundManagerPath);
#pragma warning restore 618
            WidgetParts.AddScreenScene(Scene, "RestartCheck", Backdrop);
            GameObject check = ContentBuild.CreateRoot("RestartCheck");
            check.AddComponent<RestartCheck>().launcher = launcher;
            ContentBuild.AddSceneRoot(Scene, check);
        }
    }
}
