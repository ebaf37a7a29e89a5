using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // What the builders of the small physics scenes share: the scene's camera, a perspective view
    // of 50 degrees (0.3 m to 50 m, or farther for a wide scene) over one background colour
    // looking at a point, and solid boxes that are only drawn (BoxView, no collider).
    public static class SolidsScene
    {
        public static Camera AddCamera(int scene, string name, Vector3 position, Vector3 lookAt, Color background, float far = 50)
        {
            GameObject view = ContentBuild.CreateRoot(name);
            view.transform.position = position;
            view.transform.rotation = Quaternion.LookRotation(lookAt - position);
            Camera camera = view.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = background;
            camera.fieldOfView = 50;
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = far;
            ContentBuild.AddSceneRoot(scene, view);
            return camera;
        }

        public static void AddSolid(int scene, string name, Vector3 position, Vector3 size, Color color)
        {
            GameObject solid = ContentBuild.CreateRoot(name);
            solid.transform.position = position;
            solid.transform.localScale = size;
            solid.AddComponent<BoxView>().color = color;
            ContentBuild.AddSceneRoot(scene, solid);
        }
    }
}
