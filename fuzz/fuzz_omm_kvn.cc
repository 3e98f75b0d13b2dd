// libFuzzer target for the KVN reader of orbit mean-elements messages: the
// reader itself, the check and conversion of every object it finds, the
// two-line writer and the element set for the propagator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orbit/ElementFile.h"
#include "orbit/OmmReader.h"
#include "orbit/TleWriter.h"

using namespace zentrack;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const OmmFieldSets sets = readOmmKvn(input);
    if (!sets.error.empty() && !sets.objects.empty()) std::abort();
    for (const OmmFields& fields : sets.objects) {
        OmmRecord record;
        std::string problem;
        if (!ommRecordFromFields(fields, record, problem)) {
            if (problem.empty()) std::abort();
            continue;
        }
        TleLines lines;
        if (writeTle(record, lines, problem)) {
            // Written lines are sound two-line sets.
            if (lines.line1.size() != 69 || lines.line2.size() != 69 || lines.name.empty() ||
                lines.name[0] == ' ' || lines.name[0] == '-')
                std::abort();
            if (lines.line1[68] - '0' != checkDigit(lines.line1) || lines.line2[68] - '0' != checkDigit(lines.line2))
                std::abort();
        }
        ElementSet elements;
        elementSetFromOmm(record, elements, problem);
    }
    return 0;
}
