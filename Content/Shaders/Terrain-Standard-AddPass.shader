// The terrain's add pass in the default look: four more layers under the next control texture,
// added on top of what the earlier passes drew.
Shader "Hidden/TerrainEngine/Splatmap/Standard-AddPass" {
    Properties {
        _Control ("Control (RGBA)", 2D) = "black" {}
        _Splat3 ("Layer 3 (A)", 2D) = "white" {}
        _Splat2 ("Layer 2 (B)", 2D) = "white" {}
        _Splat1 ("Layer 1 (G)", 2D) = "white" {}
        _Splat0 ("Layer 0 (R)", 2D) = "white" {}
        _Normal3 ("Normal 3 (A)", 2D) = "bump" {}
        _Normal2 ("Normal 2 (B)", 2D) = "bump" {}
        _Normal1 ("Normal 1 (G)", 2D) = "bump" {}
        _Normal0 ("Normal 0 (R)", 2D) = "bump" {}
        _Metallic0 ("Metallic 0", Float) = 0
        _Metallic1 ("Metallic 1", Float) = 0
        _Metallic2 ("Metallic 2", Float) = 0
        _Metallic3 ("Metallic 3", Float) = 0
        _Smoothness0 ("Smoothness 0", Float) = 1
        _Smoothness1 ("Smoothness 1", Float) = 1
        _Smoothness2 ("Smoothness 2", Float) = 1
        _Smoothness3 ("Smoothness 3", Float) = 1
    }
    SubShader {
        Tags { "Queue" = "Geometry-99" "IgnoreProjector" = "True" "RenderType" = "Opaque" }
        Pass {
            Name "FORWARD"
            Tags { "LightMode" = "ForwardBase" }
            ZWrite Off ZTest LEqual Cull Back
            Blend One One
            @PROGRAMS@
        }
    }
    Fallback Off
}
