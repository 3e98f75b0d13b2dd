/*
 * Turns the text of an orbit mean-elements message into numeric records, and a record into the
 * element set the propagator takes. readOmm settles the format from the first characters or lines,
 * lets the reader for that format cut the text into objects of keyword and text, and then converts
 * these objects one by one, so that a bad object becomes a reported problem while its neighbours
 * still give records. Object and time limits are kept by an OmmObjectCount that the CSV and KVN
 * readers each create, and reaching one of them empties the result. elementSetFromOmm is a
 * separate step that the caller runs on a finished record.
 */
#include "orbit/OmmReader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "orbit/ElementFile.h"
#include "platform/Trimmed.h"
#include "timekeeping/Calendar.h"

namespace zentrack {

namespace {

// The text after a UTF-8 byte-order mark and leading white space.
std::size_t contentStart(const std::string& text) {
    // rfind with position 0 looks only at the very start, so this is a prefix test; the mark is
    // three bytes long.
    std::size_t i = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    // For a text of nothing but blanks this is text.size(), which detectOmmFormat tests before it
    // looks at a first character.
    return i;
}

// The lines of a text one after the other, without their line ends, so
// that no copy of the whole text is made; the line is handed to 'take',
// which returns false to stop.
template <class Take>
void eachLine(const std::string& text, Take take) {
    // Starting after the byte-order mark keeps it out of the first line, where it would spoil the
    // first CSV column name or KVN keyword.
    std::size_t pos = contentStart(text);
    std::string line;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // The last line may lack its line end. Setting pos to end + 1 then ends the loop, and a
        // text that does end in a line feed gives no extra empty line.
        if (end == std::string::npos) end = text.size();
        line.assign(text, pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!take(line)) return;
        pos = end + 1;
    }
}

// The fields of one CSV line: separated by commas, a field in double
// quotes may hold commas and doubled quotes. False for an unclosed quote.
bool csvFields(const std::string& line, std::vector<std::string>& fields) {
    // The caller's vector is reused from line to line. An empty line gives one empty field, and a
    // comma at the end gives a last empty field, so the count is always one more than the
    // separating commas.
    fields.clear();
    std::string field;
    // quoted means inside the quotes now; wasQuoted stays set until the next comma, so that the
    // field is stored as it stood in the quotes and no second quoted part can open in it.
    bool quoted = false, wasQuoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first of the pair
            // would end the field. The text "A ""B"", C" in its outer quotes gives A "B", C as one
            // field.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && trimmed(field).empty() && !wasQuoted) {
            // Only blanks can have gathered before an opening quote; they are dropped because a
            // quoted field is stored without trimming.
            field.clear();
            quoted = wasQuoted = true;
        } else if (c == ',') {
            fields.push_back(wasQuoted ? field : trimmed(field));
            field.clear();
            // After the closing quote blanks are skipped up to the comma, while other characters
            // are still appended to the field.
            wasQuoted = false;
        } else if (!wasQuoted || !isBlank(c)) {
            field += c;
        }
    }
    if (quoted) return false;
    fields.push_back(wasQuoted ? field : trimmed(field));
    return true;
}

