using System;
using System.Collections.Generic;

namespace TolvarEngine.MovieClip
{
    // Checks a library once, on registration, so evaluation can trust it: bones after their
    // parents, slot bones and regions in range, nested ids up to 255, positive durations and
    // scales, frames sorted and of positive length, at least one frame per timeline, and no
    // skeleton that shows itself through nested skeletons.
    public static class LibraryCheck
    {
        public static void Check(MovieClipLibrary library)
        {
            string name = library.name;
            SkeletonData data = library.skeletonData;
            if (data == null || data.armatures == null)
                Fail(name, "has no skeleton data");
            int regions = library.atlas.regions == null ? 0 : library.atlas.regions.Length;
            for (int a = 0; a < data.armatures.Length; a++)
            {
                ArmatureData armature = data.armatures[a];
                string where = "skeleton " + a;
                BoneData[] bones = armature.bones ?? new BoneData[0];
                if (bones.Length > 255)
                    Fail(name, where + " has more than 255 bones");
                for (int b = 0; b < bones.Length; b++)
                    if (bones[b].parent != 255 && bones[b].parent >= b)
                        Fail(name, string.Format("{0}, bone {1}: its parent {2} does not come before it", where, b, bones[b].parent));
                if (armature.skins == null || armature.skins.Length == 0)
                    Fail(name, where + " has no skin");
                for (int s = 0; s < armature.skins.Length; s++)
                {
                    SlotData[] slots = armature.skins[s].slots ?? new SlotData[0];
                    foreach (SlotData slot in slots)
                    {
                        if (slot.bone >= bones.Length)
                            Fail(name, string.Format("{0}, skin {1}: a slot names bone {2}", where, s, slot.bone));
                        foreach (VisualData v in slot.displays ?? new VisualData[0])
                        {
                            if (v.isImage != 0 && v.id >= regions)
                                Fail(name, string.Format("{0}, skin {1}: region {2} is out of range", where, s, v.id));
                            if (v.isImage == 0 && (v.id > 255 || v.id >= data.armatures.Length))
                                Fail(name, string.Format("{0}, skin {1}: nested skeleton {2} is out of range", where, s, v.id));
                        }
                    }
                }
                AnimData[] anims = armature.anims ?? new AnimData[0];
                for (int i = 0; i < anims.Length; i++)
                    CheckAnimation(name, where, AnimName(armature, i), anims[i], bones.Length);
            }
            CheckNesting(name, data.armatures);
        }

        // Creating a skeleton creates the ones its slots show, so a skeleton that shows itself,
        // directly or through others, would be created without end. Every skin counts: a root
        // may be created with any of them and a nested skeleton may change its skin.
        static void CheckNesting(string library, ArmatureData[] armatures)
        {
            // 0 not visited, 1 on the current path, 2 done.
            byte[] state = new byte[armatures.Length];
            List<int> path = new List<int>();
            for (int a = 0; a < armatures.Length; a++)
                if (state[a] == 0)
                    VisitNesting(library, armatures, a, state, path);
        }

        static void VisitNesting(string library, ArmatureData[] armatures, int a, byte[] state, List<int> path)
        {
            state[a] = 1;
            path.Add(a);
            foreach (SkinData skin in armatures[a].skins)
                foreach (SlotData slot in skin.slots ?? new SlotData[0])
                    foreach (VisualData v in slot.displays ?? new VisualData[0])
                    {
                        if (v.isImage != 0)
                            continue;
                        if (state[v.id] == 1)
                        {
                            List<int> cycle = path.GetRange(path.IndexOf(v.id), path.Count - path.IndexOf(v.id));
                            cycle.Add(v.id);
                            Fail(library, string.Format("skeleton {0} shows itself through nested skeletons ({1})",
                                                        v.id, string.Join(" > ", cycle.ConvertAll(i => i.ToString()).ToArray())));
                        }
                        if (state[v.id] == 0)
                            VisitNesting(library, armatures, v.id, state, path);
                    }
            path.RemoveAt(path.Count - 1);
            state[a] = 2;
        }

        static void CheckAnimation(string library, string where, string anim, AnimData data, int boneCount)
        {
            string what = string.Format("{0}, animation \"{1}\"", where, anim);
            if (data.duration <= 0)
                Fail(library, what + " has no length");
            foreach (TimeData td in data.timelines ?? new TimeData[0])
            {
                if (td.bone >= boneCount)
                    Fail(library, string.Format("{0}: a timeline names bone {1}", what, td.bone));
                if (!(td.scale != 0) || float.IsInfinity(td.scale))
                    Fail(library, string.Format("{0}: the timeline of bone {1} has scale 0", what, td.bone));
                FrameData[] frames = td.frames;
                if (frames == null || frames.Length == 0)
                    Fail(library, string.Format("{0}: the timeline of bone {1} has no frames", what, td.bone));
                for (int f = 0; f < frames.Length; f++)
                {
                    if (frames.Length > 1 && frames[f].duration <= 0)
                        Fail(library, string.Format("{0}: frame {1} of bone {2} has no length", what, f, td.bone));
                    if (f > 0 && frames[f].position < frames[f - 1].position)
                        Fail(library, string.Format("{0}: the frames of bone {1} are not sorted", what, td.bone));
                    if (frames[f].zOrder > 255)
                        Fail(library, string.Format("{0}: frame {1} of bone {2} has draw order above 255", what, f, td.bone));
                }
            }
            AnimFrameData[] events = data.frameEvents ?? new AnimFrameData[0];
            for (int e = 1; e < events.Length; e++)
                if (events[e].position < events[e - 1].position)
                    Fail(library, what + ": the events are not sorted");
        }

        static string AnimName(ArmatureData armature, int index)
        {
            if (armature.animIds != null)
                foreach (var entry in armature.animIds)
                    if (entry.Value == index)
                        return entry.Key;
            return index.ToString();
        }

        static void Fail(string library, string what)
        {
            throw new ArgumentException(string.Format("The skeleton library \"{0}\" is refused: {1}.", library, what));
        }
    }
}
