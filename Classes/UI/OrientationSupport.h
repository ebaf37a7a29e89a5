#pragma once

// Engine screen orientations (0 undetermined, 1 portrait, 2 portrait upside down, 3 landscape
// left, 4 landscape right, 5 auto-rotation) and the platform's interface orientations (1-4, the
// same numbers: engine landscape left is interface landscape right), the view transforms of an
// orientation and the orientation a transition's rotation leads to.
//
// Main thread only (they are pure, but their callers are view controller callbacks).
namespace host
{
class View;
class ViewController;
}

// Named apart from the engine's ScreenOrientation (Runtime/Graphics), which numbers by interface
// orientation; these are the engine screen orientations as the shell boundary passes them.
enum DerudScreenOrientation : int
{
    kDerudOrientationUnknown = 0,
    kDerudPortrait = 1,
    kDerudPortraitUpsideDown = 2,
    kDerudLandscapeLeft = 3,
    kDerudLandscapeRight = 4,
    kDerudAutoRotation = 5,
};

// A 2D affine transform {a, b, c, d, tx, ty}: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
AffineTransform AffineTransformConcat(const AffineTransform& first, const AffineTransform& then);
AffineTransform AffineTransformInvert(const AffineTransform& t);
AffineTransform AffineTransformRotation(double radians);

int ConvertToIosScreenOrientation(int orientation);
int ConvertToDerudScreenOrientation(int interfaceOrientation);
int UIViewControllerOrientation(const host::ViewController& controller);
AffineTransform TransformForOrientation(int orientation);
AffineTransform TransformBetweenOrientations(int from, int to);
// The orientation reached from `orientation` by the transform's rotation (0, +-90, +-180); prints
// "rotation unhandled: %d\n" and keeps the orientation outside 1-4; any other rotation is an
// assertion failure, after which the orientation is kept.
int OrientationAfterTransform(int orientation, const AffineTransform& transform);

// The transform a view of the shell carries (the compositor applies it); identity when never set.
struct ViewTransformState
{
    AffineTransform transform;
};
// Rotates `view` by hand to `orientation` from the controller's orientation: sets its transform
// and swaps its bounds by the relative rotation. `state` is the view's transform record.
void OrientView(const host::ViewController& controller, host::View& view, ViewTransformState& state, int orientation);
