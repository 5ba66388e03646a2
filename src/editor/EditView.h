#pragma once

#include <memory>

class Entity;

// The scene editing view: the "Edit" tab of the editor views window.
class EditView {
public:
    EditView(int width, int height);

    void Draw();

    int width;
    int height;
    // The selected entity, which the gizmo and the collider outlines act on.
    // Written only by the hierarchy's selection; weak, so a deleted entity is
    // never edited.
    std::weak_ptr<Entity> target;
};
