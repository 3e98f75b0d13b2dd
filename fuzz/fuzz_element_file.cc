// libFuzzer target for the element-file reader: the record search with
// its line checks, the conversion of found records and their propagation.
// The first line of the input is the requested satellite name, the rest
// the file. Build and run (clang):
//   cmake -S . -B build-fuzz -DZENTRACK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
//         -DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS -DZENTRACK_BUILD_TESTS=OFF -DZENTRACK_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target fuzz_element_file
//   build-fuzz/fuzz_element_file -max_total_time=60 tests/orbit/fuzz-corpus
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orbit/ElementFile.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/sgp4/Sgp4.h"

namespace {

using namespace zentrack;

class CountingMessages : public RecordMessages {
public:
    void line(const std::string& text) override {
        // Messages are single lines of a known few kinds.
        if (text.find('\n') != std::string::npos || text.size() > 80) std::abort();
        ++count;
    }
    int count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\n');
    ElementSearch search;
    search.requestedName = input.substr(0, end == std::string::npos ? input.size() : end).substr(0, 24);
    ElementFileReader file(end == std::string::npos ? std::string() : input.substr(end + 1));
    CountingMessages messages;
    // Every result is one of the three; a found record is rejected and the
    // search goes on, as in the dialog, until the file gives no more.
    for (int records = 0; records < 1000; ++records) {
        ElementSet elements;
        const RecordResult result = findElementRecord(file, search, elements, messages);
        if (result == RecordResult::recordNotFound || result == RecordResult::recordFaulty) break;
        if (result != RecordResult::recordFound) std::abort();
        if (!(elements.meanMotionRevDay > 0) || !(elements.epochDay >= 0 && elements.epochDay < 367)) std::abort();
        convertEpoch(elements);
        convertUnits(elements);
        const Sgp4State state = initialiseSgp4(elements);
        for (double t : {0.0, 720.0, -720.0}) {
            try {
                propagateSgp4(state, t);
            } catch (const OrbitDecayedError&) {
            }
        }
    }
    return 0;
}
