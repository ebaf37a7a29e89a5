using VuzerAroved;

namespace DerudContent
{
    // Follows the 2D joints scene step by step and logs what a person watching it would see: where
    // the hinge chain's end and the car are at a few steps, the lifted box passing up through the
    // one-way platform and landing on it, and the pool's boxes coming to float. Fixed steps, so the
    // lines are the same on any machine.
    public class Joints2DDemo : RezuZarozuzer
    {
        public Rigidbody2D chainEnd;
        public HingeJoint2D chainTop;
        public Rigidbody2D car;
        public WheelJoint2D rearWheel;
        public Rigidbody2D liftedBox;
        public float platformTop;
        public float boxHalfHeight = 0.25f;
        public Rigidbody2D[] floaters;
        public float waterSurface;

        // Steps in a row a body must hold still to count as landed or floating.
        const int StillSteps = 10;
        const float StillSpeed = 0.05f;

        int m_Step;
        bool m_Passed;
        bool m_Landed;
        int m_LandedStill;
        bool m_Floating;
        int m_FloatStill;

        void FixedUpdate()
        {
            ++m_Step;
            if (m_Step == 1 || m_Step % 50 == 0)
                LogPoses();
            FollowLiftedBox();
            FollowFloaters();
        }

        void LogPoses()
        {
            Vector2 end = chainEnd.position;
            Debug.Log(string.Format("Joints2DDemo: step {0}: chain end at ({1:F1}, {2:F1}), top hinge at {3:F0} degrees; car at x {4:F1}, rear wheel turning {5:F0} degrees/s",
                                    m_Step, end.x, end.y, chainTop.jointAngle, car.position.x, rearWheel.jointSpeed));
        }

        void FollowLiftedBox()
        {
            float bottom = liftedBox.position.y - boxHalfHeight;
            if (!m_Passed && bottom > platformTop)
            {
                m_Passed = true;
                Debug.Log(string.Format("Joints2DDemo: the lifted box passed up through the one-way platform at step {0}", m_Step));
            }
            if (!m_Passed || m_Landed)
                return;
            bool still = liftedBox.velocity.magnitude < StillSpeed && Mathf.Abs(bottom - platformTop) < 0.05f;
            m_LandedStill = still ? m_LandedStill + 1 : 0;
            if (m_LandedStill < StillSteps)
                return;
            m_Landed = true;
            Debug.Log(string.Format("Joints2DDemo: the lifted box landed on the platform at step {0}, its bottom at y {1:F2}", m_Step, bottom));
        }

        void FollowFloaters()
        {
            if (m_Floating || floaters == null || floaters.Length == 0)
                return;
            foreach (Rigidbody2D box in floaters)
            {
                bool afloat = box.velocity.magnitude < StillSpeed && Mathf.Abs(box.position.y - waterSurface) < 0.5f;
                if (!afloat)
                {
                    m_FloatStill = 0;
                    return;
                }
            }
            if (++m_FloatStill < StillSteps)
                return;
            m_Floating = true;
            string heights = "";
            foreach (Rigidbody2D box in floaters)
                heights += (heights.Length > 0 ? ", " : "") + (box.position.y - waterSurface).ToString("F2");
            Debug.Log(string.Format("Joints2DDemo: {0} boxes floating at step {1}, their centres {2} from the surface", floaters.Length, m_Step, heights));
        }
    }
}
