#pragma once

// The scene editing view: the "Edit" tab of the editor views window.
class EditView {
public:
    EditView(int width, int height);

    void Draw();

    int width;
    int height;
};
