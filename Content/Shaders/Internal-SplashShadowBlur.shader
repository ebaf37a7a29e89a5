// Softens the splash shadow texture along one direction per pass.
Shader "Hidden/Internal-SplashShadowBlur" {
    Properties {
        _MainTex ("Shadow", 2D) = "white" {}
        _BlurOffsets ("Tap step in texture units", Vector) = (0.0078125, 0, 0, 0)
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
