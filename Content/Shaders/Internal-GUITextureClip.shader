// Immediate-mode GUI textures cut by the GUI clip rectangle (the clip texture's alpha).
Shader "Hidden/Internal-GUITextureClip" {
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
