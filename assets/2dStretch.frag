#version 150 core
// The offscreen image, or the smaller backdrop, stretched over a larger box with linear
// filtering. Reads at the image's edges are held inside it: the default repeat wrap would
// otherwise filter in the opposite edge (the bright near wall along the top of the window,
// and the dark sky along its bottom).
in vec2 uv;
uniform sampler2D image;
out vec4 fragColor;

void main() {
    vec2 lo = 0.5 / vec2(textureSize(image, 0));
    fragColor = vec4(texture(image, clamp(uv, lo, 1.0 - lo)).rgb, 1.0);
}
