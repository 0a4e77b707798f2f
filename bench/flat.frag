#version 150 core
// Benchmark only: each block in its flat colour.
in vec3 shade;
out vec4 outColor;

void main() {
    outColor = vec4(shade, 1.0);
}
