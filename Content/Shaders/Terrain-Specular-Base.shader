// Far terrain patches in the legacy specular look: the precomputed base map (alpha the gloss)
// with the highlight of _SpecColor and _Shininess.
// The realtime GI's meta pass draws the base map into the terrain chunks' lightmap space.
Shader "Hidden/TerrainEngine/Splatmap/Specular-Base" {
    Properties {
        _SpecColor ("Specular Color", Color) = (0.5, 0.5, 0.5, 1)
        _Shininess ("Shininess", Range (0.03, 1)) = 0.078125
        _MainTex ("Base (RGB) Gloss (A)", 2D) = "white" {}
        _SpecularTex ("Specular", 2D) = "white" {}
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
