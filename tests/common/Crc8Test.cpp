/*
 * Checks Crc8 over inclusive index ranges of a byte buffer against fixed expected values, and
 * spot-checks entries of the exposed table Crc8Table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Crc8.h"

TEST(Crc8, KnownValues) {
    struct Case { std::vector<uint8_t> data; int first, last; uint8_t crc; };
    const std::string check = "123456789";
    // The last index is inclusive: 0..8 covers all nine bytes, the inner range 1..3 reads the same
    // three bytes as 0..2 and so gives 0x43, and first greater than last yields zero.
    std::vector<Case> cases = {
        {{check.begin(), check.end()}, 0, 8, 0xA1},
        {{0x55, 0x55, 0x51}, 0, 2, 0x43},
        {{0x55, 0x55, 0x52}, 0, 2, 0xA1},
        {{0x00, 0x55, 0x55, 0x51, 0x00}, 1, 3, 0x43},   // an inner range
        {{0x55, 0x55, 0x51}, 2, 1, 0x00},               // first > last
        {{0x01}, 0, 0, 0x5E},
    };
    for (const Case& c : cases) EXPECT_EQ(Crc8(c.data.data(), c.first, c.last), c.crc) << c.first << ".." << c.last;
}

TEST(Crc8, TableStartsWithTheMaximEntries) {
    const uint8_t first[] = {0x00, 0x5E, 0xBC, 0xE2, 0x61, 0x3F, 0xDD, 0x83};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Crc8Table[i], first[i]) << i;
    EXPECT_EQ(Crc8Table[255], 0x35);
}
