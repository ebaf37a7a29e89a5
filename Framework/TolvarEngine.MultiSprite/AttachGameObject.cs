using System;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // A scene object that follows an attach point (position, rotation, scale) whenever its
    // parent draws. It adds nothing to the mesh and always reports dirty, so its parent redraws
    // every frame. Carries no attachments.
    public class AttachGameObject : AbstractMultiSpriteAttachable
    {
        static DefaultLogWrapper s_Logger;

        Transform m_Transform;
        float m_Depth;
        Vector3 m_BaseScale;
        Vector3 m_Position;
        Quaternion m_Rotation;
        Vector3 m_Scale;
        readonly bool m_IsDirty;

        public AttachGameObject(Transform transform, float depth)
        {
            if (s_Logger == null)
                s_Logger = Debug.GetInternalLogger(typeof(AttachGameObject));
            m_Transform = transform;
            m_Depth = depth;
            float resolution = MultiSprite.ResolutionScale();
            if (resolution != 1f)
            {
                // Objects are authored at the first entry's size: scaled by c / f.
                transform.localScale = transform.localScale * (1f / resolution);
                m_Depth *= 1f / resolution;
            }
            float scale = MultiSprite.GetScale();
            Vector3 local = transform.localScale;
            m_BaseScale = new Vector3(local.x * scale, local.y * scale, local.z);
            m_IsDirty = true;
        }

        public Transform Transform { get { return m_Transform; } }
        public float Depth { get { return m_Depth; } }

        static float Sign(float v) { return v < 0f ? -1f : 1f; }

        public override void Draw(int depth, ref MeshInfo info)
        {
            if (m_Transform == null || attachMatrix == null)
                return;
            float[] m = attachMatrix;
            float scaleX = Sign(m[0]) * (float)Math.Sqrt(m[0] * m[0] + m[1] * m[1]);
            float scaleY = Sign(m[4]) * (float)Math.Sqrt(m[3] * m[3] + m[4] * m[4]);
            float angle = (float)Math.Acos(m[0] / scaleX);
            if (Math.Asin(m[1] / scaleX) < 0)
                angle = -angle;
            m_Rotation = Quaternion.Euler(0f, 0f, angle * 57.29578f);
            m_Position = new Vector3(m[6], m[7], m_Depth);
            m_Scale = new Vector3(m_BaseScale.x * scaleX, m_BaseScale.y * scaleY, m_BaseScale.z);
            m_Transform.localPosition = m_Position;
            m_Transform.localRotation = m_Rotation;
            m_Transform.localScale = m_Scale;
        }

        public override bool ValidateIsDirty() { return m_IsDirty; }

        public override void Destroy()
        {
            m_Transform = null;
        }

        public override AbstractMultiSpriteAttachable GetChildren(string path) { return null; }

        public override bool AttachMultiSprite(string path, AbstractMultiSpriteAttachable child) { return Refuse(path); }

        public override bool DetachMultiSprite(string path) { return Refuse(path); }

        public override bool SetAttachPointColor(string path, Color color) { return Refuse(path); }

        bool Refuse(string path)
        {
            s_Logger.ErrorFormat(MultiSpriteTexts.CannotCarry, "game object", path);
            return false;
        }

        public override void SetFrameColorEffect(Color color) { }

        public override void SetOverrideColorEffect(Color color, bool recursive) { }
    }
}
