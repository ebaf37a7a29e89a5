// The splash logo's silhouette in the shadow colour, blended over the shadow texture.
Shader "Hidden/Internal-SplashShadowCaster" {
    Properties {
        _MainTex ("Logo", 2D) = "white" {}
        _Color ("Shadow color", Color) = (0, 0, 0, 1)
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Blend SrcAlpha OneMinusSrcAlpha
            @PROGRAMS@
        }
    }
    Fallback Off
}
