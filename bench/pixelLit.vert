#version 150 core
// Benchmark only: a plain per-pixel point light, the reference that per-vertex lighting beats.
in vec3 position;
in vec3 normal;

uniform mat4 trans;
uniform mat4 view;
uniform mat4 proj;

out vec3 worldPos;
out vec3 worldNormal;

void main() {
    vec4 world = trans * vec4(position, 1.0);
    worldPos = world.xyz;
    worldNormal = mat3(trans) * normal;
    gl_Position = proj * view * world;
}
