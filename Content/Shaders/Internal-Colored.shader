// Immediate-mode lines and triangles in their vertex colours.
Shader "Hidden/Internal-Colored" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
        _SrcBlend ("SrcBlend", Int) = 5
        _DstBlend ("DstBlend", Int) = 10
        _ZWrite ("ZWrite", Int) = 1
        _ZTest ("ZTest", Int) = 4
        _Cull ("Cull", Int) = 0
        _ZBias ("ZBias", Float) = 0.0
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Pass {
            Blend [_SrcBlend] [_DstBlend]
            ZWrite [_ZWrite]
            ZTest [_ZTest]
            Cull [_Cull]
            Offset [_ZBias], [_ZBias]
            @PROGRAMS@
        }
    }
    Fallback Off
}
