// Opaque geometry in one colour lit by the scene's lights on the deferred paths: a deferred pass
// (four G-buffer targets), the light pre-pass base and final passes, and an unlit forward base
// pass for the forward path.
Shader "Legacy Shaders/Diffuse" {
    Properties {
        _Color ("Main Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
        Pass {
            Name "FORWARD"
            Tags { "LightMode" = "ForwardBase" }
            ZWrite On ZTest LEqual Cull Back
            @PROGRAMS@
        }
        Pass {
            Name "DEFERRED"
            Tags { "LightMode" = "Deferred" }
            ZWrite On ZTest LEqual Cull Back
            @PROGRAMS@
        }
        Pass {
            Name "PREPASS"
            Tags { "LightMode" = "PrePassBase" }
            ZWrite On ZTest LEqual Cull Back
            @PROGRAMS@
        }
        Pass {
            Name "PREPASSFINAL"
            Tags { "LightMode" = "PrePassFinal" }
            ZWrite Off ZTest LEqual Cull Back
            @PROGRAMS@
        }
        Pass {
            Name "ShadowCaster"
            Tags { "LightMode" = "ShadowCaster" }
            ZWrite On ZTest LEqual Cull Back
            @PROGRAMS@
        }
    }
    Fallback Off
}
