#include "pinyintable.h"

#include <algorithm>
#include <bit>

QByteArrayView pinyintable::reading(char32_t c)
{
    if (c > 0x10FFFF)
        return {};
    const Table& table = kTable;
    const std::uint16_t block = std::uint16_t(c >> 6);
    const std::uint16_t* end = table.blocks + table.blockCount;
    const std::uint16_t* found = std::lower_bound(table.blocks, end, block);
    if (found == end || *found != block)
        return {};
    const std::size_t at = std::size_t(found - table.blocks);
    const unsigned bit = unsigned(c & 63);
    const std::uint64_t mask = table.masks[at];
    if (!((mask >> bit) & 1))
        return {};
    // The block's readings are in code-point order: this one comes after those of the
    // code points below it in the block.
    const std::size_t i =
        table.before[at] + std::size_t(std::popcount(mask & ((std::uint64_t(1) << bit) - 1)));
    const unsigned number = table.low[i] | (((table.high[i / 8] >> (i % 8)) & 1u) << 8);
    const std::uint16_t start = table.starts[number];
    return QByteArrayView(table.pool + start, table.starts[number + 1] - start);
}
