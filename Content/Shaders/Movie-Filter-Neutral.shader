// The neutral filter: the picture with its adjustments and no tint.
Shader "Movie Filter Neutral" {
    Properties {
        _MainTex ("Picture", 2D) = "white" {}
        _Brightness ("Brightness", Float) = 1
        _Contrast ("Contrast", Float) = 1
        _Hue ("Hue", Float) = 0
        _Saturation ("Saturation", Float) = 1
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Cull Off Lighting Off ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
