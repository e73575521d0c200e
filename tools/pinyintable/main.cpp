// Writes the pinyin readings of every Han character as C++ source, the file given as the only
// argument:
//     ondrel_pinyintable core/pinyintable_data.cpp
// Each reading is ICU's, by the transform below, for the character alone, kept to its ASCII
// letters in lower case: what the matcher used to ask ICU for at run time. The same ICU always
// gives the same bytes. The layout is described in core/pinyintable.h.

#include <unicode/translit.h>
#include <unicode/uclean.h>
#include <unicode/uscript.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kTransform = "Han-Latin; Latin-ASCII";
constexpr char32_t kLastCodePoint = 0x10FFFF;
// What the layout can hold: a reading's number in 9 bits, a count of readings in 16.
constexpr std::size_t kMostReadings = 512;
constexpr std::size_t kMostCharacters = 65535;

bool isHan(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(UChar32(c), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

// ICU gives a character without a reading back unchanged (or as its canonical equivalent, for
// a compatibility ideograph), so what is left once all but the letters are gone is the reading.
std::string letters(const icu::UnicodeString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t u = text.charAt(i);
        if (u >= u'a' && u <= u'z')
            out += char(u);
        else if (u >= u'A' && u <= u'Z')
            out += char(u - u'A' + 'a');
    }
    return out;
}

// Numbers as C++ initialisers, as many to a line as fit in 100 columns.
template <class T, class Show>
void writeArray(std::ostream& out, const char* type, const char* name, const std::vector<T>& values,
                Show show)
{
    out << "constexpr " << type << ' ' << name << "[] = {\n";
    std::string line = "   ";
    for (const T& value : values) {
        const std::string item = ' ' + show(value) + ',';
        if (line.size() + item.size() > 100) {
            out << line << '\n';
            line = "   ";
        }
        line += item;
    }
    if (line.size() > 3)
        out << line << '\n';
    out << "};\n";
}

std::string decimal(unsigned value)
{
    return std::to_string(value);
}

std::string hex64(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: ondrel_pinyintable OUTPUT.cpp\n";
        return 2;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transliterator(
        icu::Transliterator::createInstance(kTransform, UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !transliterator) {
        std::cerr << "ondrel_pinyintable: ICU has no transform " << kTransform << " ("
                  << u_errorName(status) << ")\n";
        return 1;
    }

    // Every Han code point that has a reading, ascending, with its reading.
    std::vector<std::pair<char32_t, std::string>> found;
    for (char32_t c = 0; c <= kLastCodePoint; ++c) {
        if (!isHan(c))
            continue;
        icu::UnicodeString text(static_cast<UChar32>(c));
        transliterator->transliterate(text);
        std::string reading = letters(text);
        if (!reading.empty())
            found.emplace_back(c, std::move(reading));
    }

    std::map<std::string, std::uint16_t> numbers;
    for (const auto& entry : found)
        numbers.emplace(entry.second, 0);
    if (numbers.size() > kMostReadings || found.size() > kMostCharacters) {
        std::cerr << "ondrel_pinyintable: " << numbers.size() << " readings of " << found.size()
                  << " characters do not fit the layout\n";
        return 1;
    }
    std::vector<unsigned> starts;
    std::string pool;
    for (auto& [reading, number] : numbers) {
        number = std::uint16_t(starts.size());
        starts.push_back(unsigned(pool.size()));
        pool += reading;
    }
    starts.push_back(unsigned(pool.size()));

    std::vector<unsigned> blocks;
    std::vector<std::uint64_t> masks;
    std::vector<unsigned> before;
    std::vector<unsigned> low;
    std::vector<unsigned> high((found.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto& [c, reading] = found[i];
        const unsigned block = unsigned(c >> 6);
        if (blocks.empty() || blocks.back() != block) {
            blocks.push_back(block);
            masks.push_back(0);
            before.push_back(unsigned(i));
        }
        masks.back() |= std::uint64_t(1) << (c & 63);
        const unsigned number = numbers.at(reading);
        low.push_back(number & 0xFF);
        if (number > 0xFF)
            high[i / 8] |= 1u << (i % 8);
    }

    std::ostringstream out;
    out << "// The pinyin readings of Han characters, written by tools/pinyintable from ICU "
        << U_ICU_VERSION << "'s\n// \"" << kTransform
        << "\" transform: do not edit, run the tool again (see core/pinyintable.h).\n"
        << "// " << found.size() << " characters, " << numbers.size() << " readings.\n"
        << "// clang-format off\n"
        << "#include \"core/pinyintable.h\"\n\n#include <iterator>\n\nnamespace {\n\n";
    writeArray(out, "std::uint16_t", "kBlocks", blocks, decimal);
    writeArray(out, "std::uint64_t", "kMasks", masks, hex64);
    writeArray(out, "std::uint16_t", "kBefore", before, decimal);
    writeArray(out, "std::uint8_t", "kLow", low, decimal);
    writeArray(out, "std::uint8_t", "kHigh", high, decimal);
    out << "constexpr char kPool[] =";
    for (std::size_t at = 0; at < pool.size(); at += 80)
        out << "\n    \"" << pool.substr(at, 80) << '"';
    out << ";\n";
    writeArray(out, "std::uint16_t", "kStarts", starts, decimal);
    out << "\n} // namespace\n\n"
        << "const pinyintable::Table pinyintable::kTable = {kBlocks, kMasks, kBefore, "
           "std::size(kBlocks),\n"
        << "                                               kLow, kHigh, kPool, kStarts, "
           "std::size(kStarts) - 1};\n";

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::cerr << "ondrel_pinyintable: cannot write " << argv[1] << '\n';
        return 1;
    }
    std::cout << found.size() << " characters in " << blocks.size() << " blocks, " << numbers.size()
              << " readings\n";
    transliterator.reset();
    u_cleanup();
    return 0;
}
