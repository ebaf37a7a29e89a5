// Mixes two cube textures by _value at mip level _Level: one face of one level per draw.
Shader "Hidden/CubeBlend" {
    Properties {
        _TexA ("Cube A", Cube) = "" {}
        _TexB ("Cube B", Cube) = "" {}
        _value ("Value", Range(0, 1)) = 0.5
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
