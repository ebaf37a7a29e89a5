// A sky of one colour, _Color: skybox draws that tests can read back exactly.
Shader "Test/FlatSky" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "Queue" = "Background" "RenderType" = "Background" }
        Pass {
            ZWrite Off ZTest Always Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
