/*
 * Joins the message catalogue to the owning form: the key becomes text, and the form's view shows
 * it.
 */
#include "services/forms/form_messages.h"

#include "services/forms/form.h"

namespace svc {

TModalResult TFormMessages::ShowMsg(std::string_view key, TMsgDlgType type, TMsgDlgButtons buttons,
                                    int helpContext) const {
    return owner_.View().MessageDlg(Msg(key), type, buttons, helpContext);
}

}  // namespace svc
