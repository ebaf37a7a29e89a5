// "Unlit/Color" for surfaces that projectors leave alone.
Shader "Unlit/ColorIgnoreProjector" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "Queue" = "Geometry" "RenderType" = "Opaque" "IgnoreProjector" = "True" }
        Pass {
            ZWrite On
            ZTest LEqual
            Cull Back
            @PROGRAMS@
        }
    }
    Fallback Off
}
