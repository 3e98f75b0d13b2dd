// Exceptions the platform uses to end the program from inside a wait, and
// the program's error types. They are not errors of the program itself.
#pragma once

#include <stdexcept>
#include <string>

namespace zentrack {

// The user closed the window (or a signal asked the program to end): the
// program ends as the main menu's ESC does.
struct QuitRequested {};

// The headless key script is used up: the program ends at once, writing
// nothing (exit status 3, or 1 at a fatal screen).
struct ScriptExhausted {};

// Base of every unexpected error: shown by the run-time error screen with
// its error number.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }
private:
    int code_;
};

// Error numbers shown on the run-time error screen.
namespace errorcode {
constexpr int Internal = 51;
constexpr int OutOfMemory = 7;
constexpr int DeviceFault = 25;
constexpr int PrinterNotReady = 27;
constexpr int FileNotFound = 53;
constexpr int DiskFull = 61;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int ShellFailed = 5;
}  // namespace errorcode

class FileError : public RuntimeError {
public:
    FileError(int code, const std::string& name, const std::string& what)
        : RuntimeError(code, what), name_(name) {}
    const std::string& fileName() const { return name_; }
private:
    std::string name_;
};

class PrinterError : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};

}  // namespace zentrack
