#include "editor/GameView.h"

#include "editor/SceneImage.h"

// The image's place is not recorded: the overlays of the edit view keep mapping
// through where it showed the scene last.
void GameView::Draw() { SceneImage::Draw(); }
