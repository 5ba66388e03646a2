#pragma once

// Loads glad's OpenGL functions by asking GLX, for a thread whose current context
// the windowing library did not make current (glfwGetProcAddress then answers
// nothing). The functions are the same for every context on the display. True
// when the loader found a context current and loaded.
bool LoadGlThroughGlx();
