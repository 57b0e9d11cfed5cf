// A form's message catalogue (msgPadrao): the library's TMessages plus ShowMsg, which
// shows a message of the catalogue through the form's view.
#pragma once

#include <string_view>

#include "services/forms/view.h"
#include "services/util/messages.h"

namespace svc {

class TForm;

class TFormMessages : public TMessages {
  public:
    explicit TFormMessages(TForm& owner) : owner_(owner) {}
    TFormMessages(TForm& owner, std::initializer_list<std::string_view> lines)
        : TMessages(lines), owner_(owner) {}

    // Shows Msg(key) with the buttons; gives the button pressed.
    TModalResult ShowMsg(std::string_view key, TMsgDlgType type, TMsgDlgButtons buttons,
                         int helpContext = 0) const;

  private:
    TForm& owner_;
};

}  // namespace svc
