// The light pre-pass path's light material: pass 0 draws one light into the light buffer in low
// dynamic range (multiplied in), pass 1 in high dynamic range (added).
Shader "Hidden/Internal-PrePassLighting" {
    Properties {
        _LightTexture0 ("", any) = "" {}
        _LightTextureB0 ("", 2D) = "" {}
        _ShadowMapTexture ("", any) = "" {}
    }
    SubShader {
        Pass {
            ZWrite Off
            Blend DstColor Zero
            @PROGRAMS@
        }
        Pass {
            ZWrite Off
            Blend One One
            @PROGRAMS@
        }
    }
    Fallback Off
}
