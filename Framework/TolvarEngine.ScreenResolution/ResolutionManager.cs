using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    // Chooses, once per run, the resolution variant for the screen and the scale by which
    // sprites cut from it are drawn so that every variant shows at the same size. The caches
    // are fixed for the run: a later change of screen size changes nothing. Main thread only.
    public static class ResolutionManager
    {
        // Names the folder under which the app's authoring tools keep their resolution files;
        // no run-time code reads it.
        static readonly NimbaltPath s_ConfigPath = NimbaltPath.WellKnownPaths[9].Create(ResolutionTexts.ConfigFolderPart);
        static ResolutionData s_BestResolution;
        static ResolutionData s_MainResolutionReference;
        static float? s_RefRatio;

        public static NimbaltPath ConfigPath { get { return s_ConfigPath; } }

        public static ResolutionData BestResolution
        {
            get { return s_BestResolution ?? (s_BestResolution = FindBestCurrentResolution(ResolutionNimbaltConfig.Instance)); }
        }

        public static int BestResolutionIndex
        {
            get { return BestResolution.Index; }
        }

        // A cached null is searched again next time.
        public static ResolutionData MainResolutionReference
        {
            get
            {
                if (s_MainResolutionReference == null)
                    s_MainResolutionReference = ResolutionNimbaltConfig.GetResolutionData(0);
                return s_MainResolutionReference;
            }
        }

        public static ResolutionData FindBestCurrentResolution(ResolutionNimbaltConfig config)
        {
            if (config == null)
                throw new InvalidOperationException(string.Format(ResolutionTexts.ConfigMissing, typeof(ResolutionManager).Name, NimbaltPath.ResolutionConfigPath.FileName()));
            int height = Screen.height;
            ResolutionData chosen = null;
            List<ResolutionData> list = config.m_ResolutionData ?? new List<ResolutionData>();
            foreach (ResolutionData data in list)
            {
                if (data != null && data.Serves(height))
                {
                    chosen = data;
                    break;
                }
            }
            if (chosen == null)
            {
                // An emptied list still gives an entry: the default one validation would add.
                chosen = list.Count > 0 && list[0] != null ? list[0] : new ResolutionData();
                VuzerAroved.Debug.LogWarning(string.Format(ResolutionTexts.NoMatch, typeof(ResolutionManager).Name, height));
            }
            VuzerAroved.Debug.Log(string.Format(ResolutionTexts.Chosen, typeof(ResolutionManager).Name, chosen, height, Screen.orientation));
            return chosen;
        }

        public static float CurrentResolutionRefRatio
        {
            get
            {
                if (Application.isEditor)
                {
                    if (!Application.isPlaying || !ResolutionNimbaltConfig.Instance.IsDataValid())
                        return 1f;
                }
                if (s_RefRatio.HasValue)
                    return s_RefRatio.Value;
                if (!ResolutionNimbaltConfig.Instance.IsDataValid())
                {
                    s_RefRatio = 1f;
                    return 1f;
                }
                s_RefRatio = ComputeRatio();
                return s_RefRatio.Value;
            }
        }

        // The default entry (Index -1) or a list without a main entry has no ratio to give:
        // 1.0 draws every variant at its own pixel size, which is what a single variant means.
        static float ComputeRatio()
        {
            ResolutionData current = ResolutionNimbaltConfig.CurrentResolutionData;
            ResolutionData main = MainResolutionReference;
            if (current == null || current.Index < 0 || main == null)
            {
                VuzerAroved.Debug.LogWarning(string.Format(ResolutionTexts.NoUsableRatio, typeof(ResolutionManager).Name, current));
                return 1f;
            }
            return (float)current.Reference / (float)main.Reference;
        }

        // Forgets the run's choice and the loaded configuration (tests only).
        internal static void Forget()
        {
            s_BestResolution = null;
            s_MainResolutionReference = null;
            s_RefRatio = null;
            ResolutionNimbaltConfig.Forget();
        }
    }
}
