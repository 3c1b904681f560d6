#pragma once
// Window designs are measured in twips: 15 twips make one pixel at 96 dots per inch.

namespace Twips {
// Pixels of a length in twips, to the nearest pixel.
constexpr int px(int twips) { return (twips + 7) / 15; }
// Twips of a length in pixels.
constexpr int twips(int px) { return px * 15; }
}  // namespace Twips
