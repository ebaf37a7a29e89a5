using System;
using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders.Tests
{
    // Faulty builds for the builder's refusals, each after the real content (Order 100) and only
    // when CONTENT_BUILDER_CASE names it.
    public abstract class FaultBuilder : IContentBuilder
    {
        public int Order { get { return 100; } }
        protected abstract string Case { get; }
        protected abstract void BuildFault();

        public void Build()
        {
            if (Environment.GetEnvironmentVariable("CONTENT_BUILDER_CASE") == Case)
                BuildFault();
        }

        // An asset of a class the player's assemblies hold.
        protected static ScriptableObject NamedAsset(string name)
        {
            ScriptableObject asset = ScriptableObject.CreateInstance<TolvarEngine.RDataConfig>();
            asset.name = name;
            return asset;
        }
    }

    // A component class of the tool assembly, which the player's list never names.
    public class UnlistedProbe : RezuZarozuzer
    {
    }

    public class PathRegisteredTwice : FaultBuilder
    {
        protected override string Case { get { return "path-twice"; } }
        protected override void BuildFault() { ContentBuild.AddResource("managers/poolmanager", ContentBuild.CreateRoot("Second")); }
    }

    public class ReferenceToUnwrittenAsset : FaultBuilder
    {
        protected override string Case { get { return "unwritten-reference"; } }
        protected override void BuildFault() { ContentBuild.Reference("Managers/Missing", typeof(GameObject)); }
    }

    public class ObjectReferenceToUnwrittenAsset : FaultBuilder
    {
        protected override string Case { get { return "unwritten-object"; } }
        protected override void BuildFault()
        {
            GameObject root = ContentBuild.CreateRoot("Speaker");
            root.AddComponent<AudioSource>().clip = AudioClip.Create("Loose", 64, 1, 44100, false);
            ContentBuild.AddSceneRoot(0, root);
        }
    }

    public class ClassOfAnUnlistedAssembly : FaultBuilder
    {
        protected override string Case { get { return "unlisted-assembly"; } }
        protected override void BuildFault()
        {
            GameObject root = ContentBuild.CreateRoot("Unlisted");
            root.AddComponent<UnlistedProbe>();
            ContentBuild.AddResource("Probes/Unlisted", root);
        }
    }

    public class RootNotMadeByTheBuilder : FaultBuilder
    {
        protected override string Case { get { return "not-a-builder-root"; } }
        protected override void BuildFault() { ContentBuild.AddSceneRoot(0, new GameObject("Awake")); }
    }

    public class SceneOutsideTheBuild : FaultBuilder
    {
        protected override string Case { get { return "unknown-scene"; } }
        protected override void BuildFault() { ContentBuild.AddSceneRoot(99, ContentBuild.CreateRoot("Nowhere")); }
    }

    public class SceneAssetOfUnknownScene : FaultBuilder
    {
        protected override string Case { get { return "scene-asset-unknown-scene"; } }
        protected override void BuildFault() { ContentBuild.AddSceneAsset(99, NamedAsset("Stray")); }
    }

    public class GameObjectAsSceneAsset : FaultBuilder
    {
        protected override string Case { get { return "scene-asset-game-object"; } }
        protected override void BuildFault() { ContentBuild.AddSceneAsset(0, ContentBuild.CreateRoot("NotAnAsset")); }
    }

    public class SceneAssetTwice : FaultBuilder
    {
        protected override string Case { get { return "scene-asset-twice"; } }
        protected override void BuildFault()
        {
            VuzerAroved.Object asset = NamedAsset("Twice");
            ContentBuild.AddSceneAsset(0, asset);
            ContentBuild.AddResource("Probes/Twice", asset);
        }
    }

    public class LevelReferenceToNoScene : FaultBuilder
    {
        protected override string Case { get { return "unknown-level"; } }
        protected override void BuildFault() { ContentBuild.LevelReference("Nowhere"); }
    }

    public class ExecutionOrderOfNoScript : FaultBuilder
    {
        protected override string Case { get { return "order-of-no-script"; } }
        protected override void BuildFault() { ContentBuild.SetScriptExecutionOrder(typeof(string), 5); }
    }

    public class GlyphSheetOfNoFont : FaultBuilder
    {
        protected override string Case { get { return "glyph-sheet-no-font"; } }
        protected override void BuildFault()
        {
            ContentBuild.RenderGlyphSheet("/nonexistent/font.ttf", 16, "", new Texture2D(4, 4, TextureFormat.RGBA32, false));
        }
    }

    public class BuiltinResourceWithoutARow : FaultBuilder
    {
        protected override string Case { get { return "builtin-no-row"; } }
        protected override void BuildFault() { ContentBuild.AddBuiltinResource("GameSkin/missing.png", new Texture2D(2, 2)); }
    }

    public class BuiltinResourceOfTheWrongClass : FaultBuilder
    {
        protected override string Case { get { return "builtin-wrong-class"; } }
        protected override void BuildFault() { ContentBuild.AddBuiltinResource("GameSkin/GameSkin.guiskin", new Texture2D(2, 2)); }
    }

    public class BuiltinResourceTwice : FaultBuilder
    {
        protected override string Case { get { return "builtin-twice"; } }
        protected override void BuildFault() { ContentBuild.AddBuiltinResource("GameSkin/box.png", new Texture2D(2, 2)); }
    }

    // A texture whose Apply let its pixels go would be saved unreadable and empty.
    public class UnreadableWithoutPixels : FaultBuilder
    {
        protected override string Case { get { return "unreadable-without-pixels"; } }
        protected override void BuildFault()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            texture.name = "Emptied";
            texture.Apply(false, true);
            ContentBuild.SaveUnreadable(texture);
        }
    }

    // Samples the player could not decode: refused with the clip's name and the reason.
    public class ClipOfThreeChannels : FaultBuilder
    {
        protected override string Case { get { return "clip-channels"; } }
        protected override void BuildFault() { ContentBuild.MakeClip("Trio", new float[30], 3, 22050); }
    }

    public class ClipOfAPartialFrame : FaultBuilder
    {
        protected override string Case { get { return "clip-partial-frame"; } }
        protected override void BuildFault() { ContentBuild.MakeClip("Odd", new float[5], 2, 22050); }
    }

    public class ClipOfNoSamples : FaultBuilder
    {
        protected override string Case { get { return "clip-empty"; } }
        protected override void BuildFault() { ContentBuild.MakeClip("Empty", new float[0], 1, 22050); }
    }

    public class ClipBelowTheLowestRate : FaultBuilder
    {
        protected override string Case { get { return "clip-rate"; } }
        protected override void BuildFault() { ContentBuild.MakeClip("Slow", new float[100], 1, 4000); }
    }
}
