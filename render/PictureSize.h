// The picture's own size, 800 by 600: the window's in the reference build, the offscreen
// image's at first and wherever another size fails, and the size in which the texts are laid
// out and the blur measures its kernel.
#pragma once

namespace picture {

constexpr int width = 800;
constexpr int height = 600;

}  // namespace picture
