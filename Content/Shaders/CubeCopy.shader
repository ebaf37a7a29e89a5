// Copies a cube texture read at mip level _Level (fractional when its source filters trilinearly).
Shader "Hidden/CubeCopy" {
    Properties {
        _MainTex ("Cube", Cube) = "" {}
        _Level ("Level", Float) = 0
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
