#pragma once

// The game view: the "Game" tab of the editor views window.
class GameView {
public:
    GameView(int width, int height);

    void Draw();

    int width;
    int height;
};
