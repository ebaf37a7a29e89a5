// The ground below the splash logo with a soft oval shadow, for devices without render textures.
Shader "Hidden/Internal-SplashShadowReceiverSimple" {
    Properties {
        _Color ("Ground color", Color) = (1, 1, 1, 1)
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
