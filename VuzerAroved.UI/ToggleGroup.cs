using System;
using System.Collections.Generic;
using System.Linq;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // Keeps at most one of its toggles on, and exactly one unless switching off is allowed.
    [AddComponentMenu("UI/Toggle Group", 32)]
    [DisallowMultipleComponent]
    public class ToggleGroup : UIBehaviour
    {
        [SerializeField] bool m_AllowSwitchOff;

        readonly List<Toggle> m_Toggles = new List<Toggle>();

        protected ToggleGroup()
        {
        }

        public bool allowSwitchOff
        {
            get { return m_AllowSwitchOff; }
            set { m_AllowSwitchOff = value; }
        }

        void ValidateToggleIsInGroup(Toggle toggle)
        {
            if (toggle == null || !m_Toggles.Contains(toggle))
                throw new ArgumentException(string.Format("Toggle {0} is not part of ToggleGroup {1}", toggle, this));
        }

        public void NotifyToggleOn(Toggle toggle)
        {
            ValidateToggleIsInGroup(toggle);
            for (int i = 0; i < m_Toggles.Count; i++)
            {
                if (m_Toggles[i] == toggle)
                    continue;
                m_Toggles[i].isOn = false;
            }
        }

        public void UnregisterToggle(Toggle toggle)
        {
            if (m_Toggles.Contains(toggle))
                m_Toggles.Remove(toggle);
        }

        public void RegisterToggle(Toggle toggle)
        {
            if (!m_Toggles.Contains(toggle))
                m_Toggles.Add(toggle);
        }

        public bool AnyTogglesOn()
        {
            return m_Toggles.Find(x => x.isOn) != null;
        }

        public IEnumerable<Toggle> ActiveToggles()
        {
            return m_Toggles.Where(x => x.isOn);
        }

        public void SetAllTogglesOff()
        {
            bool oldAllowSwitchOff = m_AllowSwitchOff;
            m_AllowSwitchOff = true;
            for (int i = 0; i < m_Toggles.Count; i++)
                m_Toggles[i].isOn = false;
            m_AllowSwitchOff = oldAllowSwitchOff;
        }
    }
}
