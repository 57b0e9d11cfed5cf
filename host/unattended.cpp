/*
 * Polls for the active modal widget on a timer owned by the parent, and closes one dialog per
 * tick.
 */
#include "host/unattended.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "host/host_log.h"

namespace host {

void AnswerDialogsUnattended(QObject* parent) {
    auto* timer = new QTimer(parent);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        // QMessageBox is itself a QDialog, so it is tested first; in the other order every message
        // box would be rejected instead of getting its default button.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Log(LogLevel::Warn, "mensagem mostrada: " + box->text().toStdString());
            if (QAbstractButton* button = box->defaultButton())
                button->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            Log(LogLevel::Warn, "janela cancelada: " + dialog->windowTitle().toStdString());
            dialog->reject();
        }
    });
    timer->start();
}

}  // namespace host
