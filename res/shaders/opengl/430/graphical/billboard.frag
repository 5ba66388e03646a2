#version 430 core

uniform sampler2D icon;

in vec2 texCoord;

out vec4 fragColor;

void main()
{
    vec4 colour = texture(icon, texCoord);
    if (colour.a < 0.05)
        discard;
    fragColor = colour;
}
