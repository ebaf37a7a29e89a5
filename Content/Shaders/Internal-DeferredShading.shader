// The deferred shading path's light material: pass 0 draws one light into the emission buffer
// (the blend comes from the loop), pass 1 resolves the emission buffer into the camera's target.
Shader "Hidden/Internal-DeferredShading" {
    Properties {
        _LightTexture0 ("", any) = "" {}
        _LightTextureB0 ("", 2D) = "" {}
        _ShadowMapTexture ("", any) = "" {}
        _SrcBlend ("", Float) = 1
        _DstBlend ("", Float) = 1
    }
    SubShader {
        Pass {
            ZWrite Off
            Blend [_SrcBlend] [_DstBlend]
            @PROGRAMS@
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Blend SrcAlpha OneMinusSrcAlpha
            @PROGRAMS@
        }
    }
    Fallback Off
}
