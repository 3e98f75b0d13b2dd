// libFuzzer target for the city file reader. The input is the file's text.
// Every record the reader gives must be one that the search can find by its
// own name, and that, written as a line of the file, reads back as the same
// record.
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <string>

#include "files/CityFile.h"

namespace {

using namespace zentrack;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

std::string capitals(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CityReader reader(std::string(reinterpret_cast<const char*>(data), size));
    std::size_t minimumBytes = 0;
    CityRecord record;
    while (reader.next(record)) {
        // Each of a record's four items takes at least one byte of the file
        // (a faulty record with an unclosed name is that one item), so the
        // reader always moves on and ends.
        minimumBytes += record.faulty ? 1 : 4;
        check(minimumBytes <= size);
        // A record that is not faulty lies within the site's ranges.
        check(record.faulty || (std::fabs(record.latitudeDeg) <= 90 && std::fabs(record.longitudeDeg) <= 180 &&
                                record.elevationM >= -500 && record.elevationM <= 10000));
        check(cityNameMatches(record.name, capitals(record.name)));

        const std::string line = cityRecordLine(record);
        CityReader again(line);
        CityRecord back;
        check(again.next(back));
        check(back.name == storableText(record.name));
        check(cityRecordLine(back) == line);
        check(!again.next(back));
    }
    // At the end the reader stays at the end.
    check(!reader.next(record));
    return 0;
}
