#include "editor/GameView.h"

GameView::GameView(int width, int height) : width(width), height(height) {}

void GameView::Draw() {}
