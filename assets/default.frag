#version 150 core
// Board blocks: the colour lit at the vertices.
in vec3 shade;
out vec4 outColor;

void main() {
    outColor = vec4(shade, 1.0);
}
