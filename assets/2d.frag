#version 150 core
// The offscreen image on the window. Where the picture's box has the image's own size, each
// pixel reads its own texel unfiltered, which costs a software driver far less than a
// filtered read: at a pixel's centre uv lies half a texel inside that texel, so rounding down
// finds it whatever the interpolation's last bits.
// Built again with STRETCHED defined, the program stretches the image, or the smaller
// backdrop, over a larger box with linear filtering, its reads at the image's edges held
// inside it: the default repeat wrap would otherwise filter in the opposite edge (the bright
// near wall along the top of the window, and the dark sky along its bottom).
in vec2 uv;
uniform sampler2D image;
out vec4 fragColor;

void main() {
#ifdef STRETCHED
    vec2 lo = 0.5 / vec2(textureSize(image, 0));
    fragColor = vec4(texture(image, clamp(uv, lo, 1.0 - lo)).rgb, 1.0);
#else
    fragColor = vec4(texelFetch(image, ivec2(uv * vec2(textureSize(image, 0))), 0).rgb, 1.0);
#endif
}
