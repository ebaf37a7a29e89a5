namespace VuzerAroved
{
    // One camera of WebCamTexture.devices: its name, unique within the list, and whether it faces
    // the user. The native side writes both fields (in this order) into the array it returns.
    [UsedByNativeCode]
    public struct WebCamDevice
    {
        internal string m_Name;
        internal int m_Flags;

        public string name
        {
            get { return m_Name; }
        }

        public bool isFrontFacing
        {
            get { return (m_Flags & 1) != 0; }
        }
    }
}
