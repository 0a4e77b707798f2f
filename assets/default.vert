#version 150 core
// Board blocks: flat faces, so the light is worked out per vertex and interpolated.
// Three terms: a dim ambient on every face; light from the sky, which falls on faces turned
// up and reaches high tops far more than the floor down between the blocks, so blocks stand
// out from the floor and their tops from their sides everywhere; and the point light over
// the food, whose pool marks where the food is. The food's own pillar, right under that
// lamp, glows in its colour instead, so that it neither drowns in its own light nor clips.
in vec3 position;
in vec3 normal;

uniform mat4 trans;
uniform mat4 view;
uniform mat4 proj;
uniform vec3 color;
uniform vec3 lightPos;
uniform vec3 lightInt;

out vec3 shade;

const float ambient = 0.3;
const float skyGain = 0.55;
const float floorSkyShare = 0.2;  // of the sky a face at floor level sees
const float skyFullHeight = 1.5;  // from this height up a face sees all of the sky
const float diffuseGain = 1.6;
const float falloff = 0.015;
const float pillarRadius = 0.4;  // the pillar's corners lie 0.32 from the lamp's axis, all else 0.65 or more
const float glowTop = 1.1;
const float glowSide = 0.85;

void main() {
    vec4 world = trans * vec4(position, 1.0);
    // The tile's slanted normals are not unit length; the model matrices only translate
    // and scale positively, so the upper 3x3 keeps directions.
    vec3 n = normalize(mat3(trans) * normal);
    vec3 toLight = lightPos - world.xyz;
    float dist2 = dot(toLight, toLight);
    float lambert = max(dot(n, toLight * inversesqrt(dist2)), 0.0);
    vec3 diffuse = lightInt * (diffuseGain * lambert / (1.0 + falloff * dist2));
    float sky = skyGain * max(n.y, 0.0) * mix(floorSkyShare, 1.0, clamp(world.y / skyFullHeight, 0.0, 1.0));
    shade = color * (vec3(ambient + sky) + diffuse);
    if (dot(toLight.xz, toLight.xz) < pillarRadius * pillarRadius) shade = color * mix(glowSide, glowTop, max(n.y, 0.0));
    // Two matrix-vector products, not a matrix-matrix product for every vertex.
    gl_Position = proj * (view * world);
}
