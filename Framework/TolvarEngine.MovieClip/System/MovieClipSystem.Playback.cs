using System;
using System.Collections.Generic;

namespace TolvarEngine.MovieClip
{
    // Playback commands. All run on the main thread outside the parallel phase, except
    // ArriveAtFrame and the GotoAndPlay a frame action starts, which run on the thread that
    // updates the skeleton and therefore touch only that skeleton's own entries.
    public partial class MovieClipSystem
    {
        const float DefaultFade = 0.3f;
        static readonly EventHandler restartChildrenHandler = RestartChildren;

        public void GotoAndPlay(ushort id, byte animId, float fadeTime, float duration, short playTimes)
        {
            MovieClipSkeleton c = skeletons[id];
            ArmatureData armature = GetArmature(id);
            AnimData[] anims = armature.anims;
            if (animId >= anims.Length)
                InvalidId(libraries[c.libraryId], "Animation id {1} of skeleton {2} is out of range", animId, c.skeletonDataId);
            AnimData anim = anims[animId];
            c.animDataId = animId;
            flags[id] |= SkeletonFlag.Playing;
            if (fadeTime < 0)
                fadeTime = anim.fadeInTime >= 0 ? anim.fadeInTime : DefaultFade;
            float scale;
            if (duration < 0)
                scale = anim.timeScale > 0 ? anim.timeScale : 1f;
            else
                scale = duration * 1000f / anim.duration;
            if (playTimes < 0)
                playTimes = anim.playTimes;
            animFrames[id] = anim.frameEvents;
            float original = 1f / scale;
            c.originalTimeScale = float.IsNaN(original) || float.IsInfinity(original) ? 1f : original;
            SkeletonAnim.FadeIn(ref states[id], timelines[id], joints[id], boneFlags[id], slots[id], anims,
                                ref flags[id], animId, playTimes, c.originalTimeScale, fadeTime, this);
            if (c.children.Count == 0)
                return;
            childFades[id] = fadeTime;
            // Nested ids may belong to another thread's range: inside the parallel phase their
            // restart waits for the main thread, after the phase and before the meshes.
            if (Ticking)
                AddInternalEvent(id, restartChildrenHandler);
            else
                RestartChildren(id);
        }

        static void RestartChildren(MovieClipSkeleton component)
        {
            if (component.owner != null && component.skeletonId != InvalidSkeletonId)
                component.owner.RestartChildren(component.skeletonId);
        }

        void RestartChildren(ushort id)
        {
            MovieClipSkeleton c = skeletons[id];
            string name = GetAnimName(GetArmature(id), c.animDataId);
            float fade = childFades[id];
            foreach (ushort child in c.children.ToArray())
            {
                byte childAnim;
                if (skeletons[child] != null && TryGetAnimId(child, name, out childAnim))
                    GotoAndPlay(child, childAnim, fade, -1, -1);
            }
        }

        static string GetAnimName(ArmatureData armature, byte animId)
        {
            foreach (KeyValuePair<string, byte> entry in armature.animIds)
                if (entry.Value == animId)
                    return entry.Key;
            throw new ArgumentException(string.Format("No animation has id {0}.", animId));
        }

        public void GotoAndStop(ushort id, byte animId, int timeMilSec, float progress, float fadeTime, float duration, bool update)
        {
            if (animId == 255)
                return;
            if (animId != skeletons[id].animDataId)
                GotoAndPlay(id, animId, fadeTime, duration, -1);
            if (progress >= 0)
                timeMilSec = (int)(states[id].totalTimeMilSec * progress);
            if (timeMilSec >= 0)
                SkeletonAnim.SetCurrentTimeMilSec(ref states[id], timeMilSec);
            if (update)
            {
                UpdateAnimation(id, 0);
                UpdateBones(id);
            }
            Stop(id);
        }

        public void Play(ushort id)
        {
            byte current = skeletons[id].animDataId;
            if (current == 255)
                GotoAndPlay(id, 0, -1, -1, -1);
            else if ((flags[id] & SkeletonFlag.Playing) != 0)
                GotoAndPlay(id, current, -1, -1, -1);
            else
                flags[id] |= SkeletonFlag.Playing;
        }

        public void Stop(ushort id) { flags[id] &= ~SkeletonFlag.Playing; }

        public void NextAnim(ushort id, float fadeTime, float duration, short playTimes)
        {
            int count = GetArmature(id).anims.Length;
            byte current = skeletons[id].animDataId;
            int next;
            if (current == 255)
                next = 0;
            else if (count <= 1)
                return;
            else
                next = current + 1 >= count ? 0 : current + 1;
            Step(id, (byte)next, fadeTime, duration, playTimes);
        }

