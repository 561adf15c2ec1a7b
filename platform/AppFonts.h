#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <vector>

// The one font family of both windows. Tahoma as designed: the system's own if installed, else
// Wine's free Tahoma loaded into the application. Without either, a sans family that is there
// stands in, at the largest size not above the designed one at which every caption is whole.
namespace AppFonts {

// A caption as the windows show it: its text, designed point size and the box it must fit.
struct Caption
{
    QString text;
    qreal pointSize;
    QSize box;         // pixels the text may take
    bool wrap = false; // wrapped lines, centred, as the help window's labels
};

enum class TahomaUse { IfAvailable, Never };

// Call once after the application exists, with the captions of every window. Never leaves Tahoma
// out, as on a machine without it. Returns true when a real Tahoma face is in use.
bool install(const std::vector<Caption> &captions, TahomaUse use = TahomaUse::IfAvailable);

// The windows' font for a caption designed at the given size: Tahoma at that size until install
// chose a stand-in, then the stand-in at its scaled-down size.
QFont font(qreal designedPointSize);

} // namespace AppFonts
