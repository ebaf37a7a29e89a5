// Two passes a blit runs in order: the texture times _Color, then _Tint added on top.
Shader "Test/TwoPass" {
    Properties {
        _MainTex ("Texture", 2D) = "white" {}
        _Color ("Color", Color) = (1, 1, 1, 1)
        _Tint ("Tint", Color) = (0, 0, 0, 0)
    }
    SubShader {
        Pass {
            ZTest Always ZWrite Off Cull Off
            @PROGRAMS@
        }
        Pass {
            ZTest Always ZWrite Off Cull Off
            Blend One One
            @PROGRAMS@
        }
    }
    Fallback Off
}
