#version 150 core
// The offscreen image, texel for texel, where the picture's box on the window has the
// image's own size: each pixel reads its own texel unfiltered, which costs a software driver
// far less than a filtered read. At a pixel's centre uv lies half a texel inside that texel,
// so rounding down finds it whatever the interpolation's last bits.
in vec2 uv;
uniform sampler2D image;
out vec4 fragColor;

void main() {
    fragColor = vec4(texelFetch(image, ivec2(uv * vec2(textureSize(image, 0))), 0).rgb, 1.0);
}
