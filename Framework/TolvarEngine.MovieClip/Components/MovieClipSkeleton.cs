using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    [Flags]
    public enum RuntimeMovieClipFlag : byte { None = 0, flipY = 0x2, updateWhenOffscreen = 0x4 }

    // The run-time handle of one skeleton id: every query and command is forwarded to the
    // system that created it. Main thread only.
    [AddComponentMenu("")]
    public class MovieClipSkeleton : RezuZarozuzer
    {
        public RuntimeMovieClipFlag flags;
        public short parentId = -1;
        public byte parentSlot = 255;
        public List<ushort> children = new List<ushort>();
        public event EventHandler Started;
        public event EventHandler Completed;
        public event EventHandler LoopCompleted;
        public event FrameEventHandler FrameEvent;

        public ushort skeletonId = MovieClipSystem.InvalidSkeletonId;
        public byte libraryId = 255, skeletonDataId = 255, skinDataId = 255, animDataId = 255;
        public int featureDataMask;
        public string skeletonName = "";
        public float originalTimeScale = 1f;

        // The system that holds this skeleton; the preview and tests use systems of their own.
        [NonSerialized] public MovieClipSystem owner;

        public static MovieClipSystem system { get { return MovieClipSystem.instance; } }
        MovieClipSystem Sys { get { return owner ?? system; } }

        public MovieClipLibrary library { get { return Sys.GetLibrary(libraryId); } }
        public bool isCreated { get { return skeletonId != MovieClipSystem.InvalidSkeletonId; } }

        protected virtual void Awake()
        {
            skeletonId = MovieClipSystem.InvalidSkeletonId;
            libraryId = skeletonDataId = skinDataId = animDataId = 255;
            originalTimeScale = 1f;
        }

        protected virtual void OnEnable()
        {
            if (isCreated && parentId == -1 && Sys != null)
                Sys.EnableSkeleton(skeletonId);
        }

        protected virtual void OnDisable()
        {
            if (isCreated && parentId == -1 && Sys != null)
                Sys.DisableSkeleton(skeletonId);
        }

        protected virtual void OnDestroy()
        {
            if (isCreated && Sys != null && Sys.GetMovieClip(skeletonId) == this)
                Sys.DeleteSkeleton(skeletonId);
            skeletonId = MovieClipSystem.InvalidSkeletonId;
        }

        public float timeScale
        {
            get { return Sys.GetTimeScale(skeletonId); }
            set { Sys.SetTimeScale(skeletonId, value); }
        }

        public void ResetTimeScale() { Sys.SetTimeScale(skeletonId, float.NaN); }
        public int totalTimeMilSec { get { return Sys.GetTotalTimeMilSec(skeletonId); } }
        public int currentTimeMilSec { get { return Sys.GetCurrentTimeMilSec(skeletonId); } }
        public float progress { get { return Sys.GetProgress(skeletonId); } }
        public int playTimes { get { return Sys.GetPlayTimes(skeletonId); } }
        public int totalPlayTimes { get { return Sys.GetTotalPlayTimes(skeletonId); } }
        public bool isPlaying { get { return Sys.IsPlaying(skeletonId); } }
        public bool isTimeScaleLocked { get { return Sys.IsTimeScaleLocked(skeletonId); } }

        public void Play() { Sys.Play(skeletonId); }
        public void Stop() { Sys.Stop(skeletonId); }

        public void GotoAndPlay(byte animId, float fadeTime, float duration, short playTimes)
        {
            Sys.GotoAndPlay(skeletonId, animId, fadeTime, duration, playTimes);
        }

        public void GotoAndPlay(string name, float fadeTime, float duration, short playTimes)
        {
            Sys.GotoAndPlay(skeletonId, Sys.GetAnimId(skeletonId, name), fadeTime, duration, playTimes);
        }

        public void GotoAndStop(byte animId, int timeMilSec, float progress, float fadeTime, float duration)
        {
            Sys.GotoAndStop(skeletonId, animId, timeMilSec, progress, fadeTime, duration, true);
        }

        public void GotoAndStop(string name, int timeMilSec, float progress, float fadeTime, float duration)
        {
            GotoAndStop(Sys.GetAnimId(skeletonId, name), timeMilSec, progress, fadeTime, duration);
        }

        public void NextAnim(float fadeTime, float duration, short playTimes) { Sys.NextAnim(skeletonId, fadeTime, duration, playTimes); }
        public void PrevAnim(float fadeTime, float duration, short playTimes) { Sys.PrevAnim(skeletonId, fadeTime, duration, playTimes); }

        public byte GetBoneId(string name) { return Sys.GetArmature(skeletonId).boneIds[name]; }

        public bool TryGetBoneId(string name, out byte id)
        {
            return Sys.GetArmature(skeletonId).boneIds.TryGetValue(name, out id);
        }

        public void SetSkinDataId(byte skinId) { Sys.SetSkin(skeletonId, skinId); }

        public void SetSkeletonDataId(byte value)
        {
            if (value != skeletonDataId)
                throw new NotImplementedException("A skeleton cannot change its skeleton data.");
        }

        public void ResetCustomize() { throw new NotImplementedException("Customizations cannot be reset."); }

        public void Customize(int slotIndex, ushort regionIndex, ushort newRegion, MCTextureAtlas atlas)
        {
            Sys.Customize(skeletonId, slotIndex, regionIndex, newRegion, atlas);
        }

        public void SetFeaturesMask(int mask) { featureDataMask = mask; }

        public bool Get(RuntimeMovieClipFlag flag) { return (flags & flag) != 0; }

        public void Set(RuntimeMovieClipFlag flag, bool on)
        {
            if (on) flags |= flag; else flags &= ~flag;
        }

        public bool flipY
        {
            get { return Get(RuntimeMovieClipFlag.flipY); }
            set
            {
                if (value == flipY)
                    return;
                Set(RuntimeMovieClipFlag.flipY, value);
                transform.RotateAround(transform.position, transform.up, 180f);
            }
        }

        public MovieClipSkeleton FindChildSkeleton(string name)
        {
            MovieClipSkeleton child;
            if (!TryFindChildSkeleton(name, out child))
                throw new KeyNotFoundException(string.Format("No nested skeleton \"{0}\" in \"{1}\".", name, skeletonName));
            return child;
        }

        public bool TryFindChildSkeleton(string name, out MovieClipSkeleton child)
        {
            foreach (ushort id in children)
            {
                MovieClipSkeleton c = Sys.GetMovieClip(id);
                if (c == null)
                    continue;
                if (c.skeletonName == name) { child = c; return true; }
                if (c.TryFindChildSkeleton(name, out child))
                    return true;
            }
            child = null;
            return false;
        }

        public void UpdateTransform(string boneName, Transform target, bool withRotation)
        {
            UpdateTransform(GetBoneId(boneName), target, withRotation);
        }

        public void UpdateTransform(byte boneId, Transform target, bool withRotation)
        {
            if (!isCreated)
                return;
            Bone[] bones = Sys.GetBones(skeletonId);
            if (boneId >= bones.Length)
                return;
            Transform2D g = bones[boneId].global;
            target.position = new Vector3(g.x / 100f, -g.y / 100f, 0) + transform.position;
            if (withRotation)
            {
                target.rotation = Quaternion.AngleAxis(270f - g.rotation * 180f / (float)Math.PI, Vector3.forward);
                target.eulerAngles += transform.eulerAngles;
            }
        }

        public static void OnStarted(MovieClipSkeleton c, string name) { if (c.Started != null) c.Started(c); }
        public static void OnCompleted(MovieClipSkeleton c, string name) { if (c.Completed != null) c.Completed(c); }
        public static void OnLoopCompleted(MovieClipSkeleton c, string name) { if (c.LoopCompleted != null) c.LoopCompleted(c); }
        public static void OnFrameEvent(MovieClipSkeleton c, string name) { if (c.FrameEvent != null) c.FrameEvent(c, name); }
    }
}
