#pragma once

#include <QFont>

// The fixed-pitch font of the month lines (the year setup's and the attendance screen's)
// and of the year setup's day boxes: every character is 8 pixels wide, so a day cell with
// its separator is 16 pixels.
constexpr int kCellCharWidth = 8;
constexpr int kCellStep = 2 * kCellCharWidth;
QFont cellFont(bool bold = false);

// Makes the program's proportional font the same on every machine (DejaVu Sans, from
// Debian's fonts-dejavu-core), so that captions fit the places the screens give them
// whatever fonts a desktop prefers. Called once at start, before any window is made.
void useApplicationFont();

// The screens' ordinary proportional font, the size of the forms' "MS Sans Serif" 8 point,
// so that labels fit the room the layout gives them.
QFont formFont();
