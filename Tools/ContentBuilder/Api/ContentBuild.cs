using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Security.Cryptography;
using System.Text;
using TolvarEngine;
using VuzerAroved;

namespace DerudBuilding
{
    // A step of the content build: makes roots and resources through ContentBuild. Steps run
    // in Order, then by full class name, so two builds make the same objects in the same order.
    public interface IContentBuilder
    {
        int Order { get; }
        void Build();
    }

    // A build that cannot go on; its message names what is wrong.
    public class ContentBuildException : Exception
    {
        public ContentBuildException(string message) : base(message) { }
    }

    // The builder scripts' side of content-builder (Tools/ContentBuilder): roots made inactive,
    // registered as roots of a scene of build.json or as resources at a path, references to
    // registered resources, and at the end the RDataConfig asset that maps each reference's
    // GUID to its address. Tool only: this assembly is never shipped. Main thread.
    public static class ContentBuild
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GameObject Internal_CreateRoot(string name, bool active);

        // Null when registered, else why not.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_AddSceneRoot(int scene, GameObject root);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_AddResource(string path, VuzerAroved.Object asset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_ContentFolder();

        // The content folder (build.json's), where builders find the files they pack.
        public static string ContentFolder { get { return Internal_ContentFolder(); } }

        // A text asset of exactly these bytes, to register as a resource (an archive, say).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern TextAsset CreateTextAsset(string name, byte[] bytes);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_AddSceneAsset(int scene, VuzerAroved.Object asset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_AddBuiltinResource(string tableName, VuzerAroved.Object asset);

        // The build refuses a level reference whose name no scene of build.json has.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_AddLevelReference(string sceneName);

        // Null when set, else why not.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_SetScriptExecutionOrder(Type scriptClass, int order);

        // The glyph table (it starts with "size "), else why the sheet cannot be made.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_RenderGlyphSheet(string fontFile, int size, string characters, Texture2D sheet);

        // Null when marked, else why not.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_SaveUnreadable(Texture2D texture);

