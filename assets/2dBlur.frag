#version 150 core
// The game-over backdrop: the offscreen image blurred and dimmed, so that the board reads as
// a backdrop and the texts on it stay legible wherever the food's light or the snake lies.
//
// Blur. The four fragments of each 2 by 2 quad make two reads each and share them through
// the screen-space derivatives (which are differences within the quad), so every fragment
// gets the mean of all eight. Each read sits on a texel corner, so bilinear filtering
// averages a 2 by 2 block with it. The eight blocks lie on eight different columns and eight
// different rows, which together cover 16 texels without a gap either way: anything that
// runs along the image's rows or columns (the tile grid, the walls' edges) is averaged over a
// 16 by 16 box, about a tile wide, at two reads a pixel. The pattern is point-symmetric
// about the quad's centre, so the picture does not move.
//
// The sharing needs each derivative taken within the fragment's own row or column of the
// quad. Many drivers do so, llvmpipe among them, but a driver may give one coarse value per
// quad; where the driver offers the fine forms they are asked for by name.
#ifdef GL_ARB_derivative_control
#extension GL_ARB_derivative_control : enable
#define rowDifference dFdxFine
#define columnDifference dFdyFine
#else
#define rowDifference dFdx
#define columnDifference dFdy
#endif
in vec2 uv;
uniform sampler2D image;
out vec4 fragColor;

// Offsets in texels from the quad's centre, one pair (+ and -) per fragment of the quad.
const vec2 reads[4] = vec2[4](vec2(7.0, 1.0), vec2(5.0, -5.0), vec2(3.0, 7.0), vec2(1.0, -3.0));
const float readsPerQuad = 8.0;

// Dimming. The blurred colour's luminance, roughly (its channels squared, an upper bound of
// the true one above the darkest shades), is kept up to that of the clear colour, so bare
// parts keep it, and above it is squeezed towards a ceiling: low behind the texts, so that
// they stand out from whatever lies there, higher over the rest of the board. Half the
// colour goes too: the walls' and the snake's hues would otherwise keep their outlines
// as sharp steps of colour, however smooth the blur.
const vec3 lumaWeights = vec3(0.2126, 0.7152, 0.0722);
const float keptLuma = 0.0105;
const float ceilingOverBoard = 0.025;
const float ceilingBehindText = 0.015;
// Where the texts are (their layout is the Game's), in pixels of the image from its
// bottom-left corner: an ellipse round both lines, fully dark inside and back to the
// board's dimming at edgeFade times its size.
const vec2 textCentre = vec2(400.0, 275.0);
const vec2 textRadii = vec2(260.0, 75.0);
const float edgeFade = 1.8;
const float keptSaturation = 0.5;

void main() {
    vec2 size = vec2(textureSize(image, 0));
    vec2 texel = 1.0 / size;
    // Reads stay inside the image: at its edges the default repeat wrap would otherwise pull
    // in the opposite edge.
    vec2 lo = 0.5 * texel;
    vec2 hi = 1.0 - lo;

    // This fragment's place in its quad: 0 in the left column and bottom row, 1 in the other.
    vec2 place = mod(floor(gl_FragCoord.xy), 2.0);
    vec2 towardsOther = 1.0 - 2.0 * place;
    vec2 quadCentre = uv + 0.5 * towardsOther * vec2(dFdx(uv).x, dFdy(uv).y);
    vec2 offset = reads[int(place.x + 2.0 * place.y)] * texel;
    vec3 own = texture(image, clamp(quadCentre + offset, lo, hi)).rgb +
               texture(image, clamp(quadCentre - offset, lo, hi)).rgb;
    // Own value plus the neighbour's across, then that row's sum plus the other row's.
    vec3 row = 2.0 * own + towardsOther.x * rowDifference(own);
    vec3 blurred = (2.0 * row + towardsOther.y * columnDifference(row)) / readsPerQuad;

    float behindText = 1.0 - smoothstep(1.0, edgeFade, length((uv * size - textCentre) / textRadii));
    float ceiling = mix(ceilingOverBoard, ceilingBehindText, behindText);
    float luma = dot(lumaWeights, blurred * blurred);
    float above = max(luma - keptLuma, 0.0);
    float target = keptLuma + above * ceiling / (above + ceiling);
    vec3 dimmed = blurred * sqrt(target / max(luma, keptLuma));
    fragColor = vec4(mix(vec3(dot(lumaWeights, dimmed)), dimmed, keptSaturation), 1.0);
}
