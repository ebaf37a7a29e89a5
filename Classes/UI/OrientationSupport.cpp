/*
 * Turns screen orientations into 2D affine transforms and back, and uses them to turn a view. The
 * small matrix functions at the top carry the rest: an orientation maps to a rotation, two
 * orientations to the rotation between them, and a rotation applied to an orientation to the
 * resulting one. OrientView builds on these to resize a view about its centre and set its quarter
 * turns. It remembers the last transform in the caller's state, so each call works out only the
 * change since the previous one.
 */
#include "Classes/UI/OrientationSupport.h"

#include <cmath>
#include <cstdio>

#include "Classes/DerudAppController.h"
#include "Host/Assert/HostAssert.h"
#include "Host/UI/View.h"
#include "Host/UI/ViewController.h"

// Applies t1 first and t2 second, with points as row vectors. Swapping the arguments changes the
// result once translations are involved.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    AffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

AffineTransform AffineTransformInvert(const AffineTransform& t)
{
    const double det = t.a * t.d - t.b * t.c;
    if (det == 0.0)
        return t;  // singular: unchanged, as the platform's inversion answers
    AffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    // The new translation uses the already inverted linear part, so a, b, c and d must be set
    // first.
    r.tx = -(r.a * t.tx + r.c * t.ty);
    r.ty = -(r.b * t.tx + r.d * t.ty);
    return r;
}

AffineTransform AffineTransformRotation(double radians)
{
    AffineTransform r;
    r.a = std::cos(radians);
    r.b = std::sin(radians);
    r.c = -r.b;
    r.d = r.a;
    return r;
}

// Values of 5 and above fall back to 1; everything lower, including 0, passes through unchanged.
int ConvertToIosScreenOrientation(int orientation) { return orientation < 5 ? orientation : 1; }
int ConvertToDerudScreenOrientation(int interfaceOrientation) { return interfaceOrientation < 5 ? interfaceOrientation : 1; }

int UIViewControllerOrientation(const host::ViewController& controller)
{
    return ConvertToDerudScreenOrientation(controller.GetInterfaceOrientation());
}

AffineTransform TransformForOrientation(int orientation)
{
    switch (orientation)
    {
        case kDerudPortraitUpsideDown: return AffineTransformRotation(M_PI);
        case kDerudLandscapeLeft: return AffineTransformRotation(M_PI_2);
        case kDerudLandscapeRight: return AffineTransformRotation(-M_PI_2);
        default: return AffineTransform();
    }
}

// Undoes the first turn, then applies the second: from a quarter turn of +90 degrees to one of -90
// the result is a half turn.
AffineTransform TransformBetweenOrientations(int from, int to)
{
    return AffineTransformConcat(AffineTransformInvert(TransformForOrientation(from)), TransformForOrientation(to));
}

int OrientationAfterTransform(int orientation, const AffineTransform& transform)
{
    // Rounding to whole degrees absorbs the error of sine and cosine. A half turn may come out as
    // 180 or -180 depending on the sign of a tiny b, so both are accepted below.
    const int rotDeg = (int)std::lround(std::atan2(transform.b, transform.a) * 57.29577951308232);
    if (rotDeg == 0)
        return orientation;
    if (rotDeg != 90 && rotDeg != -90 && rotDeg != 180 && rotDeg != -180)
        HostStopOnAssertion("rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180", __FILE__, __LINE__);
    if (orientation < 1 || orientation > 4)
    {
        std::printf("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    // Indexed by orientation 1 to 4, with slot 0 as filler. Four steps of 90 run 1, 3, 2, 4 and
    // back to 1; the -90 table is the reverse of that, and the 180 table equals two steps.
    static const int kAfter90[5] = {0, 3, 4, 2, 1};
    static const int kAfterMinus90[5] = {0, 4, 3, 1, 2};
    static const int kAfter180[5] = {0, 2, 1, 4, 3};
    if (rotDeg == 90)
        return kAfter90[orientation];
    if (rotDeg == -90)
        return kAfterMinus90[orientation];
    return kAfter180[orientation];
}

void OrientView(const host::ViewController& controller, host::View& view, ViewTransformState& state, int orientation)
{
    // With the size-transition coordinator (iOS 8 on) the controller's view is already turned to
    // the controller's orientation, so the view's transform is the rest of the way from there;
    // before it the view's transform is the whole turn from portrait.
    const AffineTransform transform = _ios80orNewer
                                          ? TransformBetweenOrientations(UIViewControllerOrientation(controller), orientation)
                                          : TransformForOrientation(orientation);
    // The turn from the view's previous transform to the new one. It must be taken before the
    // state is overwritten; repeating the same orientation gives no turn and keeps the size.
    const AffineTransform r = AffineTransformConcat(AffineTransformInvert(state.transform), transform);
    const host::Size size = view.GetBounds().size;
    state.transform = transform;
    // A quarter turn swaps the sides: 320 by 480 becomes 480 by 320. The absolute value drops the
    // minus signs that the rotation brings in.
    const float w = (float)std::fabs(size.width * r.a + size.height * r.c);
    const float h = (float)std::fabs(size.width * r.b + size.height * r.d);
    // Bounds change about the centre, as a transformed view's do; the compositor turns the content.
    const host::Rect frame = view.GetFrame();
    const float cx = frame.origin.x + frame.size.width * 0.5f, cy = frame.origin.y + frame.size.height * 0.5f;
    const float nw = std::round(w * 1000.0f) / 1000.0f, nh = std::round(h * 1000.0f) / 1000.0f;
    // Keeping the centre moves the origin: a 320 by 480 frame at (0, 0) has its centre at (160,
    // 240) and becomes 480 by 320 at (-80, 80).
    view.SetFrame(host::MakeRect(cx - nw * 0.5f, cy - nh * 0.5f, nw, nh));
    view.SetQuarterTurns((int)std::lround(std::atan2(transform.b, transform.a) / M_PI_2));
}
