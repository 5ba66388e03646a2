#version 430 core
// One instance per drawn cell of a tilemap: the cell's quad placed at its origin,
// showing its tile's part of the atlas.

layout(location = 0) in vec2 aCorner;   // corner within the cell, in pixels
layout(location = 1) in vec2 aTexCoord; // corner of the tile, 0 to 1
layout(location = 2) in vec2 aOrigin;   // the cell's origin relative to the tilemap
layout(location = 3) in vec2 aUvOffset; // the tile's corner in the atlas
layout(location = 4) in vec2 aUvSize;   // the tile's size in the atlas

// Places the whole tilemap: cell origins do not carry its position.
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

out vec2 texCoord;

void main()
{
    texCoord = aUvOffset + aTexCoord * aUvSize;
    gl_Position = projection * view * model * vec4(aOrigin + aCorner, 0.0, 1.0);
}
