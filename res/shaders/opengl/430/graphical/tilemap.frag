#version 430 core

uniform sampler2D texture1;

in vec2 texCoord;

out vec4 fragColor;

void main()
{
    vec4 colour = texture(texture1, texCoord);
    if (colour.a < 0.01)
        discard;
    fragColor = colour;
}
