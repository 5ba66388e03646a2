#pragma once

namespace Corvantis::GUI::Gizmo {

// One grip of the gizmo. Axis handles come in X, Y, Z order so that the axis
// index is the distance from the first of their family.
enum class Handle {
    None,
    TranslateX,
    TranslateY,
    TranslateZ,
    // Moving in the plane of two axes; named after the axis the plane is normal to.
    TranslatePlaneX,
    TranslatePlaneY,
    TranslatePlaneZ,
    // Moving in the plane facing the viewer.
    TranslateScreen,
    RotateX,
    RotateY,
    RotateZ,
    RotateScreen,
    ScaleX,
    ScaleY,
    ScaleZ,
    ScaleUniform,
};

// The axis (0 x, 1 y, 2 z) an axis, plane or ring handle belongs to; -1 for the
// others.
int AxisIndex(Handle handle);

} // namespace Corvantis::GUI::Gizmo
