using DerudBuilding;
using DerudContent;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The app's first scene (level0) gets what its touches land on: a floor below the camera's
    // view and a panel of trigger boxes in front of it, each getting its box collider at start as
    // the widget toolkit's widgets do (static colliders until panels carry a kinematic body) and
    // logging the mouse messages it gets, the logger that names the collider under each touch, and
    // the logger of the script display list.
    public class TouchPanel : IContentBuilder
    {
        const int FirstScene = 0;
        const int Columns = 4;
        const int Rows = 3;
        static readonly Vector2 kButtonSize = new Vector2(2.0f, 1.5f);
        static readonly Vector2 kSpacing = new Vector2(2.5f, 2.0f);

        public int Order { get { return 2; } }

        public void Build()
        {
            GameObject floor = ContentBuild.CreateRoot("Floor");
            floor.transform.position = new Vector3(0.0f, -3.0f, 5.0f);
            WidgetBoxCollider ground = floor.AddComponent<WidgetBoxCollider>();
            ground.size = new Vector3(30.0f, 0.2f, 30.0f);
            ground.isTrigger = false;
            ContentBuild.AddSceneRoot(FirstScene, floor);

            GameObject panel = ContentBuild.CreateRoot("Panel");
            panel.transform.position = new Vector3(0.0f, 1.0f, 0.0f);
            for (int row = 0; row < Rows; row++)
            {
                for (int column = 0; column < Columns; column++)
                {
                    GameObject button = ContentBuild.CreateChild(panel, "Button " + (row * Columns + column));
                    button.transform.localPosition = new Vector3((column - 0.5f * (Columns - 1)) * kSpacing.x,
                                                                 (row - 0.5f * (Rows - 1)) * kSpacing.y, 0.0f);
                    WidgetBoxCollider box = button.AddComponent<WidgetBoxCollider>();
                    box.size = new Vector3(kButtonSize.x, kButtonSize.y, 0.2f);
                    box.isTrigger = true;
                    button.AddComponent<MouseMessageLog>();
                }
            }
            ContentBuild.AddSceneRoot(FirstScene, panel);

            GameObject logger = ContentBuild.CreateRoot("TouchColliderLog");
            logger.AddComponent<TouchColliderLog>();
            ContentBuild.AddSceneRoot(FirstScene, logger);

            GameObject displays = ContentBuild.CreateRoot("DisplayListLog");
            displays.AddComponent<DisplayListLog>();
            ContentBuild.AddSceneRoot(FirstScene, displays);
        }
    }
}
