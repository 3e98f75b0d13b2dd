// Comma-separated item files (the settings file and the city file): a
// reader that takes items one after another from the whole file text, and
// a writer that builds such a text line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zentrack {

// Reads items from a file's text. An item ends at a comma or a line end
// (CR LF, CR or LF); blanks before an item are skipped; a text that starts
// with a double quote runs to the next double quote, or to the end of its
// line when the line has none, and what follows the closing quote up to
// the next comma or line end is dropped; an unquoted text loses its
// trailing blanks. Control characters (below 32, and 127) are dropped from
// text items. Line ends only separate items,
// so a line holding too many items passes the extra ones to the next read.
//
// Every read returns false when there is no item left (end of the text)
// or when a number item is not a number; the target is then unchanged and
// the reader stays where it was. Each read looks at every byte at most a
// fixed number of times, so any text (binary, huge, without line ends) is
// read in linear time.
class ItemReader {
public:
    // The reader only looks at the text, which must outlive it.
    explicit ItemReader(std::string_view text) : text_(text) {}
    explicit ItemReader(const char* text) : text_(text) {}
    explicit ItemReader(std::string&&) = delete;

    bool readText(std::string& out);
    // A decimal number: optional sign, digits with at most one point (a
    // leading zero or none before the point), optional exponent with E or D
    // (either case), optional sign and digits. Blanks around it are allowed;
    // anything else, an empty item or a value beyond the double range is
    // not a number.
    bool readNumber(double& out);
    // A number stored as a 16-bit integer: rounded halves to even; a value
    // outside -32768..32767 is not a number.
    bool readInt16(std::int16_t& out);

    bool atEnd() const { return pos_ >= text_.size(); }
    // True when the last text read began with a double quote that its line
    // does not close (a damaged item).
    bool lastTextUnclosed() const { return unclosed_; }
    std::size_t position() const { return pos_; }

private:
    // The raw item at the reading position: quoted (without the quotes) or
    // unquoted (without trailing blanks). Leaves pos_ after the delimiter.
    bool nextItem(std::string_view& item, bool& quoted);
    void skipDelimiter();

    std::string_view text_;
    std::size_t pos_ = 0;
    bool unclosed_ = false;
};

// Parses a whole item as a number in the grammar of ItemReader::readNumber.
bool parseItemNumber(std::string_view item, double& out);

// Builds item lines: numbers in the general form without blanks, texts in
// double quotes, items separated by commas, lines ended by CR LF.
class ItemWriter {
public:
    // Every number written reads back: a value that is not finite is written
    // as 0, the largest doubles, whose 15-digit form lies beyond the double
    // range, as 1.79769313486231D+308 with their sign.
    void number(double value);
    // A double quote inside the text would end the item early when read
    // back; it is written as an apostrophe instead. Control characters are
    // left out (a line end would break the file's lines).
    void text(const std::string& value);
    void endLine();
    const std::string& contents() const { return out_; }

private:
    void separate();

    std::string out_;
    bool lineStarted_ = false;
};

// The text as it can be stored between double quotes: every double quote
// becomes an apostrophe and control characters are dropped. Dialogs store
// typed names through this.
std::string storableText(std::string text);

}  // namespace zentrack
