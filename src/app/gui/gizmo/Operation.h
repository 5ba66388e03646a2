#pragma once

namespace Corvantis::GUI::Gizmo {

// What the gizmo offers, as bits that combine: one bit per handle family, and the
// three usual sets of them. The numbers are stored by the editor views as they are.
enum Operation : int {
    TranslateX = 1 << 0,
    TranslateY = 1 << 1,
    TranslateZ = 1 << 2,
    RotateX = 1 << 3,
    RotateY = 1 << 4,
    RotateZ = 1 << 5,
    // A ring facing the viewer, turning about the line of sight.
    RotateScreen = 1 << 6,
    ScaleX = 1 << 7,
    ScaleY = 1 << 8,
    ScaleZ = 1 << 9,
    Translate = TranslateX | TranslateY | TranslateZ,
    Rotate = RotateX | RotateY | RotateZ | RotateScreen,
    Scale = ScaleX | ScaleY | ScaleZ,
};

// The axes the handles follow: the entity's own (turned with it) or the world's.
// Scaling always follows the entity's own axes.
enum Space : int { Local = 0, World = 1 };

} // namespace Corvantis::GUI::Gizmo
