#include "report/ElementsCommand.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "orbit/Alpha5.h"
#include "orbit/ElementFile.h"
#include "orbit/OmmReader.h"
#include "orbit/TleWriter.h"
#include "platform/CivilTime.h"
#include "platform/CommandLine.h"
#include "platform/HostFileSystem.h"
#include "platform/PosixIo.h"
#include "platform/UpperCase.h"
#include "platform/VisibleText.h"
#include "platform/WorkFolder.h"
#include "platform/XdgDirs.h"
#include "report/BatchCommand.h"
#include "report/BatchOutput.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

const char* const DefaultGpQueryUrl = "https://celestrak.org/NORAD/elements/gp.php";

namespace {

// The services publish new data every two hours and block clients that
// ask more often; a request answered within that time comes from the cache.
constexpr std::int64_t CacheSeconds = 2 * 3600;
// Version 2 stores the body's length: a file cut short is damaged, not a
// smaller answer.
const char* const CacheMagic = "ZENTRACK CACHE 2";

void report(std::ostream& err, const std::string& text) { reportError(err, "elements", text); }

// An empty string does not count as digits, which is what refuses the gap in "--catnr 1,,2". The
// cast matters because isdigit is undefined for negative char values.
bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Keeps a value from breaking the query it is put into: '&' (0x26) becomes "%26" and a blank
// "%20". The bytes are read as unsigned so that c >> 4 stays within the 16 digits of Hex.
std::string urlEncoded(const std::string& s) {
    static const char* const Hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

std::string twoDigits(int v) {
    std::string t = formatPicture("##", v);
    // The picture pads with a blank, so 7 comes as " 7" and leaves as "07".
    if (t[0] == ' ') t[0] = '0';
    return t;
}

// YYYY-MM-DD hh:mm:ss of a UTC count of microseconds.
std::string utcText(CivilMicros t) {
    const CivilDateTime c = fromCivilMicros(t);
    return std::to_string(c.year) + "-" + twoDigits(c.month) + "-" + twoDigits(c.day) + " " + twoDigits(c.hour) +
           ":" + twoDigits(c.minute) + ":" + twoDigits(c.second);
}

// 64-bit FNV-1a, naming a request's cache file.
std::string cacheFileName(const std::string& url) {
    // The product wraps at 64 bits, which unsigned arithmetic defines. Other constants or another
    // order of the two steps would rename every request's file, and answers already stored would
    // no longer be found.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : url) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static const char* const Hex = "0123456789ABCDEF";
    std::string name = "GP-";
    // Runs from the top four bits to the lowest, so the name always has 16 digits, leading zeros
    // included.
    for (int shift = 60; shift >= 0; shift -= 4) name += Hex[(h >> shift) & 15];
    return name + ".CACHE";
}

// An address without the user name and password it may carry
// (http://user:secret@host/...), as it is written into files.
std::string withoutCredentials(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const auto hostStart = scheme + 3;
    const auto hostEnd = url.find_first_of("/?#", hostStart);
    const auto at = url.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at == std::string::npos || at < hostStart) return url;
    return url.substr(0, hostStart) + url.substr(at + 1);
}

// A cached answer keeps the time of its download, in Unix seconds, so reading it again does not
// make it younger.
struct Answer {
    std::string body;
    std::int64_t time = 0;  // when it was downloaded
    bool fromCache = false;
};

std::optional<Answer> cachedAnswer(FileSystem& cache, const std::string& url, std::int64_t now) {
    const std::optional<std::string> text = cache.read(cacheFileName(url));
    if (!text) return std::nullopt;
    // Magic line, download time, address, the body's length in bytes, then
    // the body.
    const auto l1 = text->find('\n');
    const auto l2 = l1 == std::string::npos ? l1 : text->find('\n', l1 + 1);
    const auto l3 = l2 == std::string::npos ? l2 : text->find('\n', l2 + 1);
    const auto l4 = l3 == std::string::npos ? l3 : text->find('\n', l3 + 1);
    if (l4 == std::string::npos || text->substr(0, l1) != CacheMagic || text->substr(l2 + 1, l3 - l2 - 1) != withoutCredentials(url))
        return std::nullopt;
    const std::string timeText = text->substr(l1 + 1, l2 - l1 - 1);
    const std::string lengthText = text->substr(l3 + 1, l4 - l3 - 1);
    if (!allDigits(timeText) || timeText.size() > 15 || !allDigits(lengthText) || lengthText.size() > 15)
        return std::nullopt;
    if (std::stoull(lengthText) != text->size() - l4 - 1) return std::nullopt;
    Answer a;
    a.time = std::stoll(timeText);
    // A time in the future (a clock set back) does not count as fresh.
    if (now - a.time >= CacheSeconds || a.time > now + 60) return std::nullopt;
    a.body = text->substr(l4 + 1);
    a.fromCache = true;
    return a;
}

// fetch calls this for a status outside 200 to 299. A code without a remark, such as 301, is
// reported by its number alone.
std::string statusText(long status) {
    std::string text = "the server answered HTTP " + std::to_string(status);
    switch (status) {
        case 403: return text + " (forbidden: the service refuses this client)";
        case 404: return text + " (not found)";
        case 429: return text + " (too many requests: the service limits how often it is asked; try again later)";
        default: break;
    }
    if (status >= 500 && status <= 599) return text + " (a server error)";
    return text;
}

bool looksLikeHtml(const std::string& body) {
    std::size_t i = 0;
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    // 14 is the length of "<!DOCTYPE HTML". For a body of blanks only, i equals the size, where
    // substr still gives an empty string.
    const std::string start = upper(body.substr(i, 14));
    return start.rfind("<!DOCTYPE HTML", 0) == 0 || start.rfind("<HTML", 0) == 0;
}

// What an answer without objects is when it is no element data: an XML
// document whose root is no OMM element (an XHTML page among them), or a
// CSV table without the columns of element sets. Empty for element data.
std::string notElementData(const std::string& body, OmmFormat format) {
    if (format == OmmFormat::Xml) {
        // The root: the first element after the declaration, comments and
        // the document type.
        std::size_t at = 0;
        while ((at = body.find('<', at)) != std::string::npos && at + 1 < body.size() &&
               (body[at + 1] == '?' || body[at + 1] == '!'))
            ++at;
        if (at == std::string::npos) return "";
        const std::size_t end = body.find_first_of(" \t\r\n/>", at + 1);
        std::string root = upper(body.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
        if (const auto colon = root.rfind(':'); colon != std::string::npos) root = root.substr(colon + 1);
        if (root == "NDM" || root == "OMM") return "";
        if (root == "HTML") return "an HTML page";
        return "an XML document <" + body.substr(at + 1, std::min<std::size_t>(end - at - 1, 40)) + ">";
    }
    if (format == OmmFormat::Csv) {
        const std::string header = upper(body.substr(0, body.find_first_of("\r\n")));
        for (const char* column : {"MEAN_MOTION", "ECCENTRICITY", "INCLINATION"})
            if (header.find(column) == std::string::npos)
                return std::string("a CSV table without the columns of element sets (no ") + column + ")";
    }
    return "";
}

// An answer read as element data, or why it is none. An answer without
// objects is an empty result (emptyResult set).
struct ReadAnswer {
    OmmReadResult omm;
    std::string error;
    // Set only together with error. An update takes it as a reason to keep the old set, while
    // other requests fail on the error.
    bool emptyResult = false;
};

// The answer read within the time limit of its request (seconds of the
// steady clock): a hostile answer that is slow to decode is cut off as a
// slow transfer is.
ReadAnswer readAnswer(const std::string& body, double deadline) {
    ReadAnswer r;
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) {
        r.error = "the answer is empty";
        r.emptyResult = true;
        return r;
    }
    if (looksLikeHtml(body)) {
        r.error = "the answer is an HTML page, not element data";
        return r;
    }
    OmmReadLimits limits;
    limits.timeUp = [deadline] { return steadySeconds() > deadline; };
    r.omm = readOmm(body, limits);
    if (r.omm.format == OmmFormat::None) {
        std::string first = body.substr(0, body.find_first_of("\r\n"));
        for (char& c : first)
            if (static_cast<unsigned char>(c) < ' ') c = ' ';
        if (first.size() > 60) first = first.substr(0, 60) + "...";
        // The GP service answers a query without objects in plain text.
        r.emptyResult = first.find("No GP data found") != std::string::npos;
        r.error = r.emptyResult ? "an empty result: \"" + first + "\""
                                : "the answer holds no element data: \"" + first + "\"";
    } else if (!r.omm.error.empty()) {
        r.error = "the answer cannot be read: " + r.omm.error;
    } else if (r.omm.records.empty() && r.omm.problems.empty()) {
        // An answer without objects is an empty result only when it is
        // element data at all.
        if (const std::string what = notElementData(body, r.omm.format); !what.empty()) {
            r.error = "the answer is " + what + ", not element data";
        } else {
            r.error = "an empty result: no object matches the query";
            r.emptyResult = true;
        }
    }
    return r;
}

// A download counter that rewrites one terminal line. end has to be called before another message
// is printed, or that message would start behind the counter; fetch does so right after the
// transfer.
class Progress {
public:
    Progress(std::ostream& err, bool on) : err_(err), on_(on) {}
    void show(long long bytes, double seconds) {
        if (!on_ || bytes == lastBytes_) return;
        lastBytes_ = bytes;
        // 250000 bytes in 2 seconds give 125.0 kB/s. At 0 seconds the rate is shown as 0 to avoid
        // the division.
        const double rate = seconds > 0 ? bytes / seconds / 1000.0 : 0.0;
        err_ << "\rzentrack elements: " << bytes << " bytes, " << formatPicture("#####.#", rate) << " kB/s "
             << std::flush;
        shown_ = true;
    }
    void end() {
        // Blanks out the line and returns to its start. Nothing is printed if no count was shown,
        // so output that is not a terminal gets no stray characters.
        if (shown_) err_ << "\r" << std::string(60, ' ') << "\r" << std::flush;
        shown_ = false;
        lastBytes_ = -1;
    }
private:
    std::ostream& err_;
    bool on_;
    bool shown_ = false;
    // -1 is no real count, so the first call prints even at 0 bytes.
    long long lastBytes_ = -1;
};

// One request: from the cache when it is fresh and not forced, else
// downloaded, checked and stored in the cache.
struct Fetched {
    Answer answer;
    // read.error means that an answer came but is no use as element data; error below means that
    // none came. runFetch looks at error first.
    ReadAnswer read;
    std::string error;  // no usable answer
};

Fetched fetch(const ElementsRequest& r, const std::string& url, ElementsServices& s) {
    Fetched f;
    const double deadline = steadySeconds() + r.timeoutSeconds;
    if (s.cache && !r.force) {
        if (std::optional<Answer> cached = cachedAnswer(*s.cache, url, s.nowUnixSeconds)) {
            f.answer = std::move(*cached);
            f.read = readAnswer(f.answer.body, deadline);
            // Only answers that were read well are stored; anything else
            // in the cache is damaged and downloaded again.
            if (f.read.error.empty()) return f;
            f = Fetched{};
        }
    }
    HttpRequest request;
    request.url = url;
    request.userAgent = "ZENTRACK/" + std::string(versionText().substr(versionText().find(' ') + 1)) +
                        " (satellite tracker; elements fetch)";
    request.timeoutSeconds = r.timeoutSeconds;
    request.connectTimeoutSeconds = std::min(10.0, r.timeoutSeconds);
    request.caFile = r.caFile;
    Progress progress(s.err, s.terminal);
    request.progress = [&](long long bytes, double seconds) { progress.show(bytes, seconds); };
    HttpResponse response = s.http.get(request);
    progress.end();
    if (!response.complete) {
        f.error = "download of " + url + " failed: " + response.error;
        return f;
    }
    if (response.status < 200 || response.status > 299) {
        f.error = statusText(response.status) + " for " + url;
        return f;
    }
    f.answer.body = std::move(response.body);
    f.answer.time = s.nowUnixSeconds;
    f.read = readAnswer(f.answer.body, deadline);
    if (f.read.error.empty() && s.cache) {
        try {
            s.cache->write(cacheFileName(url), std::string(CacheMagic) + "\n" + std::to_string(f.answer.time) +
                                                   "\n" + withoutCredentials(url) + "\n" +
                                                   std::to_string(f.answer.body.size()) + "\n" + f.answer.body);
        } catch (const std::exception& e) {
            report(s.err, std::string("warning: the download cache cannot be written: ") + e.what());
        }
    }
    return f;
}

// A record of a three-line element file, kept as written.
struct FileRecord {
    std::string name, line1, line2;
    long catalogueNumber = 0;
};

// Stops at the first record without a readable number. An update therefore fails as a whole
// instead of rewriting the file without that record.
bool readElementFileRecords(const std::string& text, std::vector<FileRecord>& records, std::string& error) {
    ElementFileReader file(text);
    while (!file.atEnd()) {
        const std::string nameLine = file.readLine();
        // Lines that are empty or start with a blank or '-' are no names. This also passes over
        // the "- Source" and "- Downloaded" lines that downloadHeader puts at the top.
        if (nameLine.empty() || nameLine[0] == ' ' || nameLine[0] == '-') continue;
        FileRecord rec;
        rec.name = nameLine;
        // At the end of the file the missing lines stay empty, and the check below turns the
        // record down.
        if (!file.atEnd()) rec.line1 = file.readLine();
        if (!file.atEnd()) rec.line2 = file.readLine();
        // The number stands in columns 3 to 7: "1 25544U" gives "25544". The size test comes
        // first, as the index and substr need it.
        const std::optional<long> number =
            rec.line1.size() >= 7 && rec.line1[0] == '1' ? decodeCatalogueNumber(rec.line1.substr(2, 5)) : std::nullopt;
        if (!number) {
            error = "the record '" + nameLine.substr(0, 24) + "' has no catalogue number in line 1";
            return false;
        }
        rec.catalogueNumber = *number;
        records.push_back(std::move(rec));
    }
    return true;
}

struct Written {
    std::string text;
    int count = 0;
};

// Converted and kept records both pass through here, which keeps count in step with text.
void addRecord(Written& w, const std::string& name, const std::string& line1, const std::string& line2) {
    w.text += name + "\r\n" + line1 + "\r\n" + line2 + "\r\n";
    ++w.count;
}

// Converts the records of one answer, warning about each one left out;
// on a terminal one line per set written.
void addOmmRecords(Written& w, const OmmReadResult& omm, ElementsServices& s) {
    for (const std::string& problem : omm.problems) report(s.err, "warning: left out " + problem);
    for (const OmmRecord& record : omm.records) {
        TleLines lines;
        std::string problem;
        if (!writeTle(record, lines, problem)) {
            report(s.err, "warning: left out " + std::to_string(record.catalogueNumber) + " " + record.objectName +
                              ": " + problem);
            continue;
        }
        addRecord(w, lines.name, lines.line1, lines.line2);
        if (!s.terminal) continue;
        ElementSet e;
        std::string unused;
        if (elementSetFromOmm(record, e, unused)) {
            const double nowJd = s.nowUnixSeconds / 86400.0 + 2440587.5;
            const CivilMicros epochMicros =
                static_cast<CivilMicros>(std::llround((e.epochJulianDay - 2440587.5) * 86400.0)) * MicrosPerSecond;
            std::string name = visibleText(lines.name.substr(0, 24));
            if (name.size() < 25) name.resize(25, ' ');
            s.err << "  " << name << lines.line1.substr(2, 5) << "  " << utcText(epochMicros) << " UTC  age "
                  << formatPicture("####.##", nowJd - e.epochJulianDay) << " days\n";
        }
    }
}

int writeElementFile(const Written& w, const std::string& header, const std::string& outName,
                     ElementsServices& s, int leftOut, const std::string& note = "") {
    if (w.count == 0) {
        report(s.err, "no element set to write; " + outName + " is left as it was");
        return 1;
    }
    try {
        s.output.write(outName, header + w.text);
    } catch (const std::exception& e) {
        report(s.err, "cannot write " + outName + ": " + e.what());
        return 1;
    }
    report(s.err, "wrote " + std::to_string(w.count) + " element set" + (w.count == 1 ? "" : "s") + " to " +
                      outName + " in " + s.output.currentDirectory() + (leftOut > 0 ? " (" + std::to_string(leftOut) + " left out)" : "") + note);
    return 0;
}

// Objects that could not be read and those that could not be written both count: 10 records and 2
// problems with 9 written give 3. written has to be the count for this one message, not the
// running total.
int leftOutCount(const OmmReadResult& omm, int written) {
    return static_cast<int>(omm.records.size() + omm.problems.size()) - written;
}

// A message that cannot be read as a whole ends the command, while single faulty objects are only
// left out. No header is written, as nothing was downloaded.
int runConvert(const ElementsRequest&, const std::string& inputName, const std::string& outName,
               ElementsServices& s) {
    const std::optional<std::string> text = s.input.read(inputName);
    if (!text) {
        report(s.err, "cannot read " + inputName);
        return 1;
    }
    const OmmReadResult omm = readOmm(*text);
    if (omm.format == OmmFormat::None) {
        report(s.err, inputName + " is not an orbit mean-elements message (CSV, XML, JSON or KVN)");
        return 1;
    }
    if (!omm.error.empty()) {
        report(s.err, inputName + " cannot be read: " + omm.error);
        return 1;
    }
    Written w;
    addOmmRecords(w, omm, s);
    return writeElementFile(w, "", outName, s, leftOutCount(omm, w.count));
}

// The first object of an answer with the catalogue number, and the
// problems of the answer's objects (an object that could not be read may
// be the one asked for).
OmmReadResult onlyObject(const OmmReadResult& omm, long catalogueNumber) {
    OmmReadResult asked;
    asked.format = omm.format;
    asked.problems = omm.problems;
    for (const OmmRecord& record : omm.records)
        if (record.catalogueNumber == catalogueNumber) {
            asked.records.push_back(record);
            break;
        }
    return asked;
}

std::string downloadHeader(const std::vector<std::string>& urls, std::int64_t oldest) {
    std::string source = withoutCredentials(urls.front());
    if (urls.size() > 1) source += " and " + std::to_string(urls.size() - 1) + " more";
    return "- Source: " + source + "\r\n- Downloaded " + utcText(oldest * MicrosPerSecond) + " UTC\r\n";
}

int runFetch(const ElementsRequest& r, const std::string& inputName, const std::string& outName,
             ElementsServices& s) {
    std::vector<FileRecord> old;
    std::vector<std::string> urls;
    if (r.action == ElementsRequest::Action::Update) {
        const std::optional<std::string> text = s.input.read(inputName);
        std::string error;
        if (!text) error = "cannot read " + inputName;
        else if (!readElementFileRecords(*text, old, error)) error = inputName + ": " + error;
        else if (old.empty()) error = inputName + " holds no element set";
        if (!error.empty()) {
            report(s.err, error);
            return 1;
        }
        for (const FileRecord& rec : old)
            urls.push_back(r.baseUrl + "?CATNR=" + std::to_string(rec.catalogueNumber) + "&FORMAT=csv");
    } else if (!r.url.empty()) {
        urls.push_back(r.url);
    } else {
        for (const std::string& v : r.queryValues)
            urls.push_back(r.baseUrl + "?" + r.queryKey + "=" + urlEncoded(v) + "&FORMAT=csv");
    }

    // Every request is made (or taken from the cache) before the file is
    // touched, so that any failure leaves the old file as it was.
    std::vector<Fetched> answers;
    std::int64_t oldest = s.nowUnixSeconds;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        Fetched f = fetch(r, urls[i], s);
        if (!f.error.empty()) {
            report(s.err, f.error);
            return 1;
        }
        const bool keepOld = r.action == ElementsRequest::Action::Update && f.read.emptyResult;
        if (!f.read.error.empty() && !keepOld) {
            report(s.err, f.read.error + (f.answer.fromCache ? " (cached answer of " : " (from ") + urls[i] + ")");
            return 1;
        }
        oldest = std::min(oldest, f.answer.time);
        answers.push_back(std::move(f));
    }

