// A mesh tree as the imposter atlas shows it: the unscaled, unbent mesh lit from a fixed
// direction over the same ambient, opaque where the mesh covers the atlas area.
Shader "Hidden/Nature/Tree Soft Occlusion Rendertex" {
    Properties {
        _Color ("Main Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "Queue" = "Geometry" "RenderType" = "TreeOpaque" }
        Pass {
            ZWrite On ZTest LEqual Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
