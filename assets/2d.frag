#version 150 core
// The offscreen image, texel for texel.
in vec2 uv;
uniform sampler2D image;
out vec4 fragColor;

void main() {
    fragColor = vec4(texture(image, uv).rgb, 1.0);
}
