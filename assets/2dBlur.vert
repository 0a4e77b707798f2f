#version 150 core
// Full-screen quad: clip-space position and the offscreen image coordinate.
in vec2 position;
in vec2 texcoord;
out vec2 uv;

void main() {
    uv = texcoord;
    gl_Position = vec4(position, 0.0, 1.0);
}