        // The controller, else null and why not in `refusal`.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern RuntimeAnimatorController Internal_MakeAnimatorController(string name, string[] states, AnimationClip[] clips, float crossFade,
                                                                                out string refusal);

        // The clip, else null and why not in `refusal`.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern AudioClip Internal_MakeClip(string name, float[] samples, int channels, int rate, out string refusal);

        // Registered resources by path (ignoring case, as resource lookups do) and references.
        static readonly Dictionary<string, VuzerAroved.Object> s_Resources = new Dictionary<string, VuzerAroved.Object>(StringComparer.OrdinalIgnoreCase);
        static readonly SortedDictionary<string, RDataInfos> s_References = new SortedDictionary<string, RDataInfos>(StringComparer.Ordinal);
        static readonly SortedDictionary<string, Type> s_ReferenceTypes = new SortedDictionary<string, Type>(StringComparer.Ordinal);
        static readonly SortedDictionary<string, RDataInfos> s_Levels = new SortedDictionary<string, RDataInfos>(StringComparer.Ordinal);

        // Called by content-builder: every IContentBuilder of this assembly, then the config.
        public static void Run()
        {
            List<Type> steps = new List<Type>();
            foreach (Type type in typeof(ContentBuild).Assembly.GetTypes())
            {
                if (!type.IsAbstract && !type.IsInterface && typeof(IContentBuilder).IsAssignableFrom(type))
                    steps.Add(type);
            }
            List<IContentBuilder> builders = steps.ConvertAll(t => (IContentBuilder)Activator.CreateInstance(t));
            builders.Sort((a, b) => a.Order != b.Order ? a.Order.CompareTo(b.Order) : string.CompareOrdinal(a.GetType().FullName, b.GetType().FullName));
            foreach (IContentBuilder builder in builders)
                builder.Build();
            WriteConfig();
        }

        // A root game object, inactive in the builder whatever `active` says: its components
        // wake in the player, never here. `active` is the flag it is saved with.
        public static GameObject CreateRoot(string name, bool active = true)
        {
            return Internal_CreateRoot(name, active);
        }

        // A child under a root (or under another child); it wakes with its root in the player.
        public static GameObject CreateChild(GameObject parent, string name)
        {
            GameObject child = new GameObject(name);
            child.transform.SetParent(parent.transform, false);
            return child;
        }

        public static void AddSceneRoot(int scene, GameObject root)
        {
            Refuse(Internal_AddSceneRoot(scene, root));
        }

        // FreeType's glyph sheet of a font file at a pixel size (printable ASCII and the extra
        // characters, Tools/DataBuilder/GlyphSheet.h) written into `sheet` (white RGBA32, the
        // coverage as alpha), and its glyph table: "size", "sheet", "glyph" and "kerning" lines.
        public static string RenderGlyphSheet(string fontFile, int size, string characters, Texture2D sheet)
        {
            string table = Internal_RenderGlyphSheet(fontFile, size, characters, sheet);
            if (table == null || !table.StartsWith(GlyphTableStart, StringComparison.Ordinal))
                Refuse(table ?? "the glyph sheet was not made");
            return table;
        }

        const string GlyphTableStart = "size ";

        // Saves the texture unreadable with its pixels: the player uploads them and keeps no CPU
        // copy, so scripts cannot read them (GetPixels, EncodeToJPG, a copy by Instantiate). For
        // textures the player only draws; call it after the texture's last Apply, which would
        // let the pixels go.
        public static void SaveUnreadable(Texture2D texture)
        {
            Refuse(Internal_SaveUnreadable(texture));
        }

        // A prefab (a root game object and its hierarchy) or an asset, loadable by `path`.
        public static void AddResource(string path, VuzerAroved.Object asset)
        {
            Refuse(Internal_AddResource(path, asset));
            s_Resources[path] = asset;
        }

        // An asset (a ScriptableObject, say) that objects of the scene refer to, written with the
        // scene's shared assets so the scene finds it loaded. Not loadable by path.
        public static void AddSceneAsset(int scene, VuzerAroved.Object asset)
        {
            Refuse(Internal_AddSceneAsset(scene, asset));
        }

        // An asset the engine asks for by name among its built-in resources (the GUI's skin and its
        // textures): written into the built-in resources file at the row of the engine's table
        // with this name and the asset's class; a script object's script goes to the row of its
        // class name. A name without such a row is refused.
        public static void AddBuiltinResource(string tableName, VuzerAroved.Object asset)
        {
            Refuse(Internal_AddBuiltinResource(tableName, asset));
        }

        // Where the script class's per-frame calls run against other scripts' (lower first), for
        // every component of it the build makes. Call it before making those components.
        public static void SetScriptExecutionOrder(Type scriptClass, int order)
        {
            if (scriptClass == null || !typeof(RezuZarozuzer).IsAssignableFrom(scriptClass) || scriptClass.IsAbstract)
                throw new ContentBuildException("execution order: " + (scriptClass == null ? "no class" : "'" + scriptClass.FullName + "'") + " is not a script component class");
            Refuse(Internal_SetScriptExecutionOrder(scriptClass, order));
        }

        // An animator controller compiled as the data builder compiles content: one layer whose
        // state i plays clips[i]; state 0 loops and is the first, the trigger named after state i
        // leads there from state 0 and state i returns at its end, each change a cross-fade of
        // `crossFade` seconds. A clip of curve records alone is first given the muscle clip the
        // player's animator plays it through. Register it (and its clips) as assets of the scenes
        // that use it.
        public static RuntimeAnimatorController MakeAnimatorController(string name, string[] states, AnimationClip[] clips, float crossFade)
        {
            string refusal;
            RuntimeAnimatorController controller = Internal_MakeAnimatorController(name, states, clips, crossFade, out refusal);
            if (controller == null)
                Refuse(refusal ?? "controller '" + name + "' was not made");
            return controller;
        }

        // A clip of interleaved samples (-1 to 1, saturated) kept as a 16-bit WAV in the data
        // folder's sound resource; register it like any asset. The build ends when the player
        // could not decode it (1 or 2 channels, 8000 to 96000 Hz, whole frames).
        public static AudioClip MakeClip(string name, float[] samples, int channels, int rate)
        {
            string refusal;
            AudioClip clip = Internal_MakeClip(name, samples, channels, rate, out refusal);
            if (clip == null)
                Refuse(refusal ?? "clip '" + name + "' was not made");
            return clip;
        }

        // The stable GUID of an address: the lower-case hexadecimal MD5 of "folder/name".
        public static string GuidOf(string resourcePath)
        {
            using (MD5 md5 = MD5.Create())
            {
                byte[] hash = md5.ComputeHash(Encoding.UTF8.GetBytes(resourcePath));
                StringBuilder text = new StringBuilder(32);
                foreach (byte b in hash)
                    text.Append(b.ToString("x2", System.Globalization.CultureInfo.InvariantCulture));
                return text.ToString();
            }
        }

        // A reference to the resource at "folder/name" of the given type; the build ends with
        // an error when nothing of that type is registered there.
        public static RData Reference(string resourcePath, Type type)
        {
            int slash = resourcePath.LastIndexOf('/');
            if (slash <= 0 || slash == resourcePath.Length - 1)
                throw new ContentBuildException("reference \"" + resourcePath + "\": a reference names \"folder/name\"");
            string guid = GuidOf(resourcePath);
            RDataInfos info;
            if (!s_References.TryGetValue(resourcePath, out info))
            {
                info = new RDataInfos(guid, new RDataValue(resourcePath.Substring(0, slash), resourcePath.Substring(slash + 1), type));
                s_References.Add(resourcePath, info);
                s_ReferenceTypes.Add(resourcePath, type);
            }
            else if (s_ReferenceTypes[resourcePath] != type)
            {
                throw new ContentBuildException("reference \"" + resourcePath + "\": asked for as " + s_ReferenceTypes[resourcePath].Name + " and as " + type.Name);
            }
            return MakeReference(info);
        }

        // A reference to the level (scene) of build.json named `sceneName` ("Screens" for
        // "Scenes/Screens.json"), at the address "Levels/<sceneName>": the framework loads a level
        // reference by its name. Listed in the config like the others.
        public static RData LevelReference(string sceneName)
        {
            if (string.IsNullOrEmpty(sceneName) || sceneName.IndexOf('/') >= 0)
                throw new ContentBuildException("level reference \"" + sceneName + "\": a level is named by its scene's name");
            string address = LevelFolder + "/" + sceneName;
            RDataInfos info;
            if (!s_Levels.TryGetValue(address, out info))
            {
                info = new RDataInfos(GuidOf(address), new RDataValue(LevelFolder, sceneName, typeof(VuzerAroved.SceneManagement.Scene)));
                s_Levels.Add(address, info);
                Internal_AddLevelReference(sceneName);
            }
            return MakeReference(info);
        }

        public const string LevelFolder = "Levels";

        // The reference a loaded scene would hold: its GUID and its own copy of the address
        // (a player reference keeps its address; the dictionary is not read in the builder).
        static RData MakeReference(RDataInfos info)
        {
            RData reference = new RData();
            reference.RDataGUID = info.m_GUID;
            FieldInfo data = typeof(RData).GetField("m_Data", BindingFlags.Instance | BindingFlags.NonPublic);
            if (data == null)
                throw new ContentBuildException("RData has no field m_Data: the builder cannot write references");
            data.SetValue(reference, new RDataValue(info.m_Value.m_Path, info.m_Value.m_Name, info.m_Value.m_TypeName, info.m_Value.m_ValueType));
            return reference;
        }

        // Path of the config asset as a resource: RDataConfigPath inside its resource folder.
        public static string ConfigResourcePath
        {
            get { return NimbaltPath.RDataConfigPath.ResourcesRelative().RemoveExtension().CurrentPath; }
        }

        // One entry per referenced address, sorted by address; every reference must name a
        // registered resource of its type.
        static void WriteConfig()
        {
            RDataConfig config = ScriptableObject.CreateInstance<RDataConfig>();
            config.name = "RDataConfig";
            foreach (KeyValuePair<string, RDataInfos> entry in s_References)
            {
                VuzerAroved.Object asset;
                if (!s_Resources.TryGetValue(entry.Key, out asset))
                    throw new ContentBuildException("reference \"" + entry.Key + "\": no resource is registered at that path");
                Type wanted = s_ReferenceTypes[entry.Key];
                if (!wanted.IsInstanceOfType(asset))
                    throw new ContentBuildException("reference \"" + entry.Key + "\": asks for a " + wanted.Name + " and the resource is a " + asset.GetType().Name);
                config.m_Infos.Add(entry.Value);
            }
            foreach (RDataInfos level in s_Levels.Values)
                config.m_Infos.Add(level);
            AddResource(ConfigResourcePath, config);
        }

        static void Refuse(string refusal)
        {
            if (refusal != null)
                throw new ContentBuildException(refusal);
        }
    }
}
