// Two-line element files: the three-line records (name line, line 1,
// line 2), their checks, the record search and the conversion of a found
// record to the propagator's units.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/ProgramState.h"

namespace zentrack {

enum class RecordResult { recordFound, recordNotFound, recordFaulty };

// An element file read line by line. Lines end with CR LF, LF or CR; a
// Ctrl-Z (the DOS end-of-file mark) ends the file.
class ElementFileReader {
public:
    explicit ElementFileReader(std::string contents);
    bool atEnd() const;
    // The next line without its line end; call only when not atEnd().
    std::string readLine();

private:
    std::string text_;
    std::size_t pos_ = 0;
};

// Where the record search writes its line messages (the dialog screen, or
// standard error for the ephemeris command).
class RecordMessages {
public:
    virtual ~RecordMessages() = default;
    virtual void line(const std::string& text) = 0;
};

// The search state of one pass through a file.
struct ElementSearch {
    std::string requestedName;  // in capitals; "*N" becomes "*" once matched
    int recordNumber = 0;       // name lines met since the file was opened
    std::string lastCommentLine;
    std::string recordName;     // the current record's name
    std::string nameLine;       // and its whole name line
    // The catalogue number of its line 1 (columns 3-7), also when the
    // record is faulty; none when that line lacks a readable one.
    std::optional<long> catalogueNumber;
};

// The check digit of a line: the digits and '-' (as 1) of every character
// before the last one, modulo 10.
int checkDigit(const std::string& line);

// The B* drag term of a line 1 of at least 61 characters.
double readBstar(const std::string& line);

// The fields of a line 1 or line 2 of at least 68 characters.
void readLine1Fields(const std::string& line, ElementSet& elements);
void readLine2Fields(const std::string& line, ElementSet& elements);

// Reads forward to the next record whose name matches and checks it. Fills
// the line fields of elements as far as they were read.
RecordResult findElementRecord(ElementFileReader& file, ElementSearch& search, ElementSet& elements,
                               RecordMessages& messages);

// The four-digit year of a two-digit element-set year: 57 to 99 are 1957
// to 1999, 0 to 56 are 2000 to 2056.

// epochJulianDay from epochYear and epochDay.
void convertEpoch(ElementSet& elements);

// The angles in radians and the mean motion in radians per minute.
void convertUnits(ElementSet& elements);

}  // namespace zentrack
