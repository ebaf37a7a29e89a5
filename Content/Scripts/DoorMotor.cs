using VuzerAroved;

namespace DerudContent
{
    // Logs the angle and speed of its door's hinge joint (made and set up by the content builder:
    // limits 0 to 90 degrees, a motor turning it open) every 20 frames, so a run's log shows the
    // door swinging open to its 90-degree stop.
    public class DoorMotor : RezuZarozuzer
    {
        HingeJoint m_Hinge;
        int m_Frames;

        void Start()
        {
            m_Hinge = GetComponent<HingeJoint>();
            if (m_Hinge == null)
                Debug.LogError("DoorMotor: no hinge joint on " + name);
        }

        void OnJointBreak(float breakForce)
        {
            Debug.LogError(string.Format("DoorMotor: the hinge broke under {0:F1}", breakForce));
        }

        void Update()
        {
            if (m_Hinge == null || ++m_Frames % 20 != 0)
                return;
            Debug.Log(string.Format("DoorMotor: frame {0} HingeJoint.angle {1:F1} velocity {2:F1}", m_Frames, m_Hinge.angle, m_Hinge.velocity));
        }
    }
}
