#pragma once

#include <glm/glm.hpp>

// The title of the views window.
constexpr const char* EditorViewsTitle = "Editor";

// The editor views window "Editor": the "Edit" and "Game" tabs over the scene and a
// translucent status line along its bottom (camera pan and zoom, play state,
// editor mode, scene). Drawn once per frame by the editor interface; main thread.
void DrawEditorViews();

// GUI screen pixels to world coordinates and back, through the editor camera and
// the scene image as the edit view last showed it (the game view does not move
// it). What every overlay of the viewport draws and picks with.
glm::vec2 screenToWorld(const glm::vec2& screen);
glm::vec2 worldToScreen(const glm::vec3& world);
