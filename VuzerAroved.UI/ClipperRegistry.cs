using System;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // The clippers that clip once a frame, between the layout and the graphic stages.
    public class ClipperRegistry
    {
        static ClipperRegistry s_Instance;

        readonly IndexedSet<IClipper> m_Clippers = new IndexedSet<IClipper>();

        protected ClipperRegistry()
        {
        }

        public static ClipperRegistry instance
        {
            get
            {
                if (s_Instance == null)
                    s_Instance = new ClipperRegistry();
                return s_Instance;
            }
        }

        // One clipper that throws is logged and the others still clip: letting the exception
        // out would end the whole rebuild pass, so no graphic would rebuild while it throws.
        public void Cull()
        {
            for (int i = 0; i < m_Clippers.Count; i++)
            {
                IClipper clipper = m_Clippers[i];
                try
                {
                    clipper.PerformClipping();
                }
                catch (Exception e)
                {
                    Component component = clipper as Component;
                    if (component != null)
                        Debug.LogException(e, component);
                    else
                        Debug.LogException(e);
                }
            }
        }

        public static void Register(IClipper c)
        {
            if (c == null)
                return;
            instance.m_Clippers.AddUnique(c);
        }

        public static void Unregister(IClipper c)
        {
            if (c == null)
                return;
            instance.m_Clippers.Remove(c);
        }
    }
}
