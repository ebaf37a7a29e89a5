using System;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.Rendering;

namespace VuzerAroved.UI
{
    // Copies of materials with stencil settings, shared by every holder of the same base and
    // settings and destroyed when the last holder lets go.
    public static class StencilMaterial
    {
        class MatEntry
        {
            public Material baseMat;
            public Material customMat;
            public int count;
            public int stencilId;
            public StencilOp operation = StencilOp.Keep;
            public CompareFunction compareFunction = CompareFunction.Always;
            public int readMask;
            public int writeMask;
            public bool useAlphaClip;
            public ColorWriteMask colorMask;
        }

        static readonly List<MatEntry> s_List = new List<MatEntry>();

        // The names the canvas default shader declares.
        static readonly string[] s_RequiredProperties = { "_Stencil", "_StencilOp", "_StencilComp", "_StencilReadMask", "_StencilWriteMask", "_ColorMask" };
        const string k_AlphaClipProperty = "_UseUIAlphaClip";
        const string k_AlphaClipKeyword = "DERUD_UI_ALPHACLIP";

        [Obsolete("Use Material.Add instead.")]
        public static Material Add(Material baseMat, int stencilID)
        {
            return null;
        }

        public static Material Add(Material baseMat, int stencilID, StencilOp operation, CompareFunction compareFunction, ColorWriteMask colorWriteMask)
        {
            return Add(baseMat, stencilID, operation, compareFunction, colorWriteMask, 255, 255);
        }

        public static Material Add(Material baseMat, int stencilID, StencilOp operation, CompareFunction compareFunction, ColorWriteMask colorWriteMask, int readMask, int writeMask)
        {
            if ((stencilID <= 0 && colorWriteMask == ColorWriteMask.All) || baseMat == null)
                return baseMat;
            foreach (string property in s_RequiredProperties)
            {
                if (!baseMat.HasProperty(property))
                {
                    Debug.LogWarning("Material " + baseMat.name + " cannot be stencil-masked: its shader has no " + property + " property", baseMat);
                    return baseMat;
                }
            }
            for (int i = 0; i < s_List.Count; ++i)
            {
                MatEntry existing = s_List[i];
                if (existing.baseMat == baseMat && existing.stencilId == stencilID && existing.operation == operation
                    && existing.compareFunction == compareFunction && existing.readMask == readMask
                    && existing.writeMask == writeMask && existing.colorMask == colorWriteMask)
                {
                    ++existing.count;
                    return existing.customMat;
                }
            }

            MatEntry entry = new MatEntry();
            entry.count = 1;
            entry.baseMat = baseMat;
            entry.customMat = new Material(baseMat);
            entry.customMat.hideFlags = (HideFlags)61;
            entry.stencilId = stencilID;
            entry.operation = operation;
            entry.compareFunction = compareFunction;
            entry.readMask = readMask;
            entry.writeMask = writeMask;
            entry.colorMask = colorWriteMask;
            entry.useAlphaClip = operation != StencilOp.Keep && writeMask > 0;
            entry.customMat.name = string.Format("Stencil ref {0} op {1} comp {2} write {3} read {4} colour {5} clip {6} of {7}",
                stencilID, operation, compareFunction, writeMask, readMask, colorWriteMask, entry.useAlphaClip, baseMat.name);

            entry.customMat.SetInt("_Stencil", stencilID);
            entry.customMat.SetInt("_StencilOp", (int)operation);
            entry.customMat.SetInt("_StencilComp", (int)compareFunction);
            entry.customMat.SetInt("_StencilReadMask", readMask);
            entry.customMat.SetInt("_StencilWriteMask", writeMask);
            entry.customMat.SetInt("_ColorMask", (int)colorWriteMask);
            if (entry.customMat.HasProperty(k_AlphaClipProperty))
                entry.customMat.SetInt(k_AlphaClipProperty, entry.useAlphaClip ? 1 : 0);
            if (entry.useAlphaClip)
                entry.customMat.EnableKeyword(k_AlphaClipKeyword);
            else
                entry.customMat.DisableKeyword(k_AlphaClipKeyword);
            s_List.Add(entry);
            return entry.customMat;
        }

        public static void Remove(Material customMat)
        {
            if (customMat == null)
                return;
            for (int i = 0; i < s_List.Count; ++i)
            {
                MatEntry entry = s_List[i];
                if (entry.customMat != customMat)
                    continue;
                if (--entry.count == 0)
                {
                    Misc.DestroyImmediate(entry.customMat);
                    entry.baseMat = null;
                    s_List.RemoveAt(i);
                }
                return;
            }
        }

        public static void ClearAll()
        {
            for (int i = 0; i < s_List.Count; ++i)
            {
                Misc.DestroyImmediate(s_List[i].customMat);
                s_List[i].baseMat = null;
            }
            s_List.Clear();
        }

        // Holders of the copy (0 when it is not one of ours).
        internal static int HolderCount(Material customMat)
        {
            for (int i = 0; i < s_List.Count; ++i)
            {
                if (s_List[i].customMat == customMat)
                    return s_List[i].count;
            }
            return 0;
        }
    }
}
