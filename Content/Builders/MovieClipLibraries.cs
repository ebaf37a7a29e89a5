using System;
using System.Collections.Generic;
using System.IO;
using DerudBuilding;
using TolvarEngine;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The skeleton libraries of Content/MovieClip/ (one JSON description each, read through the
    // script-field serializer's JSON form) become MovieClipAssets whose atlas texture is drawn
    // here, one flat colour per region, each loadable at "MovieClip/<library>". The 2D animation
    // scene (build.json's scene 21) places a MovieClip naming the "hero" of "Heroes", which once
    // the asset is loaded hands over to the skeleton walking with its nested pet, a colour-tweened
    // head in the additive blend mode, and a frame action that switches it to "wave".
    public class MovieClipLibraries : IContentBuilder
    {
        const int Scene = 21;
        const float PixelsPerUnit = 100f;
        public const string Folder = "MovieClip";

        public int Order { get { return 0; } }

        public void Build()
        {
            string folder = Path.Combine(ContentBuild.ContentFolder, Folder);
            RData heroes = null;
            foreach (string file in Directory.GetFiles(folder, "*.json"))
            {
                RData asset = LoadResource(file);
                if (asset.name == "Heroes")
                    heroes = asset;
            }
            if (heroes == null)
                throw new InvalidDataException("Content/MovieClip has no \"Heroes\" library");
            GameObject hero = ContentBuild.CreateRoot("Hero");
            hero.transform.localScale = new Vector3(2.5f, 2.5f, 1);
            MovieClip clip = hero.AddComponent<MovieClip>();
            clip.asset = heroes;
            clip.skeletonName = "hero";
            clip.skinName = "default";
            clip.animationName = "walk";
            clip.flags = MovieClipFlag.startPlaying | MovieClipFlag.updateWhenOffscreen;
            hero.AddComponent<MovieClipRef>();
            hero.AddComponent<MovieClipDemo>();
            ContentBuild.AddSceneRoot(Scene, hero);
        }

        // The library described in `file`, its atlas texture and itself written into the scene.
        public static MovieClipAsset Load(int scene, string file)
        {
            MovieClipAsset asset = Read(file);
            ContentBuild.AddSceneAsset(scene, asset.library.atlas.texture);
            ContentBuild.AddSceneAsset(scene, asset);
            return asset;
        }

        // The library described in `file` as a resource at "MovieClip/<library>" (its atlas
        // texture beside it), and the reference to it.
        public static RData LoadResource(string file)
        {
            MovieClipAsset asset = Read(file);
            string path = Folder + "/" + asset.name;
            ContentBuild.AddResource(path + "Atlas", asset.library.atlas.texture);
            ContentBuild.AddResource(path, asset);
            return ContentBuild.Reference(path, typeof(MovieClipAsset));
        }

        static MovieClipAsset Read(string file)
        {
            LibrarySource source = JsonUtility.FromJson<LibrarySource>(File.ReadAllText(file));
            return Convert(source, Path.GetFileName(file));
        }

        // ---- the description ----

        [Serializable] public class LibrarySource { public string name; public int textureWidth; public int textureHeight; public RegionSource[] regions; public ArmatureSource[] armatures; }
        [Serializable] public class RegionSource { public string name; public float[] rect; public float[] color; }
        [Serializable] public class ArmatureSource { public string name; public BoneSource[] bones; public SkinSource[] skins; public AnimSource[] anims; }
        [Serializable] public class BoneSource { public string name; public string parent = ""; public float x; public float y; public float rotation; }
        [Serializable] public class SkinSource { public string name; public SlotSource[] slots; }
        [Serializable] public class SlotSource { public string bone; public int zOrder; public int blend; public DisplaySource[] displays; }
        [Serializable] public class DisplaySource { public string image = ""; public string skeleton = ""; public float x; public float y; }
        [Serializable] public class AnimSource { public string name; public int duration; public int playTimes; public EventSource[] events; public TrackSource[] tracks; }
        [Serializable] public class EventSource { public int at; public string[] names; }
        [Serializable] public class TrackSource { public string bone; public FrameSource[] frames; }
        [Serializable] public class FrameSource { public int at; public int length; public float x; public float y; public float rotation; public int display; public string action = ""; public float[] color; }

        static Exception Fault(string file, string what) { return new InvalidDataException(file + ": " + what); }

        static Dictionary<string, byte> Names<T>(T[] items, Func<T, string> name, string file, string kind)
        {
            Dictionary<string, byte> ids = new Dictionary<string, byte>();
            for (int i = 0; i < items.Length; i++)
            {
                if (string.IsNullOrEmpty(name(items[i])) || ids.ContainsKey(name(items[i])))
                    throw Fault(file, kind + " " + i + " has no name of its own");
                ids[name(items[i])] = (byte)i;
            }
            return ids;
        }

        static byte Id(Dictionary<string, byte> ids, string name, string file, string kind)
        {
            byte id;
            if (name == null || !ids.TryGetValue(name, out id))
                throw Fault(file, "no " + kind + " \"" + name + "\"");
            return id;
        }

        static MovieClipAsset Convert(LibrarySource source, string file)
        {
            if (source == null || source.regions == null || source.armatures == null)
                throw Fault(file, "expected a name, regions and armatures");
            Dictionary<string, ushort> regionIds = new Dictionary<string, ushort>();
            TextureRegion[] regions = new TextureRegion[source.regions.Length];
            for (int i = 0; i < regions.Length; i++)
            {
                float[] r = source.regions[i].rect;
                if (r == null || r.Length != 4)
                    throw Fault(file, "region " + i + " needs a rect of four numbers");
                regions[i] = new TextureRegion(r[0], r[1], r[2], r[3]);
                regionIds[source.regions[i].name] = (ushort)i;
            }
            Dictionary<string, byte> armatureIds = Names(source.armatures, a => a.name, file, "armature");
            ArmatureData[] armatures = new ArmatureData[source.armatures.Length];
            for (int i = 0; i < armatures.Length; i++)
                armatures[i] = Armature(source.armatures[i], armatureIds, regionIds, file);

            MovieClipAsset asset = ScriptableObject.CreateInstance<MovieClipAsset>();
            asset.name = source.name;
            asset.library = new MovieClipLibrary
            {
                name = source.name,
                atlas = new MCTextureAtlas { texture = Paint(source, file), regions = regions, regionIds = regionIds },
                skeletonData = new SkeletonData { armatures = armatures, armatureIds = armatureIds },
            };
            // The registration check, at build time: a library the player would refuse fails here.
            LibraryCheck.Check(asset.library);
            return asset;
        }

        // One flat colour per region; v runs downwards in the regions, upwards in the texture.
        static Texture2D Paint(LibrarySource source, string file)
        {
            int w = source.textureWidth, h = source.textureHeight;
            if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
                throw Fault(file, "the texture size must be 1 to 4096 pixels");
            Texture2D texture = new Texture2D(w, h, TextureFormat.RGBA32, false);
            texture.name = source.name + " atlas";
            texture.filterMode = FilterMode.Point;
            Color32[] pixels = new Color32[w * h];
            foreach (RegionSource region in source.regions)
            {
                float[] c = region.color ?? new float[] { 1, 1, 1, 1 };
                Color32 colour = new Color(c[0], c[1], c[2], c.Length > 3 ? c[3] : 1);
                int x0 = (int)(region.rect[0] * w), x1 = (int)(region.rect[2] * w);
                int y0 = (int)(region.rect[1] * h), y1 = (int)(region.rect[3] * h);
                for (int y = y0; y < y1; y++)
                    for (int x = x0; x < x1; x++)
                        pixels[(h - 1 - y) * w + x] = colour;
            }
            texture.SetPixels32(pixels);
            texture.Apply(false);
            return texture;
        }

        static ArmatureData Armature(ArmatureSource a, Dictionary<string, byte> armatureIds, Dictionary<string, ushort> regionIds, string file)
        {
            string where = file + ", " + a.name;
            BoneSource[] boneSources = a.bones ?? new BoneSource[0];
            Dictionary<string, byte> boneIds = Names(boneSources, b => b.name, where, "bone");
            BoneData[] bones = new BoneData[boneSources.Length];
            for (int i = 0; i < bones.Length; i++)
            {
                BoneSource b = boneSources[i];
                bones[i] = new BoneData
                {
                    parent = string.IsNullOrEmpty(b.parent) ? (byte)255 : Id(boneIds, b.parent, where, "bone"),
                    origin = new Transform2D(b.x, b.y, b.rotation, b.rotation, 1, 1),
                    flags = BoneDataFlag.InheritRotation | BoneDataFlag.InheritScale,
                };
            }
            SkinSource[] skinSources = a.skins ?? new SkinSource[0];
            SkinData[] skins = new SkinData[skinSources.Length];
            for (int s = 0; s < skins.Length; s++)
            {
                SlotSource[] slotSources = skinSources[s].slots ?? new SlotSource[0];
                SlotData[] slots = new SlotData[slotSources.Length];
                for (int i = 0; i < slots.Length; i++)
                {
                    SlotSource slot = slotSources[i];
                    DisplaySource[] displays = slot.displays ?? new DisplaySource[0];
                    slots[i] = new SlotData
                    {
                        bone = Id(boneIds, slot.bone, where, "bone"), zOrder = (byte)slot.zOrder, shaderVariant = (byte)slot.blend,
                        displays = new VisualData[displays.Length],
                    };
                    for (int d = 0; d < displays.Length; d++)
                    {
                        DisplaySource display = displays[d];
                        bool image = !string.IsNullOrEmpty(display.image);
                        ushort id;
                        if (image && !regionIds.TryGetValue(display.image, out id))
                            throw Fault(where, "no image \"" + display.image + "\"");
                        id = image ? regionIds[display.image] : Id(armatureIds, display.skeleton, where, "skeleton");
                        slots[i].displays[d] = new VisualData
                        {
                            isImage = (byte)(image ? 1 : 0), id = id, transform = new Transform2D(display.x, display.y, 0, 0, 1, 1),
                        };
                    }
                }
                skins[s] = new SkinData { slots = slots };
            }
            AnimSource[] animSources = a.anims ?? new AnimSource[0];
            AnimData[] anims = new AnimData[animSources.Length];
            for (int i = 0; i < anims.Length; i++)
                anims[i] = Anim(animSources[i], boneIds, where);
            return new ArmatureData
            {
                bones = bones, skins = skins, anims = anims,
                boneIds = boneIds, skinIds = Names(skinSources, s => s.name, where, "skin"),
                animIds = Names(animSources, s => s.name, where, "animation"), extraIds = new Dictionary<string, byte>(),
            };
        }

        static AnimData Anim(AnimSource a, Dictionary<string, byte> boneIds, string where)
        {
            TrackSource[] trackSources = a.tracks ?? new TrackSource[0];
            TimeData[] tracks = new TimeData[trackSources.Length];
            for (int t = 0; t < tracks.Length; t++)
            {
                FrameSource[] frameSources = trackSources[t].frames ?? new FrameSource[0];
                FrameData[] frames = new FrameData[frameSources.Length];
                for (int f = 0; f < frames.Length; f++)
                {
                    FrameSource k = frameSources[f];
                    frames[f] = new FrameData
                    {
                        position = k.at, duration = k.length, displayIndex = (sbyte)k.display, zOrder = float.NaN, tweenEasing = 0,
                        action = k.action, transform = new Transform2D(k.x, k.y, k.rotation, k.rotation, 1, 1),
                        colorTransform = ColorTransform.identity,
                    };
                    if (k.color != null && k.color.Length == 8)
                    {
                        frames[f].flags = FrameDataFlag.HasColor;
                        frames[f].colorTransform.multiplier = new Vector4(k.color[0], k.color[1], k.color[2], k.color[3]);
                        frames[f].colorTransform.offset = new Color(k.color[4], k.color[5], k.color[6], k.color[7]);
                    }
                }
                tracks[t] = new TimeData { bone = Id(boneIds, trackSources[t].bone, where, "bone"), scale = 1, frames = frames };
            }
            EventSource[] eventSources = a.events ?? new EventSource[0];
            AnimFrameData[] events = new AnimFrameData[eventSources.Length];
            for (int e = 0; e < events.Length; e++)
                events[e] = new AnimFrameData { position = eventSources[e].at, events = eventSources[e].names ?? new string[0] };
            return new AnimData
            {
                duration = a.duration, playTimes = (byte)a.playTimes, timelines = tracks, frameEvents = events,
                fadeInTime = 0, tweenEasing = float.NaN, timeScale = 1,
            };
        }
    }
}
