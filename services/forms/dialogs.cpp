/*
 * Passes dialog requests to the view of the form whose event is running, so callers need not name
 * a form. Outside an event these requests fail with an exception. The busy animation works
 * otherwise: it is given its form, and a global remembers that form so the animation can be hidden
 * later without naming it.
 */
#include "services/forms/dialogs.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "services/forms/form.h"
#include "services/forms/list_text.h"

namespace svc {

namespace {
// The form showing the busy animation, or nullptr; not owned. The form's destructor clears it
// through ForgetShowAvi.
TForm* g_busy_form = nullptr;
}  // namespace

TForm& CurrentForm() {
    TForm* form = TForm::Current();
    if (!form) throw std::logic_error("Nenhum formulário em atendimento para mostrar o diálogo.");
    return *form;
}

bool Procura(TClientDataSet& table, const std::string& title) {
    if (!table.Active()) return false;
    return CurrentForm().View().Procura(table, title);
}

bool PesquisaLista(TDataSource& source, const std::string& keyField, const std::string& title,
                   bool singleChoice, std::string& list) {
    TForm& form = CurrentForm();
    std::string dialogTitle = title;
    std::string emptyMessage;
    // Only the first bar splits: "A|B|C" gives the title "A" and the message "B|C".
    if (auto bar = title.find('|'); bar != std::string::npos) {
        dialogTitle = title.substr(0, bar);
        emptyMessage = title.substr(bar + 1);
    }
    TClientDataSet* table = source.DataSet();
    if (!table || !table->Active() || table->IsEmpty()) {
        if (!emptyMessage.empty())
            form.View().MessageDlg(emptyMessage, TMsgDlgType::Information, mbOK, 0);
        return false;
    }
    table->FieldByName(keyField);  // an unknown key field is a fault of the caller
    std::vector<std::string> keys = SplitListText(list);
    if (!form.View().PesquisaLista(*table, keyField, dialogTitle, keys)) return false;
    // Unusable keys go before the cut to one, so that they cannot take the place of a usable
    // choice.
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [](const std::string& k) { return !IsListKey(k); }),
               keys.end());
    if (singleChoice && keys.size() > 1) keys.resize(1);
    list = JoinListText(keys);
    return true;
}

void ActiveShowAvi(TForm& form, int kind, const std::string& text) {
    // Only another form's animation is ended first; the same form just gets BeginBusy again with
    // the new text.
    if (g_busy_form && g_busy_form != &form) DeactiveShowAvi();
    g_busy_form = &form;
    form.View().BeginBusy(text);
}

void DeactiveShowAvi() {
    if (!g_busy_form) return;
    // The global is cleared before EndBusy, so a nested call finds nothing left to hide.
    TForm* form = std::exchange(g_busy_form, nullptr);
    form->View().EndBusy();
}

void ForgetShowAvi(TForm& form) {
    if (g_busy_form == &form) g_busy_form = nullptr;
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext) {
    return CurrentForm().View().MessageDlg(text, type, buttons, helpContext);
}

}  // namespace svc
