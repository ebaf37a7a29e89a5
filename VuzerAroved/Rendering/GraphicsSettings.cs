using System.Runtime.CompilerServices;

namespace VuzerAroved.Rendering
{
    // The built-in shader slots of the global graphics settings: each slot's mode and custom
    // shader. A type outside BuiltinShaderType reads and writes the deferred-shading slot.
    // Main thread.
    public sealed class GraphicsSettings : Object
    {
        GraphicsSettings()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetShaderMode(BuiltinShaderType type, BuiltinShaderMode mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern BuiltinShaderMode GetShaderMode(BuiltinShaderType type);

        // A null or destroyed shader clears the slot's custom shader.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetCustomShader(BuiltinShaderType type, Shader shader);

        // Null when the slot has no custom shader, or it no longer exists.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader GetCustomShader(BuiltinShaderType type);
    }
}
