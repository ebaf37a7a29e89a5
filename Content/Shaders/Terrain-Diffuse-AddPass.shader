// The terrain's add pass in the legacy diffuse look: four more layers under the next control texture, added on top
// of what the earlier passes drew.
Shader "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass" {
    Properties {
        _Control ("Control (RGBA)", 2D) = "black" {}
        _Splat3 ("Layer 3 (A)", 2D) = "white" {}
        _Splat2 ("Layer 2 (B)", 2D) = "white" {}
        _Splat1 ("Layer 1 (G)", 2D) = "white" {}
        _Splat0 ("Layer 0 (R)", 2D) = "white" {}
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
