using System;
using System.Collections;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    public struct SkeletonInfo
    {
        public MovieClipLibrary library;
        public int currentTimeMilSec;
        public int totalTimeMilSec;
        public byte skeletonDataId;
        public byte skinDataId;
        public byte animDataId;
        public bool flipY;
        public int featureDataMask;
    }

    // The single owner of every running skeleton: per-skeleton state lives in parallel arrays
    // indexed by skeleton id, so the frame update walks plain arrays and splits them between
    // threads. Everything here is main-thread only and never runs inside the parallel phase.
    public partial class MovieClipSystem : SmartSingleton<MovieClipSystem>, IMovieClipHost
    {
        public const ushort InvalidSkeletonId = 0xFFFF;
        const int Growth = 128;

        readonly List<MovieClipLibrary> libraries = new List<MovieClipLibrary>();
        readonly Dictionary<string, byte> libraryIds = new Dictionary<string, byte>();

        SkeletonFlag[] flags = new SkeletonFlag[Growth];
        BoneFlag[][] boneFlags = new BoneFlag[Growth][];
        Timeline[][] timelines = new Timeline[Growth][];
        AnimFrameData[][] animFrames = new AnimFrameData[Growth][];
        Joint[][] joints = new Joint[Growth][];
        Bone[][] bones = new Bone[Growth][];
        Slot[][] slots = new Slot[Growth][];
        ushort[][] order = new ushort[Growth][];
        MovieClipSkeleton[] skeletons = new MovieClipSkeleton[Growth];
        SkeletonAnim[] states = new SkeletonAnim[Growth];
        SkeletonVisual[] visuals = new SkeletonVisual[Growth];
        // Fade time of a frame action's restart, read when the nested restarts are delivered.
        float[] childFades = new float[Growth];
        // The animation a frame action switches to once the skeleton's update is over.
        byte[] pendingActions = NewActions(Growth);
        const byte NoAction = 255;
        BitArray activeBits = new BitArray(Growth);
        BitArray nestedBits = new BitArray(Growth);

        ushort skeletonCount;
        float deltaTime;
        public float timeScale = 1f;
        public bool useThreads = true;
        public bool traceEnabled;

        public ushort numLibraries { get; private set; }
        public ushort numActivated { get; private set; }
        public ushort numSkeletons { get; private set; }
        public ushort numAnimations { get; private set; }
        public int numBones { get; private set; }

        // Whether the world plays (not the edit-time preview); tests set the application override.
        public static bool Playing { get { return TolvarTools.ApplicationInfo.isPlaying; } }

        public ushort SkeletonCount { get { return skeletonCount; } }
        public System.Threading.Thread[] WorkerThreads { get { return (System.Threading.Thread[])threads.Clone(); } }
        public int Capacity { get { return skeletons.Length; } }
        public float DeltaTime { get { return deltaTime; } }

        // ---- libraries ----

        public byte GetLibraryId(MovieClipLibrary library)
        {
            byte id;
            if (libraryIds.TryGetValue(library.name ?? "", out id))
                return id;
            if (library.atlas == null)
                throw new ArgumentException(string.Format("The skeleton library \"{0}\" has no atlas.", library.name));
            LibraryCheck.Check(library);
            int index = libraries.IndexOf(null);
            if (index < 0)
            {
                if (libraries.Count >= 256)
                    throw new OverflowException(Slot.OverflowMessage);
                index = libraries.Count;
                libraries.Add(library);
            }
            else
            {
                libraries[index] = library;
            }
            numLibraries++;
            libraryIds[library.name ?? ""] = (byte)index;
            return (byte)index;
        }

        public MovieClipLibrary GetLibrary(byte id) { return libraries[id]; }

        public byte FindLibrary(string name) { return libraryIds[name]; }

        public void RemoveLibrary(MovieClipLibrary library) { RemoveLibrary(library.name); }

        // A library without a name was registered under "".
        public void RemoveLibrary(string name)
        {
            string key = name ?? "";
            byte id;
            if (!libraryIds.TryGetValue(key, out id))
                return;
            libraryIds.Remove(key);
            libraries[id] = null;
            numLibraries--;
        }

        public static void InvalidId(MovieClipLibrary library, string format, params byte[] ids)
        {
            object[] args = new object[ids.Length + 1];
            args[0] = library != null ? library.name : "";
            for (int i = 0; i < ids.Length; i++)
                args[i + 1] = ids[i];
            throw new ArgumentException(string.Format(format + " (skeleton library \"{0}\").", args));
        }

        public string GetSkeletonName(MovieClipLibrary library, byte skeletonDataId)
        {
            foreach (KeyValuePair<string, byte> entry in library.skeletonData.armatureIds)
                if (entry.Value == skeletonDataId)
                    return entry.Key;
            throw new ArgumentException(string.Format("No skeleton has id {0} in the library \"{1}\".", skeletonDataId, library.name));
        }

        // ---- skeleton lifetime ----

        public ushort CreateSkeleton(MovieClipSkeleton skeleton, MovieClipLibrary library, byte skeletonDataId,
                                     byte skinId, Mesh mesh, MeshRenderer renderer)
        {
            return CreateSkeleton(skeleton, GetLibraryId(library), skeletonDataId, skinId, mesh, renderer);
        }

        public ushort CreateSkeleton(MovieClipSkeleton skeleton, byte libraryId, byte skeletonDataId, byte skinId,
                                     Mesh mesh, MeshRenderer renderer)
        {
            if (skeleton == null)
                throw new NullReferenceException("CreateSkeleton needs a skeleton component.");
            if (mesh == null)
                throw new NullReferenceException("CreateSkeleton needs a mesh.");
            if (renderer == null)
                throw new NullReferenceException("CreateSkeleton needs a mesh renderer.");
            MovieClipLibrary library = libraries[libraryId];
            SkeletonData data = library.skeletonData;
            if (skeletonDataId >= data.armatures.Length)
                InvalidId(library, "Skeleton data id {1} is out of range", skeletonDataId);
            ArmatureData armature = data.armatures[skeletonDataId];
            if (skinId >= armature.skins.Length)
                InvalidId(library, "Skin id {1} of skeleton {2} is out of range", skinId, skeletonDataId);

            int id = skeletonCount;
            for (int i = 0; i < skeletonCount; i++)
                if (skeletons[i] == null) { id = i; break; }
            if (id >= InvalidSkeletonId)
                throw new OverflowException(Slot.OverflowMessage);
            if (id == skeletons.Length)
                Grow(skeletons.Length + Growth);
            if (id >= skeletonCount)
                skeletonCount = (ushort)(id + 1);

            ushort sid = (ushort)id;
            activeBits[id] = skeleton.enabled;
            nestedBits[id] = skeleton.parentId != -1;
            skeletons[id] = skeleton;
            flags[id] = SkeletonFlag.Rebuild;
            pendingActions[id] = NoAction;
            SkeletonAnim.Init(ref states[id]);
            visuals[id].Init(mesh, renderer, skeleton.parentId == -1);
            skeleton.owner = this;
            skeleton.skeletonName = GetSkeletonName(library, skeletonDataId);
            skeleton.libraryId = libraryId;
            skeleton.skeletonDataId = skeletonDataId;
            skeleton.skinDataId = skinId;
            skeleton.animDataId = 255;
            // Nested skeletons made by the slots need this id published first.
            skeleton.skeletonId = sid;
            CreateBones(sid, armature.bones, armature.skins[skinId], library.atlas);
            ushort[] identity = new ushort[slots[id].Length];
            for (int i = 0; i < identity.Length; i++)
                identity[i] = (ushort)i;
            order[id] = identity;
            if (skeleton.enabled)
                numActivated++;
            numSkeletons++;
            numAnimations++;
            return sid;
        }

        static byte[] NewActions(int length)
        {
            byte[] actions = new byte[length];
            for (int i = 0; i < length; i++)
                actions[i] = NoAction;
            return actions;
        }

        void Grow(int length)
        {
            activeBits.Length = length;
            nestedBits.Length = length;
            Array.Resize(ref skeletons, length);
            Array.Resize(ref flags, length);
            Array.Resize(ref boneFlags, length);
            Array.Resize(ref states, length);
            Array.Resize(ref visuals, length);
            Array.Resize(ref timelines, length);
            Array.Resize(ref animFrames, length);
            Array.Resize(ref joints, length);
            Array.Resize(ref bones, length);
            Array.Resize(ref slots, length);
            Array.Resize(ref order, length);
            Array.Resize(ref childFades, length);
            int old = pendingActions.Length;
            Array.Resize(ref pendingActions, length);
            for (int i = old; i < length; i++)
                pendingActions[i] = NoAction;
        }

        void CreateBones(ushort id, BoneData[] boneData, SkinData skin, MCTextureAtlas atlas)
        {
            int n = boneData.Length;
            timelines[id] = new Timeline[n];
            joints[id] = new Joint[n];
            bones[id] = new Bone[n];
            slots[id] = new Slot[n];
            boneFlags[id] = new BoneFlag[n];
            for (int i = 0; i < n; i++)
            {
                byte bone = (byte)i;
                Joint.Init(ref joints[id][i], id, bone);
                Bone.Init(ref bones[id][i], boneData[i], ref boneFlags[id][i]);
                InitSlot(id, bone, skin, atlas);
            }
            numBones += n;
        }

        // The first slot of the skin on the bone, or none: then the timeline is off.
        internal void InitSlot(ushort id, byte bone, SkinData skin, MCTextureAtlas atlas)
        {
            int found = -1;
            if (skin.slots != null)
                for (int s = 0; s < skin.slots.Length; s++)
                    if (skin.slots[s].bone == bone) { found = s; break; }
            if (found >= 0)
            {
                slots[id][bone] = new Slot();
                Slot.Init(ref slots[id][bone], bone, id, skin.slots[found], atlas, this);
                Timeline.Init(ref timelines[id][bone]);
                boneFlags[id][bone] &= ~BoneFlag.Disabled;
            }
            else
            {
                Timeline.Disable(ref timelines[id][bone], ref boneFlags[id][bone]);
                slots[id][bone] = Slot.Empty;
            }
        }

        // Called by a slot that displays another armature of the parent's library.
        internal ushort CreateNestedSkeleton(ushort parentId, byte bone, byte armature)
        {
            MovieClipSkeleton parent = skeletons[parentId];
            MovieClipSkeleton child = parent.gameObject.AddComponent<MovieClipSkeleton>();
            child.parentId = (short)parentId;
            child.parentSlot = bone;
            child.enabled = false;
            SkeletonVisual pv = visuals[parentId];
            ushort childId = CreateSkeleton(child, parent.libraryId, armature, 0, pv.mesh, pv.renderer);
            parent.children.Add(childId);
            GotoAndStop(childId, 0, 0, -1, 0, -1, false);
            return childId;
        }

        // The nested skeletons a slot's displays made leave the system and their parent's
        // children at once; their components follow as DeleteSkeleton's children do.
        // An id the parent no longer lists may already serve another skeleton: it is left alone.
        internal void ReleaseNestedSkeletons(ushort parentId, Slot slot)
        {
            if (slot.visuals == null)
                return;
            foreach (Visual visual in slot.visuals)
            {
                ushort child = visual.childSkeleton;
                if (child == Slot.None || !skeletons[parentId].children.Contains(child) || skeletons[child] == null)
                    continue;
                MovieClipSkeleton component = skeletons[child];
                DeleteSkeleton(child);
                if (Playing && !deleteChildrenAtOnceForTests)
                    Destroy(component);
                else
                    DestroyImmediate(component);
            }
        }

        public void DeleteSkeleton(ushort id)
        {
            MovieClipSkeleton c = skeletons[id];
            c.skeletonId = InvalidSkeletonId;
            for (int i = c.children.Count - 1; i >= 0; i--)
            {
                ushort child = c.children[i];
                MovieClipSkeleton childComponent = skeletons[child];
                if (childComponent == null)
                    continue;
                if (Playing && !deleteChildrenAtOnceForTests)
                {
                    Destroy(childComponent);
                }
                else
                {
                    DeleteSkeleton(child);
                    DestroyImmediate(childComponent);
                }
            }
            if (c.parentId != -1 && skeletons[c.parentId] != null)
                skeletons[c.parentId].children.Remove(id);

            int boneCount = bones[id] != null ? bones[id].Length : 0;
            flags[id] = 0;
            boneFlags[id] = null;
            timelines[id] = null;
            animFrames[id] = null;
            joints[id] = null;
            bones[id] = null;
            slots[id] = null;
            order[id] = null;
            skeletons[id] = null;
            if (activeBits[id])
                numActivated--;
            activeBits[id] = false;
            nestedBits[id] = false;
            visuals[id].Term();
            numSkeletons--;
            numAnimations--;
            numBones -= boneCount;

            if (numSkeletons == 0)
            {
                skeletonCount = 0;
                return;
            }
            // The scan stops at index 1: with only id 0 left the count keeps its old value.
            for (int i = skeletonCount - 1; i >= 1; i--)
            {
                if (skeletons[i] != null)
                {
                    skeletonCount = (ushort)(i + 1);
                    break;
                }
            }
        }

        // Tests delete a tree at once even while the engine plays.
        public bool deleteChildrenAtOnceForTests;

        public void EnableSkeleton(ushort id)
        {
            if (activeBits[id])
                return;
            activeBits[id] = true;
            numActivated++;
            foreach (ushort child in skeletons[id].children)
                if (skeletons[child] != null && skeletons[child].enabled)
                    EnableSkeleton(child);
        }

        static readonly EventHandler disableQueuedHandler = DisableQueued;

        static void DisableQueued(MovieClipSkeleton component)
        {
            if (component.owner != null && component.skeletonId != InvalidSkeletonId)
                component.owner.DisableSkeleton(component.skeletonId);
        }

        public void DisableSkeleton(ushort id)
        {
            // A key-frame action hiding a nested skeleton runs inside the parallel phase, where the
            // id may lie in another thread's range and its bit shares a word with 31 others: the
            // switch and the count wait for the main thread, after the phase and before the meshes.
            if (Ticking)
            {
                AddInternalEvent(id, disableQueuedHandler);
                return;
            }
            if (!activeBits[id])
                return;
            activeBits[id] = false;
            numActivated--;
            foreach (ushort child in skeletons[id].children)
                if (skeletons[child] != null)
                    DisableSkeleton(child);
        }

        public bool IsActive(ushort id) { return activeBits[id]; }
        public bool IsNested(ushort id) { return nestedBits[id]; }

        // ---- accessors ----

        public SkeletonFlag GetFlags(ushort id) { return flags[id]; }
        public void SetSkeletonFlag(ushort id, SkeletonFlag bits) { flags[id] |= bits; }
        public void UnsetSkeletonFlag(ushort id, SkeletonFlag bits) { flags[id] &= ~bits; }
        public SkeletonAnim GetState(ushort id) { return states[id]; }
        public Bone[] GetBones(ushort id) { return bones[id]; }
        public Joint[] GetJoints(ushort id) { return joints[id]; }
        public Slot[] GetSlots(ushort id) { return slots[id]; }
        public Timeline[] GetTimelines(ushort id) { return timelines[id]; }
        public BoneFlag[] GetBoneFlags(ushort id) { return boneFlags[id]; }
        public ushort[] GetOrder(ushort id) { return order[id]; }
        public MovieClipSkeleton GetMovieClip(ushort id) { return skeletons[id]; }
        public SkeletonVisual GetVisual(ushort id) { return visuals[id]; }
        public Mesh GetMesh(ushort id) { return visuals[id].mesh; }
        public MeshRenderer GetRenderer(ushort id) { return visuals[id].renderer; }
        public byte GetSkeletonDataId(ushort id) { return skeletons[id].skeletonDataId; }
        public byte GetSkeletonLibraryId(ushort id) { return skeletons[id].libraryId; }
        public MovieClipLibrary GetSkeletonLibrary(ushort id) { return libraries[skeletons[id].libraryId]; }
        public byte GetSkeletonSkinId(ushort id) { return skeletons[id].skinDataId; }
        public byte GetSkeletonAnimId(ushort id) { return skeletons[id].animDataId; }
        public bool IsFlipY(ushort id) { return skeletons[id].flipY; }
        public void SetFlipY(ushort id, bool value) { skeletons[id].flipY = value; }

        public SkeletonInfo GetSkeletonInfo(ushort id)
        {
            MovieClipSkeleton c = skeletons[id];
            return new SkeletonInfo
            {
                library = libraries[c.libraryId],
                currentTimeMilSec = states[id].currentTimeMilSec,
                totalTimeMilSec = states[id].totalTimeMilSec,
                skeletonDataId = c.skeletonDataId,
                skinDataId = c.skinDataId,
                animDataId = c.animDataId,
                flipY = c.flipY,
                featureDataMask = c.featureDataMask,
            };
        }

        internal ArmatureData GetArmature(ushort id)
        {
            MovieClipSkeleton c = skeletons[id];
            return libraries[c.libraryId].skeletonData.armatures[c.skeletonDataId];
        }

        public void Customize(ushort id, int slotIndex, ushort regionIndex, ushort newRegion, MCTextureAtlas atlas)
        {
            if (slotIndex < 0 || slotIndex >= slots[id].Length || slotIndex >= boneFlags[id].Length)
                throw new IndexOutOfRangeException(string.Format("Slot {0} is out of range.", slotIndex));
            Slot.Customize(ref slots[id][slotIndex], ref flags[id], regionIndex, newRegion, atlas);
        }

        [System.Diagnostics.Conditional("MOVIE_CLIP_SYSTEM_TRACE")]
        public void Trace(VuzerAroved.Object context, params object[] parts)
        {
            if (traceEnabled)
                VuzerAroved.Debug.Log(string.Concat(parts), context);
        }

        void ClearRegistry()
        {
            numLibraries = 0; numActivated = 0; numSkeletons = 0; numAnimations = 0; numBones = 0;
            libraries.Clear();
            libraryIds.Clear();
            for (int i = 0; i < skeletons.Length; i++)
            {
                skeletons[i] = null; boneFlags[i] = null; timelines[i] = null; animFrames[i] = null;
                joints[i] = null; bones[i] = null; slots[i] = null; order[i] = null; flags[i] = 0;
                visuals[i].Term();
            }
            activeBits.SetAll(false);
            nestedBits.SetAll(false);
            skeletonCount = 0;
        }
    }
}
