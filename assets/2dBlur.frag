#version 150 core
// The offscreen image blurred for the game-over screen, at the cost of five reads.
// The centre texel plus four reads placed on texel corners, so that bilinear filtering
// averages a 2 by 2 block with each. The blocks turn about the centre like a pinwheel and
// with it tile 17 texels: the 3 by 3 square and two of the three middle texels on each side
// of the 5 by 5 square, all weighted equally, with no shift of the picture. Each further
// read would widen it by four texels, and on a software renderer every read is a
// noticeable share of the frame.
in vec2 uv;
uniform sampler2D image;
out vec4 fragColor;

const float centreWeight = 1.0 / 17.0;
const float blockWeight = 4.0 / 17.0;

// Reads stay inside the image: at its edges the default repeat wrap would otherwise pull
// in the opposite edge.
vec3 block(vec2 at, vec2 lo, vec2 hi) {
    return texture(image, clamp(at, lo, hi)).rgb;
}

void main() {
    vec2 texel = 1.0 / vec2(textureSize(image, 0));
    vec2 lo = 0.5 * texel;
    vec2 hi = 1.0 - lo;
    vec3 blocks = block(uv + texel * vec2(1.5, 0.5), lo, hi) + block(uv + texel * vec2(-0.5, 1.5), lo, hi) +
                  block(uv + texel * vec2(-1.5, -0.5), lo, hi) + block(uv + texel * vec2(0.5, -1.5), lo, hi);
    fragColor = vec4(texture(image, uv).rgb * centreWeight + blocks * blockWeight, 1.0);
}
