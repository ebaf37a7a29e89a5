// Geometry made by the vertex program from the vertex and instance numbers, no vertex data:
// procedural draws. Each instance is a triangle in the next quarter of clip space.
Shader "Test/Procedural" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Pass {
            ZTest Always ZWrite Off Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
