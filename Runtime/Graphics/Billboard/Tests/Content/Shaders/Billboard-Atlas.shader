// Billboards facing the camera, the atlas image chosen by the viewing angle (four images).
Shader "Test/Billboard Atlas" {
    Properties {
        _MainTex ("Atlas", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
        Pass {
            ZWrite On
            ZTest LEqual
            Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
