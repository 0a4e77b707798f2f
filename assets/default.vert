#version 150 core
// Board blocks: flat faces, so the point light is evaluated per vertex and interpolated.
in vec3 position;
in vec3 normal;

uniform mat4 trans;
uniform mat4 view;
uniform mat4 proj;
uniform vec3 color;
uniform vec3 lightPos;
uniform vec3 lightInt;

out vec3 shade;

const float ambient = 0.45;
const float diffuseGain = 1.6;
const float falloff = 0.015;

void main() {
    vec4 world = trans * vec4(position, 1.0);
    // The tile's slanted normals are not unit length; the model matrices only translate
    // and scale positively, so the upper 3x3 keeps directions.
    vec3 n = normalize(mat3(trans) * normal);
    vec3 toLight = lightPos - world.xyz;
    float dist2 = dot(toLight, toLight);
    float lambert = max(dot(n, toLight * inversesqrt(dist2)), 0.0);
    vec3 diffuse = lightInt * (diffuseGain * lambert / (1.0 + falloff * dist2));
    shade = color * (vec3(ambient) + diffuse);
    // Two matrix-vector products, not a matrix-matrix product for every vertex.
    gl_Position = proj * (view * world);
}
