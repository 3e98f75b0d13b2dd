// What the four OMM fuzz targets check on every input, whatever the format
// read: the reader gives an error or objects, never both; every object is
// converted or refused with a reason; written two-line sets are sound; the
// element set for the propagator is built without a fault.
#pragma once

#include <cstdlib>
#include <string>

#include "orbit/ElementFile.h"
#include "orbit/OmmReader.h"
#include "orbit/TleWriter.h"

inline void checkOmmFieldSets(const zentrack::OmmFieldSets& sets) {
    using namespace zentrack;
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
            if (lines.line1.size() != 69 || lines.line2.size() != 69 || lines.name.empty() ||
                lines.name[0] == ' ' || lines.name[0] == '-')
                std::abort();
            if (lines.line1[68] - '0' != checkDigit(lines.line1) || lines.line2[68] - '0' != checkDigit(lines.line2))
                std::abort();
        } else if (problem.empty()) {
            std::abort();
        }
        ElementSet elements;
        elementSetFromOmm(record, elements, problem);
    }
}
