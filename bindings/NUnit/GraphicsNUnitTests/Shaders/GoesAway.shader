// As Test/VertexColor, for the one test that destroys its shader.
Shader "Test/GoesAway" {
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
