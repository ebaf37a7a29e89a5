using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarDebug
{
    // The slot of the bone selected in the owner's table, drawn to the right of the table.
    public class MovieClipDebugInfoPanel : RezuZarozuzer
    {
        public MovieClipDebugInfo info;

        public void Init(MovieClipDebugInfo owner) { info = owner; }

        void OnGUI()
        {
            if (!enabled || info == null || info.selectedBone < 0 || info.clip == null || !info.clip.isCreated)
                return;
            Slot[] slots = MovieClipDebugInfo.SystemOf(info.clip).GetSlots(info.clip.skeletonId);
            if (info.selectedBone >= slots.Length || MovieClipDebugInfo.labelStyle == null)
                return;
            GUI.matrix = Matrix4x4.TRS(new Vector3(info.listWidth, 0, 0), Quaternion.identity, Vector3.one);
            GUILayout.BeginVertical(MovieClipDebugTexts.GroupStyle);
            Draw(slots[info.selectedBone]);
            GUILayout.EndVertical();
            GUI.matrix = Matrix4x4.identity;
        }

        public void Draw(Slot slot)
        {
            MovieClipSystem system = MovieClipDebugInfo.SystemOf(info.clip);
            MovieClipDebugInfo.labelStyle.fontStyle = FontStyle.Normal;
            Label(MovieClipDebugTexts.BoneLine, MovieClipDebugInfo.BoneName(info.selectedBone, MovieClipDebugInfo.BoneNames(info.clip)));
            Label(MovieClipDebugTexts.VisualLine, MovieClipDebugInfo.VisualName(slot, system));
            Separator();
            Label(MovieClipDebugTexts.BlendLine, slot.shaderVariant);
            Label(MovieClipDebugTexts.VertexLine, slot.vertexCount);
            Separator();
            Transform2D t;
            Matrix3x2.ToTransform(slot.matrix, out t, true, true);
            Label(MovieClipDebugTexts.PairLine, "position", t.x, t.y);
            Label(MovieClipDebugTexts.PairLine, "skew", t.skewX, t.skewY);
            Label(MovieClipDebugTexts.PairLine, "scale", t.scaleX, t.scaleY);
            Label(MovieClipDebugTexts.MatrixLine, "matrix", slot.matrix.a, slot.matrix.c, slot.matrix.tx);
            Label(MovieClipDebugTexts.MatrixLine, "", slot.matrix.b, slot.matrix.d, slot.matrix.ty);
            Label(MovieClipDebugTexts.PairLine, "pivot", slot.pivot.x, slot.pivot.y);
            Separator();
            Label(MovieClipDebugTexts.SizeLine, slot.pixelWidth, slot.pixelHeight);
        }

        public void Label(string format, params object[] values)
        {
            GUILayout.Label(string.Format(format, values), MovieClipDebugInfo.labelStyle);
        }

        public void Separator() { GUILayout.Space(5); }
    }
}
