/*
 * Reports a failed check to the current form's view or, without one, to the application's handler,
 * and switches a container's controls on or off.
 */
#include "services/forms/mens_erro.h"

#include "services/forms/application.h"
#include "services/forms/form.h"

namespace svc::Consiste {

void MensErro(const std::string& text, bool abort) {
    TForm* form = TForm::Current();
    if (form && form->HasView()) {
        form->View().ShowError(text);
    } else if (Application().OnException) {
        Application().OnException(text);
    }
    // Thrown last, so the text is reported before the handler unwinds.
    if (abort) throw EAbortOperation(text);
}

void SetChildEnabled(TWinControl& container, bool enabled) {
    for (TControl* control : container.Controls()) control->SetEnabled(enabled);
}

}  // namespace svc::Consiste
