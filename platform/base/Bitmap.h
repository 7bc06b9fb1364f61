// A device-independent picture: what resource libraries decode and the class library shows.
#pragma once
#include <cstdint>
#include <vector>

// Width x Height pixels, 0x00RRGGBB each, rows top to bottom.
class TBitmap {
public:
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
    bool Empty() const { return Width <= 0 || Height <= 0; }
};