        // Without a current animation it goes to the last one.
        public void PrevAnim(ushort id, float fadeTime, float duration, short playTimes)
        {
            int count = GetArmature(id).anims.Length;
            byte current = skeletons[id].animDataId;
            int previous;
            if (current == 255)
                previous = count - 1;
            else
                previous = current == 0 ? count - 1 : current - 1;
            if (previous < 0 || previous == current)
                return;
            Step(id, (byte)previous, fadeTime, duration, playTimes);
        }

        void Step(ushort id, byte animId, float fadeTime, float duration, short playTimes)
        {
            if ((flags[id] & SkeletonFlag.Playing) != 0)
                GotoAndPlay(id, animId, fadeTime, duration, playTimes);
            else
                GotoAndStop(id, animId, 0, -1, fadeTime, duration, true);
        }

        public byte GetAnimId(ushort id, string name)
        {
            byte animId;
            if (!TryGetAnimId(id, name, out animId))
                throw new KeyNotFoundException(string.Format("The skeleton \"{0}\" has no animation \"{1}\".",
                                                             skeletons[id].skeletonName, name));
            return animId;
        }

        public bool TryGetAnimId(ushort id, string name, out byte animId)
        {
            animId = 255;
            Dictionary<string, byte> ids = GetArmature(id).animIds;
            return name != null && ids != null && ids.TryGetValue(name, out animId);
        }

        public void SetTimeScale(ushort id, float value)
        {
            if (float.IsNaN(value))
            {
                flags[id] &= ~SkeletonFlag.TimeScaleLocked;
                states[id].timeScale = skeletons[id].originalTimeScale;
            }
            else
            {
                flags[id] |= SkeletonFlag.TimeScaleLocked;
                states[id].timeScale = value;
            }
        }

        public float GetTimeScale(ushort id) { return states[id].timeScale; }
        public int GetTotalTimeMilSec(ushort id) { return states[id].totalTimeMilSec; }
        public int GetCurrentTimeMilSec(ushort id) { return states[id].currentTimeMilSec; }
        public float GetProgress(ushort id) { return states[id].progress; }
        public int GetPlayTimes(ushort id) { return states[id].playTimes; }
        public int GetTotalPlayTimes(ushort id) { return states[id].totalPlayTimes; }
        public void SetCurrentTime(ushort id, int ms) { states[id].currentTimeMilSec = ms; }

        public bool IsPlaying(ushort id)
        {
            return (flags[id] & (SkeletonFlag.Playing | SkeletonFlag.Completed)) == SkeletonFlag.Playing;
        }

        public bool IsTimeScaleLocked(ushort id) { return (flags[id] & SkeletonFlag.TimeScaleLocked) != 0; }

        public void ArriveAtFrame(ref Joint joint, FrameData frame)
        {
            ushort id = joint.skeleton;
            byte bone = joint.bone;
            Slot.ArriveAtFrame(ref slots[id][bone], ref flags[id], ref bones[id][bone].display, frame, this);
            // The switch waits for the end of this skeleton's update: started here, it would
            // reload the timelines the update is walking.
            if (!string.IsNullOrEmpty(frame.action))
                pendingActions[id] = GetAnimId(id, frame.action);
        }

        // Run-time skin change, for MovieClipSkeleton.SetSkinDataId.
        internal void SetSkin(ushort id, byte skinId)
        {
            MovieClipSkeleton c = skeletons[id];
            ArmatureData armature = GetArmature(id);
            if (skinId == c.skinDataId)
                return;
            if (skinId >= armature.skins.Length)
            {
                VuzerAroved.Debug.LogWarning(string.Format("Skin id {0} is out of range; the skin is unchanged.", skinId), c);
                return;
            }
            MCTextureAtlas atlas = libraries[c.libraryId].atlas;
            for (int i = 0; i < slots[id].Length; i++)
            {
                // The new skin's slot makes its own nested skeletons: those of the old one go,
                // or every change would add a set that later restarts would play unseen.
                ReleaseNestedSkeletons(id, slots[id][i]);
                InitSlot(id, (byte)i, armature.skins[skinId], atlas);
                if ((boneFlags[id][i] & BoneFlag.Disabled) != 0)
                    slots[id][i].vertexCount = 0;
            }
            c.skinDataId = skinId;
            flags[id] |= SkeletonFlag.Rebuild;
            // A skeleton that never played has nothing to restart: it shows the new skin when
            // it first plays.
            if (c.animDataId != 255)
                GotoAndPlay(id, c.animDataId, 0, -1, -1);
        }
    }
}
