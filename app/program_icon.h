#pragma once

#include <QIcon>

// The program's icon: the one the desktop's icon theme has for zorvi-dumper (installed with the
// program), else the same pictures compiled into the program.
QIcon program_icon();
