// The realtime GI's debug overlay: a renderer's lightmap UV layout drawn in one translucent
// colour over the overlay's texture. Never hidden by depth.
Shader "Hidden/GIDebug/UV1sAsPositions" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
        _StaticUV1 ("Static lightmap UVs", Float) = 0
    }
    SubShader {
        Tags { "Queue" = "Overlay" "IgnoreProjector" = "True" "RenderType" = "Overlay" }
        Cull Off Lighting Off ZWrite Off ZTest Always
        Blend SrcAlpha OneMinusSrcAlpha
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
