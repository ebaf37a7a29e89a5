using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // The kit's configuration, loaded once from the resources at NimbaltPath.MultiSpriteConfigPath.
    public partial class MultiSprite
    {
        // Found by name when the configuration names no shader.
        public const string DefaultShaderName = "MultiSprite/Default";

        static MultiSpriteConfig s_Config;

        public static MultiSpriteConfig GetConfig()
        {
            if (s_Config != null)
                return s_Config;
            s_Config = NimbaltPath.LoadResource<MultiSpriteConfig>(NimbaltPath.MultiSpriteConfigPath);
            if (s_Config == null)
                Debug.LogError(string.Format(MultiSpriteTexts.ConfigMissing, NimbaltPath.MultiSpriteConfigPath.ProjectRelative()));
            return s_Config;
        }

        public static bool UseMultiSpriteResolution()
        {
            MultiSpriteConfig config = GetConfig();
            return config != null && config.useMultiSpriteResolution && ResolutionNimbaltConfig.Instance != null;
        }

        public static Shader GetDefaultShader()
        {
            MultiSpriteConfig config = GetConfig();
            Shader shader = config == null ? null : config.defaultShader;
            return shader != null ? shader : Shader.Find(DefaultShaderName);
        }

        // Pixels per world unit; without a configuration, the configuration's default.
        public static float GetScale()
        {
            MultiSpriteConfig config = GetConfig();
            return config == null ? 100f : config.scale;
        }

        // The resolution switch's scale for objects laid out at the first entry's size: f / c
        // of the two reference values, 1 when either is 0 or they agree.
        public static float ResolutionScale()
        {
            if (!UseMultiSpriteResolution() || ResolutionNimbaltConfig.ResolutionData.Count == 0)
                return 1f;
            ResolutionData current = ResolutionNimbaltConfig.CurrentResolutionData;
            float f = ResolutionNimbaltConfig.ResolutionData[0].Reference;
            float c = current == null ? 0f : current.Reference;
            return c != 0f && f != 0f && f != c ? f / c : 1f;
        }

        // Tests only: forgets the loaded configuration.
        internal static void ForgetConfig()
        {
            s_Config = null;
        }
    }
}
