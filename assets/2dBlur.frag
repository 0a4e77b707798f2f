#version 150 core
// The offscreen image blurred for the game-over screen. Nine taps, eight of them placed
// between texels so that bilinear filtering averages four texels each: a soft blur of a
// few pixels' radius at the cost of nine reads.
in vec2 uv;
uniform sampler2D image;
out vec4 fragColor;

const float reach = 3.5;

void main() {
    vec2 texel = reach / vec2(textureSize(image, 0));
    vec3 sum = texture(image, uv).rgb * 0.2;
    sum += texture(image, uv + texel * vec2(1.0, 0.0)).rgb * 0.12;
    sum += texture(image, uv + texel * vec2(-1.0, 0.0)).rgb * 0.12;
    sum += texture(image, uv + texel * vec2(0.0, 1.0)).rgb * 0.12;
    sum += texture(image, uv + texel * vec2(0.0, -1.0)).rgb * 0.12;
    sum += texture(image, uv + texel * vec2(0.7, 0.7)).rgb * 0.08;
    sum += texture(image, uv + texel * vec2(-0.7, 0.7)).rgb * 0.08;
    sum += texture(image, uv + texel * vec2(0.7, -0.7)).rgb * 0.08;
    sum += texture(image, uv + texel * vec2(-0.7, -0.7)).rgb * 0.08;
    fragColor = vec4(sum * 0.85, 1.0);
}
