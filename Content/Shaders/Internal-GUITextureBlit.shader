// Immediate-mode GUI blits of a texture tinted by the vertex colour, cut by the clip texture.
Shader "Hidden/Internal-GUITextureBlit" {
    Properties { _MainTex ("Texture", Any) = "white" {} }
    SubShader {
        Tags { "ForceSupported" = "True" }
        Lighting Off
        Blend SrcAlpha OneMinusSrcAlpha
        Cull Off ZWrite Off ZTest [derud_GUIZTestMode]
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
