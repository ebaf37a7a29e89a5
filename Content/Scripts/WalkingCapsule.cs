using VuzerAroved;

namespace DerudContent
{
    // Walks its character controller along +x with SimpleMove (gravity included) and logs the
    // controller's collisionFlags and height every 20 frames and whenever they change, so a run's
    // log shows the capsule on the floor, at the foot of the ramp and climbing it.
    public class WalkingCapsule : RezuZarozuzer
    {
        public float speed = 3;

        CharacterController m_Controller;
        int m_Frames;
        CollisionFlags m_LastFlags = (CollisionFlags)(-1);

        void Start()
        {
            m_Controller = GetComponent<CharacterController>();
        }

        void Update()
        {
            if (m_Controller == null)
                return;
            m_Controller.SimpleMove(new Vector3(speed, 0, 0));
            ++m_Frames;
            CollisionFlags flags = m_Controller.collisionFlags;
            if (flags == m_LastFlags && m_Frames % 20 != 0)
                return;
            m_LastFlags = flags;
            Vector3 p = transform.position;
            Debug.Log(string.Format("WalkingCapsule: frame {0} collisionFlags {1} at ({2:F2}, {3:F2}) grounded {4}", m_Frames, flags, p.x, p.y,
                                    m_Controller.isGrounded));
        }
    }
}
