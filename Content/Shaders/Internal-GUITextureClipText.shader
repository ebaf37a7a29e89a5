// Immediate-mode GUI text: the font texture's alpha times the colour, cut by the clip texture.
Shader "Hidden/Internal-GUITextureClipText" {
    Properties { _MainTex ("Texture", 2D) = "white" {} }
    SubShader {
        Tags { "ForceSupported" = "True" }
        Lighting Off
        Blend SrcAlpha OneMinusSrcAlpha
        Cull Off ZWrite Off ZTest [derud_GUIZTestMode]
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
