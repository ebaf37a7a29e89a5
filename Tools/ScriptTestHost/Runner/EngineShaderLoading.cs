using System.Collections.Generic;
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

        static readonly Dictionary<string, Shader> s_PlaceholderShaders = new Dictionary<string, Shader>();

        // A shader of the name with one pass that draws nothing, made from text and kept for the
        // process: for suites that need shaders found by name but never look at what they draw.
#pragma warning disable 618 // a shader made from text
        public static Shader PlaceholderShader(string name)
        {
            Shader shader;
            if (!s_PlaceholderShaders.TryGetValue(name, out shader) || shader == null)
            {
                Material material = new Material("Shader \"" + name + "\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } "
                                                 + "Program \"fp\" { SubProgram { \"f\" } } } } }");
                shader = material.shader;
                s_PlaceholderShaders[name] = shader;
            }
            return shader;
        }
#pragma warning restore 618

        // Drops the pass the last Material.SetPass set, as at start-up.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ForgetCurrentPass();
    }
}
