// libFuzzer target for the CSV reader of orbit mean-elements messages: the
// reader, then the checks of fuzz/OmmFuzzCheck.h on what it read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "OmmFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkOmmFieldSets(zentrack::readOmmCsv(std::string(reinterpret_cast<const char*>(data), size)));
    return 0;
}