    Written w;
    int leftOut = 0, cached = 0;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        cached += answers[i].answer.fromCache;
        if (!answers[i].read.error.empty()) {
            // Update: the service has nothing for this object now.
            report(s.err, "warning: no data for " + std::to_string(old[i].catalogueNumber) + "; its old set is kept");
            addRecord(w, old[i].name, old[i].line1, old[i].line2);
            continue;
        }
        const int before = w.count;
        if (r.action != ElementsRequest::Action::Update) {
            addOmmRecords(w, answers[i].read.omm, s);
            leftOut += leftOutCount(answers[i].read.omm, w.count - before);
            continue;
        }
        // Update: only the object asked for replaces its old set; whatever
        // else the answer holds is left out.
        const OmmReadResult asked = onlyObject(answers[i].read.omm, old[i].catalogueNumber);
        const std::size_t others = answers[i].read.omm.records.size() - asked.records.size();
        if (others > 0)
            report(s.err, "warning: the answer for " + std::to_string(old[i].catalogueNumber) + " also held " +
                              std::to_string(others) + " other object" + (others == 1 ? "" : "s") +
                              ", left out");
        addOmmRecords(w, asked, s);
        if (w.count == before) {
            report(s.err, "warning: no data for " + std::to_string(old[i].catalogueNumber) + "; its old set is kept");
            addRecord(w, old[i].name, old[i].line1, old[i].line2);
        }
    }
    const std::string note =
        cached == 0 ? ""
                    : std::string(cached == static_cast<int>(answers.size()) ? "" : "partly ") +
                          "from the cache of " + utcText(oldest * MicrosPerSecond) +
                          " UTC (--force downloads again)";
    return writeElementFile(w, downloadHeader(urls, oldest), outName, s, leftOut, note.empty() ? "" : ", " + note);
}

