// The deferred reflections material: pass 0 draws one reflection probe (or the default
// reflection) into the reflections buffer, pass 1 adds the buffer into the emission buffer. The
// blends come from the loop.
Shader "Hidden/Internal-DeferredReflections" {
    Properties {
        _SrcBlend ("", Float) = 1
        _DstBlend ("", Float) = 0
    }
    SubShader {
        Pass {
            ZWrite Off
            Blend [_SrcBlend] [_DstBlend]
            @PROGRAMS@
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Blend [_SrcBlend] [_DstBlend]
            @PROGRAMS@
        }
    }
    Fallback Off
}
