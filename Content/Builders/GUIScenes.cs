using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The immediate-mode GUI's scenes: level0 gets its panel (Scripts/GUIPanel.cs), which make
    // run's touch script presses and types into, and the GUI gallery scene (build.json's scene
    // 8) its controls and the behaviour that paints over their window (Scripts/GUIGallery.cs).
    public class GUIScenes : IContentBuilder
    {
        const int FirstScene = 0;
        const int GalleryScene = 8;

        public int Order { get { return 2; } }

        public void Build()
        {
            GameObject panel = ContentBuild.CreateRoot("GUIPanel");
            panel.AddComponent<GUIPanel>();
            ContentBuild.AddSceneRoot(FirstScene, panel);

            GameObject gallery = ContentBuild.CreateRoot("GUIGallery");
            gallery.AddComponent<GUIGallery>();
            gallery.AddComponent<GUIGalleryOverlay>();
            ContentBuild.AddSceneRoot(GalleryScene, gallery);
        }
    }
}