bool validInternationalDesignator(const std::string& v) {
    // The length is tested first, which keeps the index and both substr calls in range. "1998-067"
    // passes, and up to three characters may follow it; they are not looked at.
    return v.size() >= 8 && v.size() <= 11 && allDigits(v.substr(0, 4)) && v[4] == '-' && allDigits(v.substr(5, 3));
}

}  // namespace

// "last-30-days" becomes LAST_30_DAYS and is then cut to LAST_30_.TXT. Different values can thus
// share a name, and --out keeps them apart.
std::string defaultElementFileName(const std::string& queryValue) {
    std::string name;
    for (char c : upper(queryValue)) name += ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) ? c : '_';
    return name.substr(0, 8) + ".TXT";
}

// The two hours and the 10 seconds given here repeat CacheSeconds and the connection limit in
// fetch, so they have to be changed together.
std::string elementsUsage() {
    return "Usage:\n"
           "  zentrack elements fetch (--group NAME | --catnr N[,N...] | --name TEXT | --intdes YYYY-NNN\n"
           "                           | --url URL --out FILE) [--out FILE] [--force] [--timeout S]\n"
           "                          [--cacert FILE] [--base-url URL]\n"
           "  zentrack elements fetch --update FILE [--force] [--timeout S] [--cacert FILE]\n"
           "  zentrack elements convert FILE [--out FILE]\n"
           "Both also take --work-dir=DIR and --user-dir, as the tracker does.\n"
           "\n"
           "fetch downloads current general-perturbation element sets and writes them as a\n"
           "three-line element file (*.TXT) that F2 reads. The query goes to the GP service\n"
           "(--base-url, default " + std::string(DefaultGpQueryUrl) + "):\n"
           "  --group NAME     a group of the service, such as stations, visual, active\n"
           "  --catnr N,...    catalogue numbers, one request each, into one file\n"
           "  --name TEXT      objects whose name contains TEXT\n"
           "  --intdes YYYY-NNN  the objects of one launch\n"
           "  --url URL        any address that answers in one of the formats below\n"
           "--out defaults to the query's value in capitals, characters other than A-Z and\n"
           "0-9 turned to '_', cut to 8, plus .TXT (--group stations: STATIONS.TXT), in the\n"
           "working folder. --update FILE fetches again every object of FILE, by its\n"
           "catalogue number, and rewrites FILE.\n"
           "A request made less than two hours after the same one succeeded is answered\n"
           "from the cache ($XDG_CACHE_HOME/zentrack) unless --force is given: the services\n"
           "update their data every two hours and block clients that ask more often.\n"
           "--timeout S limits the whole transfer (default 60 s; connecting: 10 s).\n"
           "--cacert FILE takes the CA certificates of FILE instead of the system's.\n"
           "\n"
           "convert writes the three-line form of a local orbit mean-elements message\n"
           "(OMM in CSV, XML, JSON or KVN, told by its content); --out defaults to the\n"
           "file's name in the same form as above.\n"
           "\n"
           "Catalogue numbers 100000 to 339999 are written in the Alpha-5 form (A0000 to\n"
           "Z9999); an object the two-line form cannot hold is left out with a warning.\n"
           "The file is replaced only when all went well. Exit status 0 on success, 1 when\n"
           "the download, the data or the file fails (the old file stays as it was), 2 for\n"
           "wrong arguments.\n";
}

