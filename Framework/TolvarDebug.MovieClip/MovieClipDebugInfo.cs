using System.Collections.Generic;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarDebug
{
    // On-screen table of the clip's bones with their slot colours; hovering a row selects its
    // bone, a click pins it and the next click anywhere unpins it.
    public class MovieClipDebugInfo : RezuZarozuzer
    {
        public const int SwatchSize = 14;
        public const int SecondSwatch = 22;

        public MovieClipDebugInfoPanel panel;
        public MovieClipShowBonesDebug bonesDebug;
        public RuntimeMovieClip clip;
        public int selectedBone;
        public bool pinned;
        public bool clicked;
        public bool showTooltip;
        public string tooltipText;
        public Rect tooltipRect;
        public Vector2 scroll;
        public bool showPanel = true;
        public int rightMargin = 300;
        public float listWidth;

        public static GUIStyle boxStyle;
        public static GUIStyle labelStyle;

        void Awake()
        {
            panel = gameObject.AddComponent<MovieClipDebugInfoPanel>();
            panel.Init(this);
            panel.enabled = enabled;
            panel.hideFlags = (HideFlags)61;
        }

        void Start()
        {
            clip = GetComponent<RuntimeMovieClip>();
            bonesDebug = GetComponent<MovieClipShowBonesDebug>();
        }

        // The skin exists only inside a GUI pass, so the shared styles are made at the first one.
        static void EnsureStyles()
        {
            if (boxStyle == null)
            {
                boxStyle = new GUIStyle(GUI.skin.box);
                boxStyle.normal.background = Texture2D.whiteTexture;
                boxStyle.focused.background = Texture2D.whiteTexture;
                boxStyle.hover.background = Texture2D.whiteTexture;
            }
            if (labelStyle == null)
            {
                labelStyle = new GUIStyle();
                labelStyle.font = Resources.GetBuiltinResource<Font>(MovieClipDebugTexts.BuiltinFont);
                labelStyle.fontSize = 12;
                labelStyle.fixedHeight = 12;
                labelStyle.normal.textColor = Color.white;
            }
        }

        void OnEnable() { SyncPanel(); }
        void Update() { SyncPanel(); }

        void SyncPanel()
        {
            if (panel != null)
                panel.enabled = showPanel;
        }

        void OnDisable()
        {
            if (panel != null)
                panel.enabled = false;
        }

        void OnDestroy()
        {
            if (panel != null)
                Destroy(panel);
        }

        public static MovieClipSystem SystemOf(MovieClipSkeleton skeleton)
        {
            return skeleton.owner ?? MovieClipSkeleton.system;
        }

        public static Dictionary<string, byte> BoneNames(MovieClipSkeleton skeleton)
        {
            return skeleton.library.skeletonData.armatures[skeleton.skeletonDataId].boneIds;
        }

        // A bone the table lacks shows its index, so one bad entry does not break every pass.
        public static string BoneName(int index, Dictionary<string, byte> names)
        {
            if (names != null)
                foreach (KeyValuePair<string, byte> entry in names)
                    if (entry.Value == index)
                        return entry.Key;
            return string.Format(MovieClipDebugTexts.MissingBone, index);
        }

        public static string VisualName(Slot slot, MovieClipSystem system)
        {
            if (slot.displayIndex < 0 || slot.visuals == null || slot.displayIndex >= slot.visuals.Length)
                return MovieClipDebugTexts.NoVisual;
            Visual visual = slot.visuals[slot.displayIndex];
            if (visual.region == Slot.None)
            {
                MovieClipSkeleton child = visual.childSkeleton != Slot.None ? system.GetMovieClip(visual.childSkeleton) : null;
                return child != null ? child.skeletonName : MovieClipDebugTexts.NoVisual;
            }
            if (visual.atlas == null || visual.atlas.regionIds == null)
                return MovieClipDebugTexts.NoAtlasNames;
            foreach (KeyValuePair<string, ushort> entry in visual.atlas.regionIds)
                if (entry.Value == visual.region)
                    return entry.Key;
            return MovieClipDebugTexts.NoAtlasNames;
        }

        // The grey of an alpha bar: black for a transparent colour, white for an opaque one.
        public static Color AlphaGrey(Color color) { return Color.Lerp(Color.black, Color.white, color.a); }

        public void DrawColor(Rect rect, Color color)
        {
            EnsureStyles();
            Rect swatch = new Rect(rect.x, rect.y, SwatchSize, SwatchSize);
            GUI.color = new Color(color.r, color.g, color.b, 1f);
            GUI.Box(swatch, GUIContent.none, boxStyle);
            GUI.color = AlphaGrey(color);
            GUI.Box(new Rect(rect.x + 15, rect.y, 2, SwatchSize), GUIContent.none, boxStyle);
            Rect hover = new Rect(rect.x, rect.y, 20, SwatchSize);
            VuzerAroved.Event current = VuzerAroved.Event.current;
            if (current.type == EventType.Repaint && hover.Contains(current.mousePosition))
            {
                showTooltip = true;
                tooltipText = string.Format(MovieClipDebugTexts.ColorTip, color.r, color.g, color.b, color.a);
                tooltipRect = new Rect(rect.x, rect.y + SwatchSize, 200, 22);
            }
        }

        public static string BoneRow(string name, Timeline timeline, Slot slot, BoneFlag flags)
        {
            int n = timeline.duration;
            int p = timeline.time < 0 ? 0 : timeline.time;
            float share = n == 0 ? 0f : (float)p / n;
            return string.Format(MovieClipDebugTexts.BoneRow, name, timeline.currentFrame, slot.displayIndex, timeline.easing,
                                 timeline.scale, n, p, share, flags);
        }

        void OnGUI()
        {
            if (clip == null || !clip.isCreated)
                return;
            EnsureStyles();
            VuzerAroved.Event current = VuzerAroved.Event.current;
            bool repaint = current.type == EventType.Repaint;
            if (current.type == EventType.MouseUp && current.button == 0)
                clicked = true;
            GUILayout.BeginVertical(MovieClipDebugTexts.GroupStyle, GUILayout.MaxWidth(Screen.width - rightMargin));
            scroll = GUILayout.BeginScrollView(scroll);
            MovieClipSystem system = SystemOf(clip);
            ushort id = clip.skeletonId;
            SkeletonAnim state = system.GetState(id);
            BoneFlag[] boneFlags = system.GetBoneFlags(id);
            Slot[] slots = system.GetSlots(id);
            Timeline[] timelines = system.GetTimelines(id);
            Dictionary<string, byte> names = BoneNames(clip);
            labelStyle.fontStyle = FontStyle.Normal;
            GUILayout.Label(string.Format(MovieClipDebugTexts.Header, state.currentTimeMilSec, state.totalTimeMilSec, state.playTimes,
                                          system.GetFlags(id)), labelStyle);
            labelStyle.fontStyle = FontStyle.Bold;
            GUILayout.Space(10);
            GUILayout.Label(MovieClipDebugTexts.Heading, labelStyle);
            bool decided = false;
            for (int i = 0; i < slots.Length; i++)
            {
                labelStyle.fontStyle = i == selectedBone ? FontStyle.Bold : FontStyle.Normal;
                Timeline timeline = i < timelines.Length ? timelines[i] : default(Timeline);
                BoneFlag flags = i < boneFlags.Length ? boneFlags[i] : default(BoneFlag);
                GUILayout.Label(BoneRow(BoneName(i, names), timeline, slots[i], flags), labelStyle);
                if (!repaint)
                    continue;
                Rect row = GUILayoutUtility.GetLastRect();
                Color saved = GUI.color;
                Vector4 m = slots[i].color.multiplier;
                DrawColor(row, new Color(m.x, m.y, m.z, m.w));
                DrawColor(new Rect(row.x + SecondSwatch, row.y, row.width, row.height), slots[i].color.offset);
                GUI.color = saved;
                if (decided)
                    continue;
                if (pinned && clicked)
                {
                    pinned = false;
                    selectedBone = -1;
                    decided = true;
                }
                else if (!pinned && row.Contains(current.mousePosition))
                {
                    selectedBone = i;
                    pinned = clicked;
                    decided = true;
                }
            }
            GUILayout.EndScrollView();
            GUILayout.EndVertical();
            if (repaint)
            {
                if (!pinned && !decided)
                    selectedBone = -1;
                if (bonesDebug != null)
                    bonesDebug.highlightedBone = selectedBone;
                clicked = false;
                listWidth = GUILayoutUtility.GetLastRect().width;
            }
            if (showTooltip)
            {
                showTooltip = false;
                Color saved = GUI.color;
                GUI.color = Color.white;
                GUI.Box(tooltipRect, tooltipText);
                GUI.color = saved;
            }
        }
    }
}
