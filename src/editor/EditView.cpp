#include "editor/EditView.h"

EditView::EditView(int width, int height) : width(width), height(height) {}

void EditView::Draw() {}
