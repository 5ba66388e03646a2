#pragma once

namespace Corvantis::Graphics {

// The two source files of one program, relative to the program's folder.
struct ShaderFiles {
    const char* vertex;
    const char* fragment;

    // Every entity mesh, lit by the scene's 2D lights.
    static const ShaderFiles DefaultLit;
    // Icons drawn at a point of the scene, facing the viewer.
    static const ShaderFiles Billboard;
    // Tilemaps, one instance per non-empty cell.
    static const ShaderFiles Tilemap;
};

inline constexpr ShaderFiles ShaderFiles::DefaultLit{"res/shaders/opengl/430/graphical/default_lit.vert",
                                                     "res/shaders/opengl/430/graphical/default_lit.frag"};
inline constexpr ShaderFiles ShaderFiles::Billboard{"res/shaders/opengl/430/graphical/billboard.vert",
                                                    "res/shaders/opengl/430/graphical/billboard.frag"};
inline constexpr ShaderFiles ShaderFiles::Tilemap{"res/shaders/opengl/430/graphical/tilemap.vert",
                                                  "res/shaders/opengl/430/graphical/tilemap.frag"};

} // namespace Corvantis::Graphics
