// Opaque geometry in one colour (vertex colour times _Color), drawn unlit: the forward loop's
// test and sample shader. Its shadow-caster pass writes depth alone (the camera's depth texture).
Shader "Unlit/Color" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
        Pass {
            ZWrite On
            ZTest LEqual
            Cull Back
            @PROGRAMS@
        }
        Pass {
            Name "ShadowCaster"
            Tags { "LightMode" = "ShadowCaster" }
            ZWrite On
            ZTest LEqual
            Cull Back
            @PROGRAMS@
        }
    }
    Fallback Off
}
