#version 150 core
// Benchmark only: the board's geometry with no lighting, the floor of what a frame costs.
// The colour goes through as an output rather than being read in the fragment stage, as
// that is the cheaper of the two on llvmpipe (fragment constants are re-sent per change).
in vec3 position;
in vec3 normal;

uniform mat4 trans;
uniform mat4 view;
uniform mat4 proj;
uniform vec3 color;

out vec3 shade;

void main() {
    shade = color;
    gl_Position = proj * (view * (trans * vec4(position, 1.0)));
}
