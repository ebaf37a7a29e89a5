// Opaque geometry in one colour lit by the scene's lights: a forward base pass (main directional
// light, four vertex lights, spherical-harmonics ambient) with an additive pass per per-pixel
// light, a deferred pass (four G-buffer targets), the light pre-pass base and final passes, the
// shadow caster, and the realtime GI's meta pass (surface colour in lightmap space).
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
            Name "FORWARDADD"
            Tags { "LightMode" = "ForwardAdd" }
            ZWrite Off ZTest LEqual Cull Back
            Blend One One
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
        Pass {
            Name "META"
            Tags { "LightMode" = "Meta" }
            ZWrite Off ZTest Always Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
