using System;
using System.Runtime.CompilerServices;
using VuzerAroved.Rendering;

namespace VuzerAroved
{
    // A list, per shader, of the variants (pass type and keywords) to build before their first
    // draw; WarmUp draws each once off screen. Main thread.
    public sealed class ShaderVariantCollection : Object
    {
        // One variant: a shader, a pass type and the keyword names enabled in it.
        public struct ShaderVariant
        {
            public Shader shader;
            public PassType passType;
            public string[] keywords;

            public ShaderVariant(Shader shader, PassType passType, params string[] keywords)
            {
                this.shader = shader;
                this.passType = passType;
                this.keywords = keywords;
            }
        }

        public ShaderVariantCollection()
        {
            Internal_Create(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create([Writable] ShaderVariantCollection mono);

        // Shaders listed, including those whose last variant was removed.
        public extern int shaderCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int variantCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // True when the variant was not listed before.
        public bool Add(ShaderVariant variant)
        {
            return AddInternal(variant.shader, variant.passType, variant.keywords);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool AddInternal(Shader shader, PassType passType, string[] keywords);

        // True when the variant was listed.
        public bool Remove(ShaderVariant variant)
        {
            return RemoveInternal(variant.shader, variant.passType, variant.keywords);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool RemoveInternal(Shader shader, PassType passType, string[] keywords);

        public bool Contains(ShaderVariant variant)
        {
            return ContainsInternal(variant.shader, variant.passType, variant.keywords);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool ContainsInternal(Shader shader, PassType passType, string[] keywords);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Clear();

        // True once WarmUp ran and nothing was added or removed since.
        public extern bool isWarmedUp
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void WarmUp();
    }
}
