using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The 2D physics of the engine demo (build.json's scene 4): touch widgets as trigger box
    // colliders at several depths where the demo's touches land, a stack of crates with bodies on
    // a static shelf beside them, and the probe that names the collider under each touch and
    // follows the stack. Nothing of it is drawn: the demo's frames keep their references.
    public class Physics2DDemo : IContentBuilder
    {
        public int Order { get { return 1; } }

        // Name, centre (x, y), size (x, y) and depth: a backplate behind everything, panels over
        // it, and buttons in front (the smallest z is the nearest to the camera at z = -10).
        static readonly object[][] widgets = {
            new object[] { "Backplate", -1f, 1f, 22f, 12f, 2f },
            new object[] { "Left Panel", -6f, 2.5f, 6f, 4f, 1f },
            new object[] { "Right Panel", 2f, 1f, 5f, 3f, 1f },
            new object[] { "Corner Button", -7f, 3.5f, 1.5f, 1.2f, 0f },
            new object[] { "Play Button", 2f, 0.6f, 1.5f, 1.2f, -0.5f },
        };

        const int CrateCount = 5;

        public void Build()
        {
            GameObject ui = ContentBuild.CreateRoot("Touch Widgets");
            foreach (object[] widget in widgets)
            {
                GameObject child = ContentBuild.CreateChild(ui, (string)widget[0]);
                child.transform.position = new Vector3((float)widget[1], (float)widget[2], (float)widget[5]);
                BoxCollider2D box = child.AddComponent<BoxCollider2D>();
                box.size = new Vector2((float)widget[3], (float)widget[4]);
                box.isTrigger = true;
            }
            ContentBuild.AddSceneRoot(EngineDemo.Scene, ui);

            GameObject stack = ContentBuild.CreateRoot("Crate Stack");
            GameObject shelf = ContentBuild.CreateChild(stack, "Shelf");
            shelf.transform.position = new Vector3(7f, -2f, 0f);
            shelf.AddComponent<BoxCollider2D>().size = new Vector2(3f, 0.5f);
            Rigidbody2D[] crates = new Rigidbody2D[CrateCount];
            for (int i = 0; i < CrateCount; ++i)
            {
                // Dropped with gaps between them, a little off centre, so the stack settles.
                GameObject crate = ContentBuild.CreateChild(stack, "Crate " + i);
                crate.transform.position = new Vector3(7f + 0.05f * (i % 2), -1.2f + 1.3f * i, 0f);
                crates[i] = crate.AddComponent<Rigidbody2D>();
                crate.AddComponent<BoxCollider2D>().size = new Vector2(0.8f, 0.8f);
            }
            TouchColliderProbe probe = stack.AddComponent<TouchColliderProbe>();
            probe.crates = crates;
            ContentBuild.AddSceneRoot(EngineDemo.Scene, stack);
        }
    }
}
