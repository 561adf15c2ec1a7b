#pragma once

#include <QFont>
#include <QString>

namespace AppFonts {

// Makes "Tahoma" usable: the system's own if installed, else Wine's free Tahoma loaded into the
// application, else a plain sans stands in for the name. Call once after the application exists.
// Returns true when a real Tahoma face is available.
bool install();

// "Tahoma" at the given size, regular.
QFont tahoma(qreal pointSize);

} // namespace AppFonts
