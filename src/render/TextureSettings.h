#pragma once

// Sampling of one texture: GL enumeration values as plain numbers (so records can
// be stored in documents) and the UV scale the mesh applies when drawing.
struct TextureSettings {
    int wrapS = 0x2901; // GL_REPEAT
    int wrapT = 0x2901; // GL_REPEAT
    int minFilter = 0x2703; // GL_LINEAR_MIPMAP_LINEAR
    int magFilter = 0x2601; // GL_LINEAR
    float uvScaleX = 1.0f;
    float uvScaleY = 1.0f;

    bool operator==(const TextureSettings&) const = default;
};
