#pragma once

#include <string>

class NativeWindow;

// The start-up splash: a borderless window with the stretched picture
// "res/textures/splash.bmp" and a one-line status label, shown while start-up loads
// the settings, the plugins and the project. Its state lasts for the whole process.
class Splash {
public:
    static constexpr const char* ImagePath = "res/textures/splash.bmp";
    // The status label's place in the window.
    static constexpr int LabelX = 450;
    static constexpr int LabelY = 390;
    static constexpr int LabelWidth = 200;
    static constexpr int LabelHeight = 23;

    // Creates the window as a popup and shows it above all others; the window's creation
    // and paint actions default to OnCreate and OnPaint. False when it could not be created (no display, no OpenGL):
    // start-up then goes on without a splash.
    static bool Show(NativeWindow& window);

    // The window's creation action: loads the picture (an "Error loading image" box
    // when that fails; the splash then shows no picture).
    static void OnCreate();

    // The window's paint action: the stretched picture and the status label.
    static void OnPaint();

    // Replaces the status text and shows it at once; before the window exists the text
    // is only kept, and the window shows it when it appears.
    static void SetStatus(const std::string& text);

    static const std::string& GetStatus();
};