// An upper-case letter followed by upper-case letters, digits or underscores. The casts are needed
// because the character functions are undefined for a negative char, which a byte above 127 can
// be.
bool isKeyword(const std::string& s) {
    if (s.empty() || !std::isupper(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// A decimal number written in full: optional sign, digits with an optional
// point, optional exponent; nothing else (no hexadecimal, no infinity).
std::optional<double> number(const std::string& text) {
    // The form is checked by hand first because strtod alone would also take "0x1F", "inf" and
    // "nan", and would stop silently at trailing text.
    const std::string t = trimmed(text);
    if (t.empty()) return std::nullopt;
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "-" do not.
    std::size_t digits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    // Something is left over after the number, such as a unit or a second point.
    if (i != t.size()) return std::nullopt;
    const double v = std::strtod(t.c_str(), nullptr);
    // A well-formed number can still overflow: "1e999" comes back from strtod as infinity and is
    // refused here.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Goes through number, so "25544.0" and "2.5544e4" count as whole too. The range is tested before
// the cast, since converting a double that does not fit a long is undefined.
std::optional<long> wholeNumber(const std::string& text, long largest) {
    const std::optional<double> v = number(text);
    if (!v || *v != std::floor(*v) || *v < 0 || *v > static_cast<double>(largest)) return std::nullopt;
    return static_cast<long>(*v);
}

// Exactly n digits at text[pos], as a number.
bool digitsAt(const std::string& text, std::size_t pos, std::size_t n, int& value) {
    // A text that is too short fails here with value untouched; a non-digit further on leaves
    // value partly built, so callers may use it only after true.
    if (pos + n > text.size()) return false;
    value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// YYYY-MM-DDThh:mm:ss[.f...] or YYYY-DDDThh:mm:ss[.f...], optionally
// ended by "Z" (the time system of these messages is UTC).
std::optional<OmmEpoch> parseEpoch(const std::string& raw) {
    std::string t = trimmed(raw);
    if (!t.empty() && (t.back() == 'Z' || t.back() == 'z')) t.pop_back();
    OmmEpoch e;
    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::size_t timeAt = 0;
    if (!digitsAt(t, 0, 4, e.year) || t.size() < 5 || t[4] != '-') return std::nullopt;
    // Character 7 tells the two date forms apart: it is the second hyphen in 2024-03-01 and the
    // last digit of the day in 2024-061.
    if (t.size() > 10 && t[7] == '-' && digitsAt(t, 5, 2, month) && digitsAt(t, 8, 2, day)) {
        if (month < 1 || month > 12 || day < 1 || day > daysInMonth(month, e.year)) return std::nullopt;
        e.dayOfYear = day;
        // The calendar date becomes a day of the year by adding the full months before it:
        // 2024-03-01 gives 1 + 31 + 29 = 61, the same as 2024-061.
        for (int m = 1; m < month; ++m) e.dayOfYear += daysInMonth(m, e.year);
        timeAt = 10;
    } else if (digitsAt(t, 5, 3, e.dayOfYear)) {
        // The bool from isLeapYear adds 1 to the limit, so day 366 passes in leap years only.
        if (e.dayOfYear < 1 || e.dayOfYear > 365 + isLeapYear(e.year)) return std::nullopt;
        timeAt = 8;
    } else {
        return std::nullopt;
    }
    // timeAt is the index of the T, and "Thh:mm:ss" takes nine characters. The length test comes
    // first because the tests after it index straight into the text.
    if (t.size() < timeAt + 9 || (t[timeAt] != 'T' && t[timeAt] != 't') || t[timeAt + 3] != ':' ||
        t[timeAt + 6] != ':' || !digitsAt(t, timeAt + 1, 2, hour) || !digitsAt(t, timeAt + 4, 2, minute) ||
        !digitsAt(t, timeAt + 7, 2, second) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    double fraction = 0;
    const std::size_t rest = timeAt + 9;
    if (rest < t.size()) {
        // After the seconds only a point with at least one digit may follow, so "12:00:00." and a
        // zone offset such as "+01:00" are refused.
        if (t[rest] != '.' || rest + 1 == t.size()) return std::nullopt;
        for (std::size_t i = rest + 1; i < t.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
        // strtod starts at the point itself and so reads ".25" as 0.25.
        fraction = std::strtod(t.c_str() + rest, nullptr);
    }
    // 12:30:15.5 gives 43200 + 1800 + 15.5 = 45015.5 seconds.
    e.secondsOfDay = hour * 3600.0 + minute * 60.0 + second + fraction;
    return e;
}

// A keyword that is missing and one whose value is blank are the same to the callers: both give
// null. Otherwise the pointer leads into fields, untrimmed, and holds only while that entry
// exists.
const std::string* field(const OmmFields& fields, const char* name) {
    const auto it = fields.find(name);
    if (it == fields.end() || trimmed(it->second).empty()) return nullptr;
    return &it->second;
}

}  // namespace

// The tests run from the cheapest to the one that may walk the whole text. The format is only
// recognised here; whether the text is well formed shows when its reader runs.
OmmFormat detectOmmFormat(const std::string& text) {
    const std::size_t start = contentStart(text);
    if (start >= text.size()) return OmmFormat::None;
    const char first = text[start];
    if (first == '<') return OmmFormat::Xml;
    if (first == '[' || first == '{') return OmmFormat::Json;
    std::size_t end = text.find_first_of("\r\n", start);
    const std::string firstLine = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (firstLine.rfind("CCSDS_OMM_VERS", 0) == 0) return OmmFormat::Kvn;
    // A CSV header names its columns; the services' files always have these.
    std::vector<std::string> names;
    // One field alone is no header, and both column names must match exactly, including their
    // case.
    if (csvFields(firstLine, names) && names.size() > 1) {
        bool epoch = false, number = false;
        for (const auto& n : names) {
            epoch = epoch || n == "EPOCH";
            number = number || n == "NORAD_CAT_ID";
        }
        if (epoch && number) return OmmFormat::Csv;
    }
    // KVN without its version line: keyword = value lines, one of them EPOCH.
    bool kvn = false;
    eachLine(text, [&](const std::string& line) {
        const auto eq = line.find('=');
        // Assigned anew for each line, but the walk stops at the first match, so the value left at
        // the end is the answer for the whole text.
        kvn = eq != std::string::npos && trimmed(line.substr(0, eq)) == "EPOCH";
        return !kvn;
    });
    return kvn ? OmmFormat::Kvn : OmmFormat::None;
}

namespace {
// Whether a CSV record's quoted field is still open at the end of a line,
// followed line by line as csvFields reads quotes: a quote opens a field
// only at its start, and a doubled quote inside it is a quote.
struct CsvQuotes {
    // These carry over from one scan to the next, which is how a quote opened on one line is still
    // open on the following one. A new record needs a fresh CsvQuotes. The rules must stay in step
    // with csvFields, or records would be cut at other places than their fields.
    bool open = false, wasQuoted = false, fieldStart = true;
    void scan(const std::string& line) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (open) {
                // Skips the second quote of the pair, which would otherwise close the field.
                if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') ++i;
                else if (c == '"') open = false;
            } else if (c == '"' && fieldStart && !wasQuoted) {
                open = wasQuoted = true;
                fieldStart = false;
            } else if (c == ',') {
                fieldStart = true;
                wasQuoted = false;
            } else if (!isBlank(c)) {
                fieldStart = false;
            }
        }
    }
};
}  // namespace

// The first line is the header and fixes the number of columns. Later lines are gathered in record
// until no quote is open, and then split by endRecord.
OmmFieldSets readOmmCsv(const std::string& text, const OmmReadLimits& limits) {
    OmmFieldSets result;
    OmmObjectCount count(limits);
    std::vector<std::string> header, values;
    bool haveHeader = false;
    // number is the current line, first the line on which the record began; first is the one
    // reported, as a record can span several lines.
    std::size_t number = 0, first = 0;
    std::string record;
    CsvQuotes quotes;
    const auto endRecord = [&] {
        OmmFields object;
        if (!csvFields(record, values) || values.size() != header.size()) {
            // Kept as an object without fields, so that it is reported.
            object["CSV_LINE"] = std::to_string(first);
        } else {
            // If the header names a column twice, the later column's value replaces the earlier
            // one.
            for (std::size_t i = 0; i < header.size(); ++i) object[header[i]] = values[i];
        }
        result.objects.push_back(std::move(object));
        // False once there are too many objects; passed on by the line callback, it stops the
        // reading.
        return count.add(result.error);
    };
    eachLine(text, [&](const std::string& line) {
        ++number;
        if (!count.step(result.error)) return false;
        if (!haveHeader) {
            haveHeader = csvFields(line, header);
            if (!haveHeader) result.error = "no CSV header line";
            return haveHeader;
        }
        if (quotes.open) {
            // A quoted field may hold line breaks (RFC 4180): the record
            // whose quote is still open takes this line too.
            record += "\n" + line;
            quotes.scan(line);
            // While the quote is open, reading goes on without ending the record; once it closes,
            // endRecord decides whether to continue.
            return quotes.open || endRecord();
        }
        if (trimmed(line).empty()) return true;
        record = line;
        first = number;
        // Without this reset, the state at the end of the last record would decide how the first
        // quote of this one is read.
        quotes = CsvQuotes{};
        quotes.scan(line);
        return quotes.open || endRecord();
    });
    // A quote that never closes spoils its own record only.
    if (result.error.empty() && quotes.open) endRecord();
    if (result.error.empty() && !haveHeader) result.error = "no CSV header line";
    // A reading that broke off gives no objects at all, so callers never see a part of the file as
    // if it were the whole.
    if (!result.error.empty()) result.objects.clear();
    return result;
}

// Fields collect in one object until the next version line or the end of the text closes it.
// Within a message, a repeated keyword keeps its last value.
OmmFieldSets readOmmKvn(const std::string& text, const OmmReadLimits& limits) {
    OmmFieldSets result;
    OmmObjectCount count(limits);
    OmmFields object;
    eachLine(text, [&](const std::string& raw) {
        if (!count.step(result.error)) return false;
        const std::string line = trimmed(raw);
        // Comments are passed over before the search for '=', since free text may contain one or
        // lack one.
        if (line.empty() || line.rfind("COMMENT", 0) == 0) return true;
        const auto eq = line.find('=');
        // Block markers such as META_START and META_STOP carry no value.
        if (eq == std::string::npos && isKeyword(line)) return true;
        if (eq == std::string::npos) {
            result.error = "a line without '=': " + line.substr(0, 40);
            return false;
        }
        const std::string key = trimmed(line.substr(0, eq));
        std::string value = trimmed(line.substr(eq + 1));
        // A value may be followed by its unit in brackets, "51.64 [deg]".
        if (!value.empty() && value.back() == ']') {
            // The last opening bracket is taken, so only the final bracketed part is cut off.
            const auto open = value.rfind('[');
            if (open != std::string::npos) value = trimmed(value.substr(0, open));
        }
        if (!isKeyword(key)) {
            result.error = "not a keyword: " + key.substr(0, 40);
            return false;
        }
        // Each message of a file begins with its version line.
        if (key == "CCSDS_OMM_VERS" && !object.empty()) {
            result.objects.push_back(std::move(object));
            // A moved-from object has no specified content; clearing it makes sure the next
            // message starts empty.
            object.clear();
            if (!count.add(result.error)) return false;
        }
        object[key] = value;
        return true;
    });
    // No version line follows the last message, so it is stored here. The result of add can be
    // ignored because the error it sets is tested next.
    if (result.error.empty() && !object.empty()) {
        result.objects.push_back(std::move(object));
        count.add(result.error);
    }
    if (!result.error.empty()) result.objects.clear();
    return result;
}

// Stops at the first thing wrong and describes it in problem; r may then be partly filled and is
// not to be used. The readers' keywords are looked up by name, so their order in the message does
// not matter.
bool ommRecordFromFields(const OmmFields& f, OmmRecord& r, std::string& problem) {
    r = OmmRecord{};
    // The mark readOmmCsv leaves on a record it could not split, tested first so that the report
    // names the line and not a missing keyword.
    if (const std::string* line = field(f, "CSV_LINE")) {
        problem = "line " + *line + " does not have the columns of the header";
        return false;
    }
    if (const std::string* name = field(f, "OBJECT_NAME")) r.objectName = trimmed(*name);
    if (const std::string* id = field(f, "OBJECT_ID")) r.objectId = trimmed(*id);
    const std::string* cls = field(f, "CLASSIFICATION_TYPE");
    r.classification = cls ? trimmed(*cls) : "U";

    const std::string* catalogue = field(f, "NORAD_CAT_ID");
    // The limit of nine digits also fits a 32-bit long.
    const std::optional<long> catalogueNumber = catalogue ? wholeNumber(*catalogue, 999999999) : std::nullopt;
    if (!catalogueNumber) {
        problem = catalogue ? "NORAD_CAT_ID '" + trimmed(*catalogue).substr(0, 20) + "' is not a catalogue number"
                            : "no NORAD_CAT_ID";
        return false;
    }
    r.catalogueNumber = *catalogueNumber;

    const std::string* epochText = field(f, "EPOCH");
    const std::optional<OmmEpoch> epoch = epochText ? parseEpoch(*epochText) : std::nullopt;
    if (!epoch) {
        problem = epochText ? "EPOCH '" + trimmed(*epochText).substr(0, 40) + "' is not a date and time" : "no EPOCH";
        return false;
    }
    r.epoch = *epoch;

    // Ties each keyword to the variable its number goes to, so one loop serves them all. The last
    // three go to local doubles first, because they must be checked as whole numbers before they
    // are stored as integers.
    struct Value {
        const char* name;
        double* target;
        bool required;
    };
    double ephemerisType = 0, elementSet = 999, revolution = 0;
    const Value values[] = {
        {"MEAN_MOTION", &r.meanMotion, true},          {"ECCENTRICITY", &r.eccentricity, true},
        {"INCLINATION", &r.inclinationDeg, true},      {"RA_OF_ASC_NODE", &r.raanDeg, true},
        {"ARG_OF_PERICENTER", &r.argPericenterDeg, true}, {"MEAN_ANOMALY", &r.meanAnomalyDeg, true},
        {"BSTAR", &r.bstar, false},                    {"MEAN_MOTION_DOT", &r.meanMotionDot, false},
        {"MEAN_MOTION_DDOT", &r.meanMotionDdot, false}, {"EPHEMERIS_TYPE", &ephemerisType, false},
        {"ELEMENT_SET_NO", &elementSet, false},        {"REV_AT_EPOCH", &revolution, false},
    };
    for (const Value& v : values) {
        const std::string* text = field(f, v.name);
        if (!text) {
            // An optional keyword that is absent leaves its target at the value it already had,
            // such as 999 for the element set number. One that is present but no number still
            // fails the object.
            if (!v.required) continue;
            problem = std::string("no ") + v.name;
            return false;
        }
        const std::optional<double> x = number(*text);
        if (!x) {
            problem = std::string(v.name) + " '" + trimmed(*text).substr(0, 30) + "' is not a number";
            return false;
        }
        *v.target = *x;
    }
    const auto whole = [](double x, double largest) { return x == std::floor(x) && x >= 0 && x <= largest; };
    // Has to come before the casts below: they would cut off a fraction without notice, and are
    // undefined for values out of range.
    if (!whole(ephemerisType, 9) || !whole(elementSet, 1e9) || !whole(revolution, 1e9)) {
        problem = "EPHEMERIS_TYPE, ELEMENT_SET_NO and REV_AT_EPOCH must be whole numbers";
        return false;
    }
    r.ephemerisType = static_cast<int>(ephemerisType);
    r.elementSetNumber = static_cast<long>(elementSet);
    r.revolutionNumber = static_cast<long>(revolution);
    return true;
}

// Called after the object is stored, so exactly maxObjects are allowed: with a limit of 2, the
// third one sets the error.
bool OmmObjectCount::add(std::string& error) {
    if (++objects_ <= limits_.maxObjects) return true;
    error = "more than " + std::to_string(limits_.maxObjects) + " objects";
    return false;
}

// Called for each line or JSON event. The caller's timeUp is asked only at multiples of 4096,
// which keeps its cost small, and not at all when none was given.
bool OmmObjectCount::step(std::string& error) {
    if (++steps_ % 4096 != 0 || !limits_.timeUp || !limits_.timeUp()) return true;
    error = "the reading ran past the time limit";
    return false;
}

// An error concerns the whole text, whereas problems holds one entry for each object that could
// not be converted.
OmmReadResult readOmm(const std::string& text, const OmmReadLimits& limits) {
    OmmReadResult result;
    result.format = detectOmmFormat(text);
    OmmFieldSets sets;
    switch (result.format) {
        case OmmFormat::Csv: sets = readOmmCsv(text, limits); break;
        case OmmFormat::Kvn: sets = readOmmKvn(text, limits); break;
        case OmmFormat::Xml: sets = readOmmXml(text, limits); break;
        case OmmFormat::Json: sets = readOmmJson(text, limits); break;
        case OmmFormat::None: result.error = "not an orbit mean-elements message"; return result;
    }
    result.error = sets.error;
    for (std::size_t i = 0; i < sets.objects.size(); ++i) {
        OmmRecord record;
        std::string problem;
        if (ommRecordFromFields(sets.objects[i], record, problem)) {
            result.records.push_back(std::move(record));
        } else {
            const std::string* name = field(sets.objects[i], "OBJECT_NAME");
            // Objects are numbered from 1 in the order of the text, and named where they carry a
            // name.
            result.problems.push_back("object " + std::to_string(i + 1) + (name ? " (" + trimmed(*name) + ")" : "") +
                                      ": " + problem);
        }
        // Each object's fields go as soon as it is converted.
        OmmFields().swap(sets.objects[i]);
    }
    return result;
}

bool elementSetFromOmm(const OmmRecord& r, ElementSet& e, std::string& problem) {
    // The element set keeps a two-digit year, and this span of exactly 100 years gives each of
    // them one meaning: 57 is 1957 and 56 is 2056.
    if (r.epoch.year < 1957 || r.epoch.year > 2056) {
        problem = "the epoch year " + std::to_string(r.epoch.year) + " is outside 1957 to 2056";
        return false;
    }
    // Written as a negated comparison so that a NaN, for which every comparison is false, is
    // refused as well; the eccentricity test does the same.
    if (!(r.meanMotion > 0)) {
        problem = "MEAN_MOTION must be above 0";
        return false;
    }
    if (!(r.eccentricity >= 0 && r.eccentricity < 1)) {
        problem = "ECCENTRICITY must be at least 0 and below 1";
        return false;
    }
    // Cleared only after the checks, so a refused record leaves the caller's element set as it
    // was.
    e = ElementSet{};
    e.satelliteNumber = static_cast<double>(r.catalogueNumber);
    // OBJECT_ID is the international designator YYYY-NNNP{PP}.
    int launchYear = 0, launchNumber = 0;
    // 1998-067A gives launch year 98, number 67 and piece A. An identifier of another form is no
    // error: the piece becomes a blank and the launch fields keep their cleared values.
    if (r.objectId.size() >= 9 && r.objectId[4] == '-' && digitsAt(r.objectId, 0, 4, launchYear) &&
        digitsAt(r.objectId, 5, 3, launchNumber)) {
        e.launchYear = launchYear % 100;
        e.launchNumber = launchNumber;
        e.launchPiece = static_cast<unsigned char>(r.objectId.back());
    } else {
        e.launchPiece = ' ';
    }
    e.epochYear = r.epoch.year % 100;
    // Day of the year with its fraction, counted from 1: noon on 1 March 2024 is 61 + 43200 /
    // 86400 = 61.5.
    e.epochDay = r.epoch.dayOfYear + r.epoch.secondsOfDay / 86400.0;
    e.meanMotionDot = r.meanMotionDot;
    e.bstar = r.bstar;
    e.ephemerisType = r.ephemerisType;
    e.elementNumber = static_cast<double>(r.elementSetNumber);
    e.inclinationDeg = r.inclinationDeg;
    e.raanDeg = r.raanDeg;
    // As for a two-line set, an eccentricity of 0 is taken as 1e-07.
    e.eccentricity = r.eccentricity == 0 ? 1e-07 : r.eccentricity;
    e.argPerigeeDeg = r.argPericenterDeg;
    e.meanAnomalyDeg = r.meanAnomalyDeg;
    e.meanMotionRevDay = r.meanMotion;
    e.revolutionNumber = static_cast<double>(r.revolutionNumber);
    // The conversions come last because they work on the fields filled above, which are still in
    // degrees and revolutions per day here.
    convertEpoch(e);
    convertUnits(e);
    return true;
}

}  // namespace zentrack
