/*
 * Stateless translation of toolkit colours and Qt key events, where a value with no counterpart
 * comes back as an invalid QColor or vk::None instead of an error. A key event takes two calls,
 * ToKey for the code and ToShift for the mask, because the code carries no modifiers.
 */
#include "services/qt/qt_convert.h"

#include <QApplication>
#include <QPalette>

namespace svc::ui {

QColor ToQColor(TColor color) {
    if (color == clDefault) return {};
    // Has to come before the channel split below, which is meant for plain RGB values; a system
    // colour not listed here comes back invalid, like clDefault.
    if (IsSystemColor(color)) {
        QPalette p = QApplication::palette();
        if (color == clWindow) return p.color(QPalette::Base);
        if (color == clBtnFace) return p.color(QPalette::Button);
        if (color == clInfoBk) return p.color(QPalette::ToolTipBase);
        return {};
    }
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

TShiftState ToShift(Qt::KeyboardModifiers modifiers) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    return shift;
}

TKey ToKey(const QKeyEvent& event) {
    int k = event.key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return static_cast<TKey>(k);  // Qt uses the upper-case character codes too
    // Relies on both key sets being consecutive: F5 is Qt::Key_F1 + 4 and becomes vk::F1 + 4. F13
    // and above end as vk::None.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<TKey>(vk::F1 + (k - Qt::Key_F1));
    switch (k) {
        case Qt::Key_Backspace:
            return vk::Back;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as a key of its own; the direction survives only in ToShift's
        // ssShift.
        case Qt::Key_Backtab:
            return vk::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return vk::Return;
        case Qt::Key_Escape:
            return vk::Escape;
        case Qt::Key_Space:
            return vk::Space;
        case Qt::Key_PageUp:
            return vk::PageUp;
        case Qt::Key_PageDown:
            return vk::PageDown;
        case Qt::Key_End:
            return vk::End;
        case Qt::Key_Home:
            return vk::Home;
        case Qt::Key_Left:
            return vk::Left;
        case Qt::Key_Up:
            return vk::Up;
        case Qt::Key_Right:
            return vk::Right;
        case Qt::Key_Down:
            return vk::Down;
        case Qt::Key_Insert:
            return vk::Insert;
        case Qt::Key_Delete:
            return vk::Delete;
        default:
            return vk::None;
    }
}

}  // namespace svc::ui
