// The printer service: text lines ended by CR LF and form feeds.
#pragma once

#include <string>

namespace zentrack {

class Printer {
public:
    virtual ~Printer() = default;
    // Sends bytes as they are (the caller adds CR LF or the form feed).
    // Throws PrinterError when the printer cannot take them.
    virtual void send(const std::string& bytes) = 0;
    // Closes a printer pipe when logging stops; a file printer has nothing
    // open between reports.
    virtual void close() {}
};

}  // namespace zentrack
