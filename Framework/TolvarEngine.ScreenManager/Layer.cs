using System;
using System.Collections.Generic;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // A layer handle. Layers are told apart by id only: never compare handle objects.
    [Serializable]
    public class Layer
    {
        public int m_LayerId;

        public Layer() { }

        public Layer(int id) { m_LayerId = id; }

        public override string ToString()
        {
            string text = string.Format(ScreenManagerTexts.LayerFormat, m_LayerId);
            ScreenManager manager = ScreenManager.Instance;
            if (manager != null && manager.m_Layers != null)
            {
                LayerInfos row = manager.FindLayerRow(m_LayerId);
                text += ScreenManagerTexts.LayerNameSeparator + (row != null ? row.m_Name : ScreenManagerTexts.UnknownLayerMarker);
            }
            return string.Format(ScreenManagerTexts.LayerOuterFormat, text);
        }
    }

    // One row of the layer table, bottom layer first.
    [Serializable]
    public class LayerInfos
    {
        public string m_Name = string.Empty;
        public bool m_SingleInput = true;
        public bool m_BlockLowerLayers = true;
        [SerializeField]
        int m_LayerId;

        public LayerInfos() { }

        public LayerInfos(int layerId) { m_LayerId = layerId; }

        public LayerInfos(int layerId, string name, bool singleInput, bool blockLowerLayers)
        {
            m_LayerId = layerId;
            m_Name = name;
            m_SingleInput = singleInput;
            m_BlockLowerLayers = blockLowerLayers;
        }

        public int LayerId { get { return m_LayerId; } }
    }

    // The layer table asset, read once by the screen manager at start-up.
    public class LayerSettings : ScriptableObject
    {
        public List<LayerInfos> m_Layers = new List<LayerInfos>();
    }

    // Names the layer of a member of the app's screen enumeration.
    [AttributeUsage(AttributeTargets.Field)]
    public class EScreenLayerAttribute : Attribute
    {
        public string m_LayerName;

        public EScreenLayerAttribute(string layerName) { m_LayerName = layerName; }
    }

    public static class EScreenLayerUtil
    {
        // Null without the attribute or without a manager.
        public static Layer ToScreenLayer(this Enum value)
        {
            EScreenLayerAttribute attribute = value.GetAttributeExt<EScreenLayerAttribute>();
            if (attribute == null || ScreenManager.Instance == null)
                return null;
            return ScreenManager.Instance.GetLayerByName(attribute.m_LayerName);
        }
    }
}
