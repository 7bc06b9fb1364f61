// CRC-8/MAXIM (reflected polynomial 0x8C, initial value 0, no final inversion), table-driven:
// the checksum of the device links of both programs.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

extern const std::array<uint8_t, 256> Crc8Table;

// The CRC of data[first] to data[last], both included; 0 when first > last.
uint8_t Crc8(const uint8_t* data, int first, int last);
