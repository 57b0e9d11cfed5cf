#include "services/qt/busy_overlay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace svc::ui {

namespace {

bool IsOperatorInput(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        case QEvent::Close:
            return event.spontaneous();
        default:
            return false;
    }
}

}  // namespace

TBusyOverlay::TBusyOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName("busyOverlay");
    setAttribute(Qt::WA_NoSystemBackground);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignCenter);
    layout->addWidget(label_);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);  // runs without an end
    bar->setMaximumWidth(240);
    layout->addWidget(bar, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // The parent must not be null: it is used here and again for the geometry.
    parent->installEventFilter(this);
    hide();
}

void TBusyOverlay::Start(const QString& text) {
    label_->setText(text);
    setGeometry(parentWidget()->rect());
    show();
    raise();
    QCoreApplication::instance()->installEventFilter(this);
    // Draw it now: what follows keeps the event loop busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TBusyOverlay::Stop() {
    QCoreApplication::instance()->removeEventFilter(this);
    hide();
}

QString TBusyOverlay::Text() const {
    return isVisible() ? label_->text() : QString();
}

bool TBusyOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Input to the veiled window is taken here; dialogs are windows of their own and stay
    // usable. A shortcut is claimed too, so no menu of that window acts on it.
    auto* target = qobject_cast<QWidget*>(watched);
    if (!isHidden() && target && target->window() == window() && IsOperatorInput(*event)) {
        // An accepted close would close the window all the same.
        event->setAccepted(event->type() != QEvent::Close);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TBusyOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Alpha 190 of 255 is about 75% opaque, so the window stays faintly visible.
    p.fillRect(rect(), QColor(255, 255, 255, 190));
}

}  // namespace svc::ui
