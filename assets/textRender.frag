#version 150 core
// Glyphs from a distance-field atlas. Each texel holds the signed distance from its centre to
// the glyph's outline, 128 on the outline and fieldSpread texels per 128 steps, positive
// inside. Turned into screen pixels with the derivatives of the atlas coordinates, it gives
// an edge that ramps over one pixel at every drawn size. The output is premultiplied by the
// coverage, for the blend function (one, one minus source alpha).
in vec2 uv;
uniform sampler2D atlas;
uniform vec3 color;
out vec4 fragColor;

const float outline = 128.0 / 255.0;
const float fieldSpread = 3.0;
const float texelsPerStep = fieldSpread * 255.0 / 128.0;
const float smallestScale = 1e-4;

void main() {
    float inside = (texture(atlas, uv).r - outline) * texelsPerStep;
    vec2 texels = uv * vec2(textureSize(atlas, 0));
    float texelsPerPixel = 0.5 * (length(dFdx(texels)) + length(dFdy(texels)));
    float coverage = clamp(inside / max(texelsPerPixel, smallestScale) + 0.5, 0.0, 1.0);
    fragColor = vec4(color * coverage, coverage);
}
