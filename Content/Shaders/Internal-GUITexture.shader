// Immediate-mode GUI textures drawn without clipping.
Shader "Hidden/Internal-GUITexture" {
    Properties { _MainTex ("Texture", Any) = "white" {} }
    SubShader {
        Tags { "ForceSupported" = "True" "RenderType" = "Overlay" }
        Lighting Off
        Blend SrcAlpha OneMinusSrcAlpha
        Cull Off ZWrite Off ZTest Always
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
