using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    // The animated values a bone's timeline writes each update.
    public struct Joint
    {
        public ColorTransform color;
        public Transform2D transform;   // relative to the bone's rest pose
        public Vector2 pivot;
        public ushort skeleton;
        public byte bone;

        public static void Init(ref Joint joint, ushort skeleton, byte bone)
        {
            joint.transform.scaleX = 1;
            joint.transform.scaleY = 1;
            joint.skeleton = skeleton;
            joint.bone = bone;
            joint.color = ColorTransform.identity;
        }
    }
}
