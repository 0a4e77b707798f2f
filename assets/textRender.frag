#version 150 core
// The atlas holds coverage in its colour channels: glyph colour premultiplied by it.
in vec2 uv;
uniform sampler2D atlas;
uniform vec3 color;
out vec4 fragColor;

void main() {
    float coverage = texture(atlas, uv).r;
    fragColor = vec4(color * coverage, coverage);
}
