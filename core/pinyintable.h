#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

// The pinyin reading of every Han character, as ICU's "Han-Latin; Latin-ASCII" transform gives
// it for the character alone, kept to lower-case ASCII letters ("lu" for 绿). Made at build
// time by tools/pinyintable into core/pinyintable_data.cpp (committed; a test makes it again
// and compares), so that reading a name needs no transliterator: ICU takes about 150 M
// instructions to build one.
namespace pinyintable {

// The reading of `c`; empty for a character that is not Han or that ICU gives no reading for.
QByteArrayView reading(char32_t c);

// The table's layout, as the generated file fills it in. Code points are grouped by 64 (the
// block of c is c >> 6); only blocks holding a reading are listed. A reading is a number into
// the sorted list of distinct readings; there are fewer than 512, so each number is kept as its
// low 8 bits plus one bit in a bit set.
struct Table
{
    const std::uint16_t* blocks = nullptr; // ascending block numbers
    const std::uint64_t* masks = nullptr;  // bit n: the block's code point n has a reading
    const std::uint16_t* before = nullptr; // the readings of every block before this one
    std::size_t blockCount = 0;
    const std::uint8_t* low = nullptr;     // each reading's low 8 bits, in code-point order
    const std::uint8_t* high = nullptr;    // its 9th bit: bit i % 8 of byte i / 8
    const char* pool = nullptr;            // the distinct readings, concatenated
    const std::uint16_t* starts = nullptr; // reading r is pool[starts[r], starts[r + 1])
    std::size_t readingCount = 0;
};
extern const Table kTable;

} // namespace pinyintable
