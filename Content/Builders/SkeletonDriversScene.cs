using System.IO;
using DerudBuilding;
using TolvarDebug;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The skeleton drivers' scene (build.json's scene 28, a debug scene like the debug tools'):
    // the army of clips of the "Puppets" library of Content/MovieClip/Drivers/ around the camera
    // it moves, a puppet stepped through its six animations by the sequence controller, one whose
    // custom controller looks up cells in a second library ("PuppetsB"), and the frame-rate
    // meter. The army's placement and speeds are random and the meter's text follows the clock,
    // so no frame of this scene is compared with a reference; its probe logs what they did.
    public class SkeletonDriversScene : IContentBuilder
    {
        public const int Scene = 28;
        const string Skeleton = "puppet";

        public int Order { get { return 0; } }

        public void Build()
        {
            string folder = Path.Combine(ContentBuild.ContentFolder, "MovieClip", "Drivers");
            MovieClipAsset puppets = MovieClipLibraries.Load(Scene, Path.Combine(folder, "Puppets.json"));
            MovieClipAsset second = MovieClipLibraries.Load(Scene, Path.Combine(folder, "PuppetsB.json"));

            // The army moves the viewpoint: it sits on the camera.
            GameObject camera = ContentBuild.CreateRoot("Main Camera");
            Camera view = camera.AddComponent<Camera>();
            view.clearFlags = CameraClearFlags.SolidColor;
            view.backgroundColor = new Color(0.16f, 0.18f, 0.22f, 1f);
            view.fieldOfView = 60f;
            view.nearClipPlane = 0.3f;
            view.farClipPlane = 100f;
            MovieClipArmy army = camera.AddComponent<MovieClipArmy>();
            army.asset = puppets;
            ContentBuild.AddSceneRoot(Scene, camera);

            GameObject stepped = Puppet("SequencePuppet", puppets, new Vector3(49f, 0f, -25f), 0);
            SequenceController sequence = stepped.AddComponent<SequenceController>();
            GameObject looked = Puppet("CustomPuppet", puppets, new Vector3(51f, 0f, -25f), 1);
            CustomController custom = looked.AddComponent<CustomController>();
            custom.secondAsset = second;

            GameObject meterObject = ContentBuild.CreateRoot("FpsMeter");
            FpsMeter meter = meterObject.AddComponent<FpsMeter>();
            ContentBuild.AddSceneRoot(Scene, meterObject);

            GameObject probeObject = ContentBuild.CreateRoot("SkeletonDriversProbe");
            SkeletonDriversProbe probe = probeObject.AddComponent<SkeletonDriversProbe>();
            probe.army = army;
            probe.sequence = sequence;
            probe.custom = custom;
            probe.meter = meter;
            ContentBuild.AddSceneRoot(Scene, probeObject);
        }

        static GameObject Puppet(string name, MovieClipAsset asset, Vector3 position, byte skin)
        {
            GameObject puppet = ContentBuild.CreateRoot(name);
            puppet.transform.position = position;
            DriverClip clip = puppet.AddComponent<DriverClip>();
            clip.asset = asset;
            clip.skeletonName = Skeleton;
            clip.animationName = SequenceController.AnimationNames[0];
            clip.skin = skin;
            ContentBuild.AddSceneRoot(Scene, puppet);
            return puppet;
        }
    }
}
