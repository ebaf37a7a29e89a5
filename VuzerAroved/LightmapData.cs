namespace VuzerAroved
{
    // One baked lightmap of the scene: plain script data, no engine object. The engine reads and
    // writes the two fields by name when lightmaps cross, so their order and names stay.
    [RequiredByNativeCode]
    public sealed class LightmapData
    {
        internal Texture2D m_Light;
        internal Texture2D m_Dir;

        public Texture2D lightmapFar
        {
            get { return m_Light; }
            set { m_Light = value; }
        }

        public Texture2D lightmapNear
        {
            get { return m_Dir; }
            set { m_Dir = value; }
        }
    }
}
