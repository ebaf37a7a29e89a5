// The GUI's texture drawing (texture times doubled vertex colour, blended over the target).
Shader "Test/GUITexture" {
    Properties { _MainTex ("Texture", Any) = "white" {} }
    SubShader {
        Blend SrcAlpha OneMinusSrcAlpha
        Cull Off ZWrite Off ZTest Always
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
