// The default lit material: albedo texture times _Color under the main directional light and the
// ambient colour (forward base pass only).
Shader "Standard" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
        _MainTex ("Albedo", 2D) = "white" {}
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        LOD 300
        Pass {
            Name "FORWARD"
            Tags { "LightMode" = "ForwardBase" }
            @PROGRAMS@
        }
    }
    Fallback Off
}
