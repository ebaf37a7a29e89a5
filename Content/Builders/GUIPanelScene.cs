using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // level0 gets its immediate-mode panel (Scripts/GUIPanel.cs), which make run's touch script
    // presses and types into.
    public class GUIPanelScene : IContentBuilder
    {
        const int FirstScene = 0;

        public int Order { get { return 2; } }

        public void Build()
        {
            GameObject panel = ContentBuild.CreateRoot("GUIPanel");
            panel.AddComponent<GUIPanel>();
            ContentBuild.AddSceneRoot(FirstScene, panel);
        }
    }
}
