// The texts that name the program and its window.
#pragma once

#include <QString>

#include "conversion/settings.h"

// The application's title, from the executable's file name: the name without its folder, cut
// before its first dot, every character after the first in lower case ("C:/x/NORVA2KESTO.EXE"
// gives "Norva2kesto").
QString ApplicationTitle(const QString& executable);

// The window's caption, from the connection settings in use, so that it names the databases a run
// touches: the target database, two blanks, "+", three blanks, the source database, four blanks.
QString WindowCaption(const conversion::ConnectionSettings& settings);
