#version 150 core
// Glyph quads: the unit quad scaled to the cell size and moved to the pen, both in clip units.
in vec2 position;
in vec2 texcoord;
uniform vec2 scale;
uniform vec2 placement;
out vec2 uv;

void main() {
    uv = texcoord;
    gl_Position = vec4(position * scale + placement, 0.0, 1.0);
}
