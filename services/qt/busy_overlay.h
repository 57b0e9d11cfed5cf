// The busy animation: a veil over a window with a text and a running bar. While it is up,
// the operator's clicks and keys to that window go nowhere: the window keeps painting while
// the work runs, but nothing else starts in it.
#pragma once

#include <QWidget>

class QLabel;

namespace svc::ui {

class TBusyOverlay : public QWidget {
    Q_OBJECT
  public:
    explicit TBusyOverlay(QWidget* parent);
    void Start(const QString& text);
    void Stop();
    QString Text() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* label_;
};

}  // namespace svc::ui
