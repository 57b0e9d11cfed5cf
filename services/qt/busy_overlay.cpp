/*
 * Covers a parent widget with a translucent veil, a text and an endless bar while long work runs.
 * Start shows and paints it before the work begins, and Stop hides it. An event filter on the
 * parent keeps the veil at the parent's size.
 */
#include "services/qt/busy_overlay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace svc::ui {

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
    // Matches the parent's current size, as the veil may not have been shown or resized yet.
    setGeometry(parentWidget()->rect());
    show();
    raise();
    // Draw it now: what follows keeps the event loop busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TBusyOverlay::Stop() {
    hide();
}

QString TBusyOverlay::Text() const {
    return isVisible() ? label_->text() : QString();
}

bool TBusyOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Passes the event on, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TBusyOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Alpha 190 of 255 is about 75% opaque, so the window stays faintly visible.
    p.fillRect(rect(), QColor(255, 255, 255, 190));
}

}  // namespace svc::ui
