// Far terrain patches in the diffuse and standard looks: the precomputed base map under the main
// directional light and the ambient colour.
// The realtime GI's meta pass draws the base map into the terrain chunks' lightmap space.
Shader "Hidden/TerrainEngine/Splatmap/Diffuse-Base" {
    Properties {
        _MainTex ("Base (RGB)", 2D) = "white" {}
        _MetallicTex ("Metallic (R)", 2D) = "white" {}
        _Color ("Main Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "Queue" = "Geometry-100" "RenderType" = "Opaque" }
        Pass {
            Name "FORWARD"
            Tags { "LightMode" = "ForwardBase" }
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
