// The ground below the splash logo, darkened by the blurred shadow texture.
Shader "Hidden/Internal-SplashShadowReceiver" {
    Properties {
        _Color ("Ground color", Color) = (1, 1, 1, 1)
        _ShadowTex ("Shadow", 2D) = "white" {}
        _ShadowStrength ("Shadow strength", Range(0, 1)) = 0.5
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