bool parseElementsArguments(const std::vector<std::string>& args, ElementsRequest& r, std::string& error) {
    if (args.empty()) {
        error = "give fetch or convert";
        return false;
    }
    const std::string& sub = args[0];
    if (sub == "--help" || sub == "-h" || sub == "help") {
        r.action = ElementsRequest::Action::Help;
        return true;
    }
    if (sub != "fetch" && sub != "convert") {
        error = "unknown subcommand '" + sub + "' (fetch or convert)";
        return false;
    }
    const bool convert = sub == "convert";
    r.action = convert ? ElementsRequest::Action::Convert : ElementsRequest::Action::Fetch;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // convert takes its file first.
    if (convert && !rest.empty() && rest.front().rfind("-", 0) != 0) {
        r.input = rest.front();
        rest.erase(rest.begin());
    }
    std::vector<BatchOption> options;
    bool help = false;
    const std::vector<std::string> flags =
        convert ? std::vector<std::string>{"--user-dir"} : std::vector<std::string>{"--force", "--user-dir"};
    const std::vector<std::string> withValue =
        convert ? std::vector<std::string>{"--out", "--work-dir"}
                : std::vector<std::string>{"--out",    "--work-dir", "--group",   "--catnr",  "--name",    "--intdes",
                                           "--url",    "--update",   "--timeout", "--cacert", "--base-url"};
    if (!readBatchOptions(rest, flags, withValue, options, help, error)) {
        error += " for " + sub;
        return false;
    }
    if (help) {
        r.action = ElementsRequest::Action::Help;
        return true;
    }
    int sources = 0;
    bool haveOut = false;
    for (const BatchOption& o : options) {
        const std::string& option = o.name;
        const std::string& value = o.value;
        if (option == "--force" || option == "--user-dir") {
            (option == "--force" ? r.force : r.userDir) = true;
            continue;
        }
        if (value.empty()) {
            error = option + " needs a value";
            return false;
        }
        if (option == "--out") {
            r.out = value, haveOut = true;
        } else if (option == "--work-dir") {
            r.workDir = value;
        } else if (option == "--cacert") {
            r.caFile = value;
        } else if (option == "--base-url") {
            r.baseUrl = value;
        } else if (option == "--timeout") {
            // The transfer library counts whole milliseconds and takes 0 for
            // no limit at all.
            if (!parseNumber(value, r.timeoutSeconds) || !(r.timeoutSeconds >= 0.001) || r.timeoutSeconds > 3600) {
                error = "--timeout must be a number of seconds from 0.001 to 3600, not '" + value + "'";
                return false;
            }
        } else {
            ++sources;
            if (option == "--url") {
                r.url = value;
            } else if (option == "--update") {
                r.input = value;
                r.action = ElementsRequest::Action::Update;
            } else {
                r.queryKey = option == "--group" ? "GROUP" : option == "--catnr" ? "CATNR"
                                                           : option == "--name"  ? "NAME"
                                                                                 : "INTDES";
                r.queryValues.clear();
                if (option == "--catnr") {
                    std::size_t start = 0;
                    while (start <= value.size()) {
                        std::size_t end = value.find(',', start);
                        if (end == std::string::npos) end = value.size();
                        const std::string n = value.substr(start, end - start);
                        if (!allDigits(n) || n.size() > 9) {
                            error = "--catnr takes catalogue numbers separated by commas, not '" + value + "'";
                            return false;
                        }
                        r.queryValues.push_back(n);
                        start = end + 1;
                    }
                } else {
                    if (option == "--intdes" && !validInternationalDesignator(value)) {
                        error = "--intdes takes a launch as YYYY-NNN, not '" + value + "'";
                        return false;
                    }
                    r.queryValues.push_back(value);
                }
            }
        }
    }
    if (convert) {
        if (r.input.empty()) {
            error = "convert needs the FILE to convert";
            return false;
        }
        if (!haveOut) {
            const std::string stem = std::filesystem::path(r.input).stem().string();
            r.out = defaultElementFileName(stem);
            if (upper(std::filesystem::path(r.input).filename().string()) == r.out) {
                error = "convert would write over " + r.input + "; give --out FILE";
                return false;
            }
        }
        return true;
    }
    if (sources != 1) {
        error = "give one of --group, --catnr, --name, --intdes, --url or --update";
        return false;
    }
    if (r.action == ElementsRequest::Action::Update) {
        if (haveOut) {
            error = "--update rewrites its FILE and takes no --out";
            return false;
        }
        r.out = r.input;
    } else if (!r.url.empty()) {
        if (!haveOut) {
            error = "--url needs --out FILE";
            return false;
        }
    } else if (!haveOut) {
        r.out = defaultElementFileName(r.queryValues.front());
    }
    return true;
}

