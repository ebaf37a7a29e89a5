// Clears by drawing: pass i clears what the clear flags i ask (1 colour, 2 depth, 4 stencil).
// The quad's vertex colour is the clear colour: the program's colour property stays white.
Shader "Hidden/InternalClear" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        ZTest Always Cull Off
        Pass { ColorMask 0 ZWrite Off @PROGRAMS@ }
        Pass { ZWrite Off @PROGRAMS@ }
        Pass { ColorMask 0 ZWrite On @PROGRAMS@ }
        Pass { ZWrite On @PROGRAMS@ }
        Pass { ColorMask 0 ZWrite Off Stencil { Ref [_Stencil] Comp Always Pass Replace } @PROGRAMS@ }
        Pass { ZWrite Off Stencil { Ref [_Stencil] Comp Always Pass Replace } @PROGRAMS@ }
        Pass { ColorMask 0 ZWrite On Stencil { Ref [_Stencil] Comp Always Pass Replace } @PROGRAMS@ }
        Pass { ZWrite On Stencil { Ref [_Stencil] Comp Always Pass Replace } @PROGRAMS@ }
    }
    Fallback Off
}
