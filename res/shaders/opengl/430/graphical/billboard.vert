#version 430 core
// An icon at a point of the scene: a square facing the viewer, of the same size
// on screen whatever the zoom or distance.

layout(location = 0) in vec3 aCorner;
layout(location = 1) in vec2 aTexCoord;

uniform mat4 view;
uniform mat4 proj;
// The icon's centre in world units.
uniform vec3 pos;

out vec2 texCoord;

// The icon's height as a share of the view's height.
const float IconHeight = 0.08;

void main()
{
    vec4 centre = proj * view * vec4(pos, 1.0);
    // The projection's scales give the view's height over its width, which keeps
    // the icon square.
    float heightOverWidth = abs(proj[0][0]) / max(abs(proj[1][1]), 1e-6);
    vec2 offset = aCorner.xy * 2.0 * IconHeight * vec2(heightOverWidth, 1.0);
    gl_Position = centre + vec4(offset * centre.w, 0.0, 0.0);
    texCoord = aTexCoord;
}
