/*
 * Builds the 256-entry table at compile time by shifting each byte right eight times and folding
 * in the polynomial whenever a set bit drops out; Crc8 then feeds each byte through it.
 */
#include "common/Crc8.h"

static constexpr std::array<uint8_t, 256> MakeCrc8Table() {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint8_t value = (uint8_t)i;
        for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (uint8_t)((value >> 1) ^ 0x8C) : (uint8_t)(value >> 1);
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint8_t, 256> Crc8Table = MakeCrc8Table();

uint8_t Crc8(const uint8_t* data, int first, int last) {
    uint8_t crc = 0;
    for (int i = first; i <= last; ++i) crc = Crc8Table[crc ^ data[i]];
    return crc;
}