// Does the work on the services it is given, with plain file names. Help has to be dealt with
// before, as anything other than Convert goes to runFetch.
int runElements(const ElementsRequest& r, const std::string& inputName, const std::string& outName,
                ElementsServices& s) {
    if (r.action == ElementsRequest::Action::Convert) return runConvert(r, inputName, outName, s);
    return runFetch(r, inputName, outName, s);
}

int runElements(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> args = commandArguments(argc, argv);
    ElementsRequest request;
    std::string error;
    if (!parseElementsArguments(args, request, error)) {
        err << "zentrack elements: " << visibleText(error) << "\n" << "Try 'zentrack elements --help'.\n";
        return 2;
    }
    if (request.action == ElementsRequest::Action::Help) {
        out << elementsUsage();
        return finishOutput(out, err, "elements") ? 0 : 1;
    }
    const Environment env = hostEnvironment();
    try {
        CommandLineOptions options;
        options.workDir = request.workDir;
        options.userDir = request.userDir;
        if (auto folder = chosenWorkFolder(options, env)) {
            PreparedWorkFolder prepared = prepareWorkFolder(*folder, defaultDataDirs(options, argv[0]));
            for (const auto& warning : prepared.warnings) report(err, warning);
            enterWorkFolder(*folder);
        }
    } catch (const WorkFolderError& e) {
        report(err, e.what());
        return 1;
    }
    namespace fs = std::filesystem;
    const fs::path work = fs::current_path();
    const auto folderOf = [&](const std::string& path) {
        const fs::path parent = fs::path(path).parent_path();
        return parent.empty() ? work : work / parent;
    };
    const auto nameOf = [](const std::string& path) { return fs::path(path).filename().string(); };
    if (nameOf(request.out).empty() || !isPlainFileName(nameOf(request.out))) {
        report(err, "--out must name a file, not '" + request.out + "'");
        return 2;
    }
    HostFileSystem input(folderOf(request.input).string(), {});
    input.limitFileSize(LargestElementFile);
    HostFileSystem output(folderOf(request.out).string(), {});
    std::optional<HostFileSystem> cache;
    if (const auto base = xdgHomeDir(env, "XDG_CACHE_HOME", ".cache")) {
        // The cache folder is the user's alone (mode 0700), and no link in
        // it is followed: nobody else can make a fetch read or overwrite
        // another file.
        std::error_code ec;
        const fs::path dir = fs::path(*base) / "zentrack";
        fs::create_directories(dir.parent_path(), ec);
        if (!ec && fs::create_directory(dir, ec) && !ec)
            fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (!ec && !fs::is_directory(fs::symlink_status(dir, ec))) ec = std::make_error_code(std::errc::not_a_directory);
        if (ec) {
            report(err, "warning: the download cache " + dir.string() + " cannot be used (" + ec.message() +
                            "); every request goes to the server");
        } else {
            cache.emplace(dir.string(), std::vector<std::string>{});
            cache->doNotFollowLinks();
        }
    }
    const std::unique_ptr<HttpClient> http = makeCurlHttpClient();
    ElementsServices services{input,
                              output,
                              cache ? &*cache : nullptr,
                              *http,
                              static_cast<std::int64_t>(hostUtcNow() / MicrosPerSecond),
                              isTerminal(2),
                              err};
    return runElements(request, nameOf(request.input), nameOf(request.out), services);
}

}  // namespace zentrack
