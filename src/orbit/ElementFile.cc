#include "orbit/ElementFile.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>

#include "orbit/Alpha5.h"
#include "platform/UpperCase.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/TimeDateText.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

namespace {

constexpr char DosEndOfFile = '\x1a';
constexpr double RevPerDaySquaredToRadPerMinSquared = 3.030085506934597e-06;  // 2 pi / 1440 squared

// Columns a to b (counted from 1) of a line long enough to hold them.
std::string columns(const std::string& line, std::size_t a, std::size_t b) { return line.substr(a - 1, b - a + 1); }

double decimal(const std::string& line, std::size_t a, std::size_t b) { return numericValue(columns(line, a, b)); }

std::string recordNameOf(const std::string& nameLine) {
    std::string name = nameLine.substr(0, 16);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

bool matches(ElementSearch& search) {
    std::string& q = search.requestedName;
    if (q == "*") return true;
    if (!q.empty() && q[0] == '*' && numericValue(q.substr(1)) == search.recordNumber) {
        q = "*";  // once this record is rejected, every following one matches
        return true;
    }
    return upper(search.recordName).find(upper(q)) != std::string::npos;
}

// Messages for a wrong check digit.
void checksumMessages(RecordMessages& messages, int lineNumber, const std::string& line, int computed) {
    messages.line("");
    messages.line("Line " + std::to_string(lineNumber) + " Checksum Error:");
    messages.line("    Check Digit now is:     " + std::string(1, line[68]));
    messages.line("    Check Digit should be: " + formatGeneral(computed));
}

// The catalogue number of columns 3-7: a field with a letter must be an
// Alpha-5 number (NaN, a faulty record, otherwise); digits are read as
// every other decimal field.
double catalogueNumber(const std::string& line) {
    const std::string field = columns(line, 3, 7);
    for (char c : field) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            const std::optional<long> n = decodeCatalogueNumber(field);
            return n ? static_cast<double>(*n) : std::nan("");
        }
    }
    return numericValue(field);
}

bool checkDigitRight(const std::string& line) { return line[68] == static_cast<char>('0' + checkDigit(line)); }

// The numeric fields of line 1 and line 2 (first and last column). The
// catalogue number of line 2 is not read and not checked.
struct Columns {
    std::size_t first, last;
};
constexpr Columns Line1NumericFields[] = {{3, 7},   {10, 11}, {12, 14}, {19, 20}, {21, 32},
                                          {34, 43}, {45, 52}, {54, 61}, {63, 63}, {65, 68}};
constexpr Columns Line2NumericFields[] = {{9, 16}, {18, 25}, {27, 33}, {35, 42}, {44, 51}, {53, 63}, {64, 68}};

// True when every numeric field of the line holds only what a number of
// the format can: digits, blanks, signs (also those of the exponent forms
// of the derivative and drag fields) and at most one point. Anything else
// (a NUL, a letter) would end the number early and shorten the value
// without the check digit noticing. The catalogue number of line 1 may
// begin with a capital letter (the five-character form of numbers above
// 99999).
bool numericFieldsClean(const std::string& line, std::span<const Columns> fields) {
    const bool lineOne = line[0] == '1';
    for (const Columns& field : fields) {
        int points = 0;
        for (std::size_t column = field.first; column <= field.last; ++column) {
            const char c = line[column - 1];
            if (c >= '0' && c <= '9') continue;
            if (c == ' ' || c == '+' || c == '-') continue;
            if (c == '.' && ++points == 1) continue;
            if (lineOne && column == 3 && c >= 'A' && c <= 'Z') continue;
            return false;
        }
    }
    return true;
}

// Values that the record's lines can hold but the program cannot use: the
// catalogue number must be readable, the epoch a day of the year and the
// mean motion a positive number.
bool usableValues(const ElementSet& e) {
    return !std::isnan(e.satelliteNumber) && std::isfinite(e.epochDay) && e.epochDay >= 0.0 && e.epochDay < 367.0 &&
           std::isfinite(e.meanMotionRevDay) && e.meanMotionRevDay > 0.0;
}

}  // namespace

ElementFileReader::ElementFileReader(std::string contents) : text_(std::move(contents)) {}

bool ElementFileReader::atEnd() const { return pos_ >= text_.size() || text_[pos_] == DosEndOfFile; }

std::string ElementFileReader::readLine() {
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n' && text_[end] != DosEndOfFile) ++end;
    std::string line = text_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return line;
}

int checkDigit(const std::string& line) {
    int sum = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const char c = line[i];
        if (c >= '0' && c <= '9') sum += c - '0';
        else if (c == '-') sum += 1;
    }
    return sum % 10;
}

double readBstar(const std::string& line) {
    // Built as the decimal text +-0.ddddde+-p and read as a whole, so that
    // the value is the double nearest to the written number.
    auto digit = [&](std::size_t column) {
        const char c = line[column - 1];
        return (c >= '0' && c <= '9') ? c : '0';
    };
    std::string text = line[53] == '-' ? "-0." : "0.";
    for (std::size_t c = 55; c <= 59; ++c) text += digit(c);
    text += line[59] == '-' ? "e-" : "e";
    text += digit(61);
    return std::strtod(text.c_str(), nullptr);
}

