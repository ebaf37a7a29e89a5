using System.Collections.Generic;
using System.Text;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Reads the framework's built data back through the framework's own readers when the first
    // scene starts, and logs one line of what it found: the layer table, each screen prefab
    // (found by its reference's GUID in the reference dictionary) with its layer and cameras,
    // the resolution variants and the quality levels with their tester.
    public class FrameworkDataProbe : RezuZarozuzer
    {
        public List<RData> screens = new List<RData>();
        public List<RData> levels = new List<RData>();
        public RData qualityManager;

        void Start()
        {
            StringBuilder line = new StringBuilder("FrameworkDataProbe: layers");
            LayerSettings layers = NimbaltPath.LoadResource<LayerSettings>(NimbaltPath.LayerSettingsPath);
            if (layers != null)
            {
                foreach (LayerInfos row in layers.m_Layers)
                    line.Append(' ').Append(row.m_Name).Append('=').Append(row.LayerId);
            }
            line.Append("; screens");
            foreach (RData reference in screens)
            {
                RData byGuid = new RData(reference.GUID);
                GameObject prefab = Data.GetResources(byGuid) as GameObject;
                UIScreen screen = prefab != null ? prefab.GetComponent<UIScreen>() : null;
                line.Append(' ').Append(byGuid.name);
                if (screen == null)
                {
                    line.Append("(missing)");
                    continue;
                }
                line.Append('(').Append(screen.GetType().Name).Append(" layer ").Append(screen.m_Layer.m_LayerId)
                    .Append(", ").Append(screen.m_Cameras.Count).Append(" cameras)");
            }
            line.Append("; levels");
            foreach (RData reference in levels)
                line.Append(' ').Append(new RData(reference.GUID).name);
            ResolutionNimbaltConfig resolutions = ResolutionNimbaltConfig.Instance;
            line.Append("; resolutions");
            if (resolutions != null)
            {
                foreach (ResolutionData data in resolutions.m_ResolutionData)
                    line.Append(' ').Append(data.Name).Append('[').Append(data.MinHeight).Append('-').Append(data.MaxHeight).Append(']');
            }
            line.Append("; quality");
            GameObject managerPrefab = qualityManager != null ? Data.GetResources(new RData(qualityManager.GUID)) as GameObject : null;
            QualityManager manager = managerPrefab != null ? managerPrefab.GetComponent<QualityManager>() : null;
            if (manager != null)
            {
                foreach (TolvarEngine.QualitySettings level in manager.qualityLevels)
                    line.Append(' ').Append(level != null ? level.engineQualityName : "null");
                GameObject tester = Data.GetResources(new RData(manager.calibrationTesterRData.GUID)) as GameObject;
                line.Append(", tester ").Append(tester != null && tester.GetComponent<QualityTesterProbe>() is IQualityTester ? tester.name : "missing");
            }
            VuzerAroved.Debug.Log(line.ToString());
        }
    }
}
