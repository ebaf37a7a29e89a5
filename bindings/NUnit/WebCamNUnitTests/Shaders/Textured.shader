// The texture times _Color, drawn over anything: the camera frame on a quad.
Shader "Test/Textured" {
    Properties {
        _MainTex ("Texture", 2D) = "white" {}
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
