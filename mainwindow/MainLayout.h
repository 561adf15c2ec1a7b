#pragma once

#include "AppFonts.h"

#include <QColor>
#include <QString>
#include <Qt>
#include <vector>

// The main window's controls as designed: place and size in twips (1/1440 inch), text, look.
struct ControlSpec
{
    enum class Kind { Label, HelpLink, PathBox, List, Button };

    const char *name;
    Kind kind;
    QString text; // caption, or a path box's designer text
    int left, top, width, height; // twips
    int tabIndex;
    qreal pointSize = 9.75;
    Qt::Alignment alignment = Qt::AlignRight;
    QColor faceColor = QColor(); // buttons: invalid means the system's face colour
    bool underline = false;
    QColor textColor = QColor(); // invalid: white for labels, the system's text colour otherwise
};

namespace MainLayout {

constexpr int clientWidth = 10155;  // twips
constexpr int clientHeight = 6750;
constexpr int twipsPerPixel = 15;   // at 96 dpi

inline const QString caption = QStringLiteral("Quorvik v1.1 - Created by Ostrevin");
inline const QString fontFamily = QStringLiteral("Tahoma");
constexpr qreal fontPointSize = 9.75; // every control that names no other size
inline const QColor labelColor = QColor(255, 255, 255);

inline int px(int twips) { return twips / twipsPerPixel; }

const std::vector<ControlSpec> &controls();

// Every caption of the main window and of the help window, which share one font.
std::vector<AppFonts::Caption> captionsOfBothWindows();

} // namespace MainLayout
