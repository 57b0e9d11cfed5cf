// A non-interactive run has nobody to answer a dialog: message boxes a screen shows are
// logged and answered with their default button, other dialogs are cancelled, so that
// start-up always reaches its end.
#pragma once

class QObject;

namespace host {

// Watches for modal dialogs for as long as parent lives.
void AnswerDialogsUnattended(QObject* parent);

}  // namespace host