void readLine1Fields(const std::string& line, ElementSet& e) {
    e.satelliteNumber = catalogueNumber(line);
    e.launchYear = decimal(line, 10, 11);
    e.launchNumber = decimal(line, 12, 14);
    // The piece is written from column 15 and padded with blanks, so its
    // last character is the last one that is not a blank.
    std::size_t piece = 16;
    while (piece > 14 && line[piece] == ' ') --piece;
    e.launchPiece = static_cast<unsigned char>(line[piece]);
    e.epochYear = decimal(line, 19, 20);
    e.epochDay = decimal(line, 21, 32);
    e.meanMotionDot = decimal(line, 34, 43);
    e.bstar = readBstar(line);
    e.ephemerisType = decimal(line, 63, 63);
    e.elementNumber = decimal(line, 65, 68);
}

void readLine2Fields(const std::string& line, ElementSet& e) {
    e.inclinationDeg = decimal(line, 9, 16);
    e.raanDeg = decimal(line, 18, 25);
    e.eccentricity = numericValue("." + columns(line, 27, 33));
    if (e.eccentricity == 0) e.eccentricity = 1e-07;
    e.argPerigeeDeg = decimal(line, 35, 42);
    e.meanAnomalyDeg = decimal(line, 44, 51);
    e.meanMotionRevDay = decimal(line, 53, 63);
    e.revolutionNumber = decimal(line, 64, 68);
}

RecordResult findElementRecord(ElementFileReader& file, ElementSearch& search, ElementSet& e,
                               RecordMessages& messages) {
    for (;;) {
        if (file.atEnd()) return RecordResult::recordNotFound;
        const std::string nameLine = file.readLine();
        if (nameLine.empty() || nameLine[0] == ' ') continue;
        if (nameLine[0] == '-') {
            search.lastCommentLine = nameLine;
            continue;
        }
        ++search.recordNumber;
        search.recordName = recordNameOf(nameLine);
        search.nameLine = nameLine;
        search.catalogueNumber.reset();
        if (!matches(search)) {
            // Skip the record's two lines unread; a file that ends inside
            // them is faulty.
            if (file.atEnd()) return RecordResult::recordFaulty;
            file.readLine();
            if (file.atEnd()) return RecordResult::recordFaulty;
            file.readLine();
            continue;
        }
        break;
    }

    bool faulty = false;
    if (file.atEnd()) return RecordResult::recordFaulty;
    const std::string line1 = file.readLine();
    if (line1.empty() || line1[0] != '1') return RecordResult::recordFaulty;
    if (line1.size() >= 7) search.catalogueNumber = decodeCatalogueNumber(columns(line1, 3, 7));
    bool readFields = true;
    if (line1.size() != 69) {
        faulty = true;
        messages.line("");
        if (line1.size() > 69) {
            messages.line("Line 1 > 69 characters");
        } else {
            messages.line("Line 1 < 69 characters");
            readFields = false;
        }
    }
    if (readFields && !checkDigitRight(line1)) {
        faulty = true;
        checksumMessages(messages, 1, line1, checkDigit(line1));
        readFields = false;
    }
    if (readFields && !numericFieldsClean(line1, Line1NumericFields)) {
        faulty = true;
        readFields = false;
    }
    if (readFields) readLine1Fields(line1, e);

    if (file.atEnd()) return RecordResult::recordFaulty;
    const std::string line2 = file.readLine();
    if (line2.empty() || line2[0] != '2') return RecordResult::recordFaulty;
    if (line2.size() != 69) {
        faulty = true;
        messages.line("");
        if (line2.size() < 69) {
            messages.line("Line 2 < 69 characters");
            return RecordResult::recordFaulty;
        }
        messages.line("Line 2 > 69 characters");
    }
    if (!checkDigitRight(line2)) {
        checksumMessages(messages, 2, line2, checkDigit(line2));
        return RecordResult::recordFaulty;
    }
    if (!numericFieldsClean(line2, Line2NumericFields)) return RecordResult::recordFaulty;
    readLine2Fields(line2, e);
    if (faulty || !usableValues(e)) return RecordResult::recordFaulty;
    return RecordResult::recordFound;
}

void convertEpoch(ElementSet& e) {
    const int year = fullYear(e.epochYear);
    // Day 0 of a year is the last day of the year before.
    std::int16_t day = 0, month = 1;
    monthAndDayFromDayOfYear(e.epochDay, year, day, month);
    const double hours = (e.epochDay - std::floor(e.epochDay)) * 24.0;
    e.epochJulianDay = julianDayFromDateAndHours(month, day, year, hours);
}

void convertUnits(ElementSet& e) {
    e.raan = e.raanDeg * angle::ClassicRadiansPerDegree;
    e.argPerigee = e.argPerigeeDeg * angle::ClassicRadiansPerDegree;
    e.meanAnomaly = e.meanAnomalyDeg * angle::ClassicRadiansPerDegree;
    e.inclination = e.inclinationDeg * angle::ClassicRadiansPerDegree;
    e.meanMotion = RevPerDaySquaredToRadPerMinSquared * e.meanMotionRevDay * 1440.0;
    e.meanMotionDotRad = RevPerDaySquaredToRadPerMinSquared * e.meanMotionDot;
}

}  // namespace zentrack
