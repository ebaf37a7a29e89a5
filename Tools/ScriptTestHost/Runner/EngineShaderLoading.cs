using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Shaders a rendering suite builds from its own sources with the shader build tool. Main
    // thread, after StartGraphics.
    public static partial class Engine
    {
        // Builds every shader the folder's shaders.json describes (the folder named relative to
        // the suite's own folder, e.g. "Shaders", or by an absolute path); "" on success, else
        // the tool's message.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LoadShaders(string folder);

        // A shader LoadShaders built, by its declared name; null when none has it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader LoadedShader(string name);

        // Drops the pass the last Material.SetPass set, as at start-up.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ForgetCurrentPass();
    }
}
