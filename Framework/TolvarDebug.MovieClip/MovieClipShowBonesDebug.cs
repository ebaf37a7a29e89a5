using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarDebug
{
    // Scene-view gizmos of the clip's bones: a sphere per bone and a line to its parent; the
    // bone selected in the table is green.
    public class MovieClipShowBonesDebug : RezuZarozuzer
    {
        public const float HighlightedRadius = 0.15f;
        public const float Radius = 0.075f;

        public RuntimeMovieClip clip;
        // One per bone a skeleton can have: a bone's parent index is a byte with 255 for none.
        public Vector3[] positions = new Vector3[256];
        public int highlightedBone = -1;

        void Start()
        {
            clip = GetComponent<RuntimeMovieClip>();
            MovieClipDebugInfo info = GetComponent<MovieClipDebugInfo>();
            if (info != null)
                info.bonesDebug = this;
        }

        public void OnDrawGizmos()
        {
            if (!Application.isPlaying || !enabled || clip == null || !clip.isCreated)
                return;
            // The clip's own system, as the table reads it: a preview or test system holds
            // skeletons under ids the published instance gives to others.
            Bone[] bones = MovieClipDebugInfo.SystemOf(clip).GetBones(clip.skeletonId);
            int count = System.Math.Min(bones.Length, positions.Length);
            for (int i = 0; i < count; i++)
            {
                bool highlighted = i == highlightedBone;
                Gizmos.color = highlighted ? Color.green : Color.red;
                Vector3 local = new Vector3(bones[i].global.x / 100f, -bones[i].global.y / 100f, 0);
                positions[i] = transform.TransformPoint(local);
                Gizmos.DrawSphere(positions[i], highlighted ? HighlightedRadius : Radius);
            }
            for (int k = 0; k < count; k++)
            {
                byte parent = bones[k].parent;
                if (parent == 255 || parent >= count)
                    continue;
                Gizmos.color = k == highlightedBone ? Color.green : Color.blue;
                Gizmos.DrawLine(positions[k], positions[parent]);
            }
        }
    }
}
