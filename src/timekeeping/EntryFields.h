// Entry fields of the dialogs: line entry with the live clock,
// accept-or-repeat, the angle entry, and the small screen helpers. The
// texts they read and show are parsed and formatted by
// timekeeping/TimeDateText.h, which has no screen code.
#pragma once

#include <cstdint>
#include <string>

#include "core/Context.h"
#include "timekeeping/TimeDateText.h"

namespace zentrack {

std::string readEntryWithClock(Context& ctx);
std::string plainLineEntry(Context& ctx);
// Returns "\r" or " "; a blank also returns the program clock to real time.
std::string acceptOrRepeat(Context& ctx);

// 0 nothing entered (also a line whose angle is too large for a double),
// -1 "*" entered, 1 value read.
int readDegrees(Context& ctx, double& value);

// Puts the cursor at (row, column), sets the colour and prints the text.
void printAt(Context& ctx, int row, int column, int colour, const std::string& text);
void centreText(Context& ctx, const std::string& text, int row, int column, int width);
void clearRow(Context& ctx, int row);
// One menu line on the cursor's row: the key in Yellow at column 10; with
// a state above -100 its word (OFF, ON, USA, EUR or blanks) in LightGreen
// at column 17 and the label at column 25, else the label at column 17; the
// label in LightCyan up to a "(" and in Magenta from it; then a new line.
void menuLine(Context& ctx, const std::string& key, int state, const std::string& label);
// The same on the given row.
void menuLine(Context& ctx, int row, const std::string& key, int state, const std::string& label);
// "Select desired function:  " in Yellow from column 10 of the row; the
// place after it becomes promptRow and promptColumn, where the menu shows
// the key it was given.
void selectFunctionPrompt(Context& ctx, int row);
void pressAnyKey(Context& ctx);

}  // namespace zentrack
