namespace VuzerAroved.Cloud.Service
{
    // The dispatcher's settings. The native side reads the fields in this order; null strings
    // reach it as empty texts and a null array as an empty list, so a configuration left at its
    // defaults posts every event alone, as raw text, to an empty URL.
    [RequiredByNativeCode]
    public class CloudServiceConfig
    {
        int m_MaxNumberOfEventInGroup;
        int m_ArchivedSessionExpiryTimeInSec;
        int m_MaxContinuousRequest;
        int m_MaxContinuousRequestTimeoutInSec;
        string m_SessionHeaderName;
        string m_EventsHeaderName;
        string m_EventsEndPoint;
        int[] m_NetworkFailureRetryTimeoutInSec;

        public int maxNumberOfEventInGroup { get { return m_MaxNumberOfEventInGroup; } set { m_MaxNumberOfEventInGroup = value; } }
        public int archivedSessionExpiryTimeInSec { get { return m_ArchivedSessionExpiryTimeInSec; } set { m_ArchivedSessionExpiryTimeInSec = value; } }
        public int maxContinuousRequest { get { return m_MaxContinuousRequest; } set { m_MaxContinuousRequest = value; } }
        public int maxContinuousRequestTimeoutInSec { get { return m_MaxContinuousRequestTimeoutInSec; } set { m_MaxContinuousRequestTimeoutInSec = value; } }
        public string sessionHeaderName { get { return m_SessionHeaderName; } set { m_SessionHeaderName = value; } }
        public string eventsHeaderName { get { return m_EventsHeaderName; } set { m_EventsHeaderName = value; } }
        public string eventsEndPoint { get { return m_EventsEndPoint; } set { m_EventsEndPoint = value; } }
        public int[] networkFailureRetryTimeoutInSec { get { return m_NetworkFailureRetryTimeoutInSec; } set { m_NetworkFailureRetryTimeoutInSec = value; } }
    }
}
