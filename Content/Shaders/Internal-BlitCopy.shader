// Copies a texture onto the target: image filters' Blit.
Shader "Hidden/BlitCopy" {
    Properties {
        _MainTex ("Texture", any) = "" {}
        _Color ("Multiplicative color", Color) = (1.0, 1.0, 1.0, 1.0)
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
