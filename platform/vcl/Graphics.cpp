/*
 * Turns a TColor into 0x00RRGGBB for drawing: system colours by their low byte, plain colours by
 * swapping red and blue.
 */
#include "platform/vcl/Graphics.h"

uint32_t ColorToRGB(TColor color) {
    if (color < 0) {
        switch (color & 0xFF) {
        case 0x01: return 0x3A6EA5;   // desktop background
        case 0x05: return 0xFFFFFF;   // window
        case 0x08: return 0x000000;   // window text
        case 0x0D: return 0x0078D7;   // highlight
        case 0x0F: return 0xF0F0F0;   // button face
        case 0x18: return 0xFFFFE1;   // info background
        default: return 0xC0C0C0;
        }
    }
    uint32_t c = uint32_t(color);
    // Example: clRed 0x0000FF becomes 0xFF0000.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
