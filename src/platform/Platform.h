// All platform services together; passed by reference to every screen.
#pragma once

#include "platform/CommandInterpreter.h"
#include "platform/DosClock.h"
#include "platform/FileSystem.h"
#include "platform/Keyboard.h"
#include "platform/Printer.h"
#include "platform/Screen.h"

namespace zentrack {

struct Platform {
    Screen& screen;
    Keyboard& keyboard;
    DosClock& clock;
    FileSystem& files;
    Printer& printer;
    CommandInterpreter& shell;
};

}  // namespace zentrack
