// The realtime GI's debug overlay: one GI texture of a system drawn over the finished image,
// decoded for display. Never hidden by depth.
Shader "Hidden/GIDebug/TextureUV" {
    Properties {
        _MainTex ("Texture", 2D) = "white" {}
        _StaticUV1 ("Static lightmap UVs", Float) = 0
        _Decode_HDR ("HDR decode", Vector) = (-1, 1, 0, 0)
        _ConvertToLinearSpace ("Convert to linear", Float) = 0
    }
    SubShader {
        Tags { "Queue" = "Overlay" "IgnoreProjector" = "True" "RenderType" = "Overlay" }
        Cull Off Lighting Off ZWrite Off ZTest Always
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
