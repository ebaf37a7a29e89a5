// Blurs mip level _Level of a cube texture around each direction into the next smaller level.
Shader "Hidden/CubeBlur" {
    Properties {
        _MainTex ("Cube", Cube) = "" {}
        _Texel ("Texel", Float) = 1
        _Level ("Level", Float) = 0
        _Scale ("Scale", Float) = 1
        _Radius ("Radius", Float) = 3
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
