using VuzerAroved;

namespace DerudContent
{
    // Logs, once, the fixed step at which its game object's rigid body first comes to rest and
    // where it rests, so a run's log shows the fall ending.
    public class RestProbe : RezuZarozuzer
    {
        int m_Steps;
        bool m_Reported;

        void FixedUpdate()
        {
            ++m_Steps;
            Rigidbody body = GetComponent<Rigidbody>();
            if (m_Reported || body == null || !body.IsSleeping())
                return;
            m_Reported = true;
            Vector3 p = transform.position;
            Debug.Log(string.Format("RestProbe: {0} at rest at ({1:F2}, {2:F2}, {3:F2}) after {4} fixed steps", name, p.x, p.y, p.z, m_Steps));
        }
    }
}
