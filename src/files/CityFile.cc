/*
 * Turns the city file's text into records and a record back into a line. CityReader::next takes a
 * name and three numbers through ItemReader, and cityRecordLine writes the same four in the same
 * order through ItemWriter, so an appended record can be read back.
 */
#include "files/CityFile.h"
#include "platform/UpperCase.h"

#include <utility>

#include "files/ValueRanges.h"

namespace zentrack {

std::optional<std::string> readCityFile(FileSystem& files) { return files.readDataFile(CityFileName); }

bool CityReader::next(CityRecord& record) {
    std::string name, items[3];
    if (!reader_.readText(name)) return false;
    if (reader_.lastTextUnclosed()) {
        record = CityRecord{std::move(name), 0, 0, 0, true};
        return true;
    }
    // The numbers are taken as text first, so an unreadable one is still consumed and the next
    // record starts at its own name.
    for (std::string& item : items)
        if (!reader_.readText(item)) return false;
    double values[3] = {0, 0, 0};
    bool readable = true;
    for (int i = 0; i < 3; ++i) readable = parseItemNumber(items[i], values[i]) && readable;
    readable = readable && isSiteLongitude(values[0]) && isSiteLatitude(values[1]) && isSiteElevation(values[2]);
    record = readable ? CityRecord{std::move(name), values[0], values[1], values[2], false}
                      : CityRecord{std::move(name), 0, 0, 0, true};
    return true;
}

bool cityNameMatches(const std::string& name, const std::string& upperSearch) {
    return upper(name).find(upperSearch) != std::string::npos;
}

std::string cityRecordLine(const CityRecord& record) {
    ItemWriter writer;
    writer.text(record.name);
    writer.number(record.longitudeDeg);
    writer.number(record.latitudeDeg);
    writer.number(record.elevationM);
    writer.endLine();
    return writer.contents();
}

void appendCityRecord(FileSystem& files, const CityRecord& record) {
    std::optional<std::string> existing = files.read(CityFileName);
    if (!existing) {
        existing = files.readDataFile(CityFileName);
        // The copy must precede the append, or the working directory's file would hold only the
        // new record and hide the data folder's cities from later searches.
        if (existing) files.write(CityFileName, *existing);
    }
    std::string text;
    if (existing && !existing->empty() && existing->back() != '\n' && existing->back() != '\r') text = "\r\n";
    text += cityRecordLine(record);
    files.append(CityFileName, text);
}

}  // namespace zentrack
