#include "services/forms/mens_erro.h"

#include "services/forms/application.h"
#include "services/forms/form.h"

namespace Consiste {

void MensErro(const std::string& text, bool abort) {
    svc::TForm* form = svc::TForm::Current();
    if (form && form->HasView()) {
        form->View().ShowError(text);
    } else if (svc::Application().OnException) {
        svc::Application().OnException(text);
    }
    if (abort) throw svc::EAbortOperation(text);
}

void SetChildEnabled(svc::TWinControl& container, bool enabled) {
    for (svc::TControl* control : container.Controls()) control->SetEnabled(enabled);
}

}  // namespace Consiste
