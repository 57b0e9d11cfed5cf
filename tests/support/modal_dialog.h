// Tests that drive a modal dialog never wait without end: a dialog that does not come up,
// or is still up a while after it was answered, fails the test within seconds and is
// closed, so the call that opened it returns.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

namespace testsupport {

// Long enough for a loaded machine, short enough to fail a run quickly.
inline constexpr std::chrono::milliseconds kModalLimit{10000};

// Closes the dialog that is modal now; false when there is none. A dialog is rejected, so
// its exec() returns.
inline bool CloseModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
    return true;
}

// Answers the next modal dialog: `answer` runs from the dialog's own event loop once one
// is up. Create it before the call that opens the dialog.
class ModalAnswer {
  public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer,
                         std::chrono::milliseconds limit = kModalLimit)
        : answer_(std::move(answer)), limit_(limit.count()) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        clock_.start();
        timer_.start(10);
    }
    ~ModalAnswer() {
        timer_.stop();
        if (state_ == State::Waiting) ADD_FAILURE() << "no modal dialog came up";
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

  private:
    enum class State { Waiting, Answered, Done };

    void Tick() {
        if (state_ == State::Waiting) {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                state_ = State::Answered;
                dialog_ = modal;
                clock_.restart();
                answer_(modal);
            } else if (clock_.elapsed() > limit_) {
                ADD_FAILURE() << "no modal dialog came up within " << limit_ << " ms";
                Stop();
            }
            return;
        }
        if (!dialog_ || !dialog_->isVisible()) {
            Stop();
            return;
        }
        if (clock_.elapsed() <= limit_) return;
        if (!failed_)
            ADD_FAILURE() << "the dialog \"" << dialog_->windowTitle().toStdString()
                          << "\" is still up " << limit_ << " ms after its answer";
        failed_ = true;
        CloseModal();  // what the answer left up, one dialog a tick
    }
    void Stop() {
        state_ = State::Done;
        timer_.stop();
    }

    std::function<void(QWidget*)> answer_;
    qint64 limit_;
    State state_ = State::Waiting;
    bool failed_ = false;
    QPointer<QWidget> dialog_;
    QElapsedTimer clock_;
    QTimer timer_;
};

// For dialogs that something else answers: any dialog still modal after the limit fails
// the test and is closed.
class ModalWatchdog {
  public:
    explicit ModalWatchdog(std::chrono::milliseconds limit = kModalLimit) : limit_(limit.count()) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(10);
    }
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

  private:
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != seen_) {
            seen_ = modal;
            clock_.start();
            return;
        }
        if (!modal || clock_.elapsed() <= limit_) return;
        ADD_FAILURE() << "the dialog \"" << modal->windowTitle().toStdString()
                      << "\" was left up for " << limit_ << " ms";
        CloseModal();
    }

    qint64 limit_;
    QPointer<QWidget> seen_;
    QElapsedTimer clock_;
    QTimer timer_;
};

}  // namespace testsupport
