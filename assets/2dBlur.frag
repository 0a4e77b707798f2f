#version 150 core
// The backdrop of the game-over and pause screens: the offscreen image blurred and dimmed,
// so that the board reads as a backdrop and the texts on it stay legible wherever the food's
// light or the snake lies.
//
// Blur. Sizes below are in texels of the picture at 800 by 600; the image may be drawn
// larger (at the size the picture is shown), and the backdrop is the same whatever its size.
// The program is drawn into a target of 200 by 150, so that each fragment's uv is the
// picture's texel corner at the centre of a 4 by 4 block; the stretch program then stretches
// that target over the window with linear filtering. Each fragment makes eight reads round
// its corner, each on a texel corner too, so that bilinear filtering averages a 2 by 2 block
// with it. The eight blocks lie on eight different columns and eight different rows, which
// together cover 16 texels without a gap either way: anything that runs along the picture's
// rows or columns (the tile grid, the walls' edges) is averaged over a 16 by 16 box, about a
// tile wide. The reads come in pairs opposite each other, so the picture does not move. A
// larger image has more texels in each block: each read is then n by n reads of the image,
// n its texels per picture texel rounded up (BLOCK_READS below), spread evenly over the
// block. Every read is the fragment's own: nothing depends on how a driver groups fragments
// or takes derivatives. The blurred picture changes little from one texel to the next, so a
// texel of the target for every four of the picture is enough for the stretch.
in vec2 uv;
uniform sampler2D image;
out vec4 fragColor;

// Offsets in texels from the fragment's corner; each is read at + and -.
const vec2 reads[4] = vec2[4](vec2(7.0, 1.0), vec2(5.0, -5.0), vec2(3.0, 7.0), vec2(1.0, -3.0));
const float readCount = 8.0;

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
// Where the texts are (their layout is the Game's), in pixels of the picture from its
// bottom-left corner: an ellipse round both lines, fully dark inside and back to the
// board's dimming at edgeFade times its size.
const vec2 textCentre = vec2(400.0, 275.0);
const vec2 textRadii = vec2(260.0, 75.0);
const float edgeFade = 1.8;
const float keptSaturation = 0.5;

// The picture's size, in whose texels the reads and the texts' place are given.
const vec2 pictureSize = vec2(800.0, 600.0);

void main() {
    vec2 size = vec2(textureSize(image, 0));
    vec2 texel = 1.0 / size;
    // Reads stay inside the image: at its edges the default repeat wrap would otherwise pull
    // in the opposite edge.
    vec2 lo = 0.5 * texel;
    vec2 hi = 1.0 - lo;
    // The image's texels per picture texel.
    vec2 scale = size / pictureSize;
#ifdef BLOCK_READS
    // An image larger than the picture (the game defines BLOCK_READS as its texels per
    // picture texel, rounded up): each read of a block is BLOCK_READS by BLOCK_READS reads,
    // spread evenly over it. The loops have fixed lengths, so a driver unrolls them.
    const float spacing = 2.0 / float(BLOCK_READS);
    vec3 sum = vec3(0.0);
    for (int a = 0; a < BLOCK_READS; ++a) {
        for (int b = 0; b < BLOCK_READS; ++b) {
            vec2 spread = (vec2(float(a), float(b)) + 0.5) * spacing - 1.0;
            for (int i = 0; i < 4; ++i) {
                vec2 offset = (reads[i] + spread) * scale * texel;
                sum += texture(image, clamp(uv + offset, lo, hi)).rgb + texture(image, clamp(uv - offset, lo, hi)).rgb;
            }
        }
    }
    vec3 blurred = sum / (readCount * float(BLOCK_READS * BLOCK_READS));
#else
    // The image at the picture's size (or smaller): one read a block, on its corner.
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        vec2 offset = reads[i] * scale * texel;
        sum += texture(image, clamp(uv + offset, lo, hi)).rgb + texture(image, clamp(uv - offset, lo, hi)).rgb;
    }
    vec3 blurred = sum / readCount;
#endif

    float behindText = 1.0 - smoothstep(1.0, edgeFade, length((uv * pictureSize - textCentre) / textRadii));
    float ceiling = mix(ceilingOverBoard, ceilingBehindText, behindText);
    float luma = dot(lumaWeights, blurred * blurred);
    float above = max(luma - keptLuma, 0.0);
    float target = keptLuma + above * ceiling / (above + ceiling);
    vec3 dimmed = blurred * sqrt(target / max(luma, keptLuma));
    fragColor = vec4(mix(vec3(dot(lumaWeights, dimmed)), dimmed, keptSaturation), 1.0);
}
