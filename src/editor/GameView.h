#pragma once

// The game view, the "Game" tab of the editor views window: the active scene as it
// renders, through the editor camera into the edit view's framebuffer, without any
// overlay, bar or input of the editor. Holds nothing of its own; main thread only.
class GameView {
public:
    void Draw();
};
