#version 150 core
// Benchmark only: the same light model as the game's, evaluated for every pixel.
in vec3 worldPos;
in vec3 worldNormal;

uniform vec3 color;
uniform vec3 lightPos;
uniform vec3 lightInt;
out vec4 outColor;

const float ambient = 0.45;
const float diffuseGain = 1.6;
const float falloff = 0.015;

void main() {
    vec3 n = normalize(worldNormal);
    vec3 toLight = lightPos - worldPos;
    float dist2 = dot(toLight, toLight);
    float lambert = max(dot(n, toLight * inversesqrt(dist2)), 0.0);
    vec3 diffuse = lightInt * (diffuseGain * lambert / (1.0 + falloff * dist2));
    outColor = vec4(color * (vec3(ambient) + diffuse), 1.0);
}
