// A movie frame's picture with its adjustments, under a filter's tint, clipped by one region.
Shader "Hidden/Movie Filter Sepia 1" {
    Properties {
        _MainTex ("Picture", 2D) = "white" {}
        _Brightness ("Brightness", Float) = 1
        _Contrast ("Contrast", Float) = 1
        _Hue ("Hue", Float) = 0
        _Saturation ("Saturation", Float) = 1
        _Tint ("Tint", Color) = (1, 0.85, 0.62, 1)
        _ClipRange0 ("Clip region 0", Vector) = (0, 0, 1, 1)
        _ClipArgs0 ("Clip arguments 0", Vector) = (1000, 1000, 0, 1)
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Cull Off Lighting Off ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
