// Conversions between the toolkit's values and Qt's: texts, colours, keys.
#pragma once

#include <QColor>
#include <QKeyEvent>
#include <QString>

#include <string>

#include "services/forms/colors.h"
#include "services/forms/keys.h"

namespace svc::ui {

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string S(const QString& text) {
    return text.toStdString();
}

// A colour of the form; an invalid QColor for clDefault. System colours resolve from
// the application's palette.
QColor ToQColor(TColor color);

// The toolkit's key code and shift state of a Qt key event; vk::None for keys the forms
// do not know.
TKey ToKey(const QKeyEvent& event);
TShiftState ToShift(Qt::KeyboardModifiers modifiers);
// "R&etorno" stays as it is: Qt writes accelerators the same way.
inline QString MenuText(const std::string& caption) {
    return Q(caption);
}

}  // namespace svc::ui
