#version 430 core
// The albedo map, lit (when lighting is on) by the scene's 2D point lights: full
// strength within a light's radius, fading out over its attenuation beyond it.

const int MaxLights = 32;
// The light every lit surface gets without any light.
const float Ambient = 0.15;
// How far above the plane the lights shine from, for normal-mapped surfaces.
const float LightHeight = 1.0;

struct Light {
    vec3 position;
    float intensity;
    vec3 color;
    float radius;
    float attenuation;
};

uniform sampler2D albedoMap;
uniform sampler2D normalMap;
// Set when the normal map unit holds a real normal map; left off (0), surfaces
// are lit flat, since meshes without one bind their fallback image there.
uniform bool useNormalMap;
uniform bool useLighting;
uniform vec3 viewPos;
// May exceed MaxLights: only the first MaxLights lights are used.
uniform int numLights;
uniform Light lights[MaxLights];

in vec3 worldPosition;
in vec2 texCoord;

out vec4 fragColor;

float reach(Light light, float distance)
{
    if (distance <= light.radius)
        return 1.0;
    if (light.attenuation <= 0.0)
        return 0.0;
    return 1.0 - smoothstep(0.0, 1.0, (distance - light.radius) / light.attenuation);
}

void main()
{
    vec4 albedo = texture(albedoMap, texCoord);
    if (!useLighting) {
        fragColor = albedo;
        return;
    }

    vec3 normal = vec3(0.0, 0.0, 1.0);
    if (useNormalMap)
        normal = normalize(texture(normalMap, texCoord).xyz * 2.0 - 1.0);
    vec3 toViewer = normalize(viewPos - worldPosition);

    vec3 light = vec3(Ambient);
    vec3 shine = vec3(0.0);
    int count = clamp(numLights, 0, MaxLights);
    for (int i = 0; i < count; ++i) {
        vec2 offset = lights[i].position.xy - worldPosition.xy;
        vec3 radiance = lights[i].color * max(lights[i].intensity, 0.0) * reach(lights[i], length(offset));
        if (!useNormalMap) {
            light += radiance;
            continue;
        }
        vec3 toLight = normalize(vec3(offset, LightHeight));
        light += radiance * max(dot(normal, toLight), 0.0);
        shine += radiance * 0.25 * pow(max(dot(normal, normalize(toLight + toViewer)), 0.0), 32.0);
    }
    fragColor = vec4(albedo.rgb * light + shine, albedo.a);
}
