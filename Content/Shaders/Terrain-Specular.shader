// The terrain's first pass in the legacy specular look: a highlight of _SpecColor and _Shininess where the layers' alpha is glossy: its first four layers under the first control texture;
// further layers come from the add pass, far patches from the base-map shader.
Shader "Nature/Terrain/Specular" {
    Properties {
        _SpecColor ("Specular Color", Color) = (0.5, 0.5, 0.5, 1)
        _Shininess ("Shininess", Range (0.03, 1)) = 0.078125
        _Control ("Control (RGBA)", 2D) = "red" {}
        _Splat3 ("Layer 3 (A)", 2D) = "white" {}
        _Splat2 ("Layer 2 (B)", 2D) = "white" {}
        _Splat1 ("Layer 1 (G)", 2D) = "white" {}
        _Splat0 ("Layer 0 (R)", 2D) = "white" {}
        _MainTex ("BaseMap (RGB)", 2D) = "white" {}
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
    }
    Dependency "AddPassShader" = "Hidden/TerrainEngine/Splatmap/Specular-AddPass"
    Dependency "BaseMapShader" = "Hidden/TerrainEngine/Splatmap/Specular-Base"
    Fallback Off
}
