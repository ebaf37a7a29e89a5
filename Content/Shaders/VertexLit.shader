// Opaque geometry in one colour lit per vertex by up to eight lights and the fixed-function
// ambient: the forward loop's vertex-lit shader, for objects whose look need not follow every
// pixel.
Shader "Legacy Shaders/VertexLit" {
    Properties {
        _Color ("Main Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
        Pass {
            Name "VERTEX"
            Tags { "LightMode" = "Vertex" }
            ZWrite On ZTest LEqual Cull Back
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
