#version 430 core
// Every entity mesh: positions, normals and texture coordinates of 8 floats per vertex.

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;

uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;
// Texture repeats along u and v. A material that never set one leaves (0, 0),
// which counts as 1.
uniform vec2 uvScale;

out vec3 worldPosition;
out vec2 texCoord;

void main()
{
    vec4 world = model * vec4(aPosition, 1.0);
    worldPosition = world.xyz;
    vec2 scale = vec2(uvScale.x == 0.0 ? 1.0 : uvScale.x, uvScale.y == 0.0 ? 1.0 : uvScale.y);
    texCoord = aTexCoord * scale;
    gl_Position = projection * view * world;
}
