// The screen-space shadow mask of a directional light: each pixel's world position, rebuilt from
// the camera's depth texture along the ray to the far plane, looked up in the light's (cascaded)
// shadow map. The first sub-shader takes one comparison tap (filtered by the map's sampler), the
// second, for soft shadows, a 5 x 5 tent of taps.
Shader "Hidden/Internal-PrePassCollectShadows" {
    Properties {
        _ShadowMapTexture ("", any) = "" {}
    }
    SubShader {
        Pass {
            ZWrite Off ZTest Always Cull Off
            @PROGRAMS@
        }
    }
    SubShader {
        Tags { "ShadowmapFilter" = "PCF_5x5" }
        Pass {
            ZWrite Off ZTest Always Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
