// What a form needs from whatever draws it. The form logic never touches a widget: it
// asks its view to show a dialog, to show or close its window, to show the busy
// animation, and it tells the view when a control or the focus changed so the view can
// follow. The Qt view draws with real widgets; the scripted view answers from a script.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/data/dataset.h"

namespace svc {

class TComponent;
class TControl;
class TWinControl;

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
};
using TMsgDlgButtons = unsigned;

enum class TModalResult { None, OK, Cancel, Abort, Retry, Ignore, Yes, No };

// The button that gives a result, and the other way round.
TModalResult ResultOf(TMsgDlgBtn button);
const char* ModalResultName(TModalResult result);

struct TFileFilter {
    std::string Caption;  // "Arquivos Texto (*.txt)"
    std::string Pattern;  // "*.txt"; several separated by ';'
};

struct TOpenDialogSpec {
    std::string Title;  // "Abrir"
    std::vector<TFileFilter> Filters;
    std::string InitialDir;
    std::string FileName;
};

// The dialog overrides, for a view that declares them all in its class and defines them
// in its source file.
#define SVC_FORM_VIEW_DIALOGS_OVERRIDE                                                         \
    void ShowError(const std::string& text) override;                                          \
    void ShowException(const std::string& text) override;                                      \
    TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, \
                            int helpContext) override;                                         \
    std::optional<std::string> PickFile(const TOpenDialogSpec& spec) override;                 \
    bool Procura(TClientDataSet& table, const std::string& title) override;                    \
    bool PesquisaLista(TClientDataSet& table, const std::string& keyField,                     \
                       const std::string& title, std::vector<std::string>& keys) override;     \
    void ShowHelp(const std::string& title, const std::string& path) override;

class TFormView {
  public:
    virtual ~TFormView() = default;

    // Following the form.
    virtual void ControlChanged(TComponent& component) {}
    virtual void FocusChanged(TWinControl* control) {}
    virtual void FormChanged() {}  // caption, window state

    // The window. RunModal returns once EndModal was called (the form closed).
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    virtual void RunModal() = 0;
    virtual void EndModal() = 0;
    virtual void BringToFront() = 0;

    // Dialogs. ShowError is a failed check's message; ShowException the application's
    // general error report.
    virtual void ShowError(const std::string& text) = 0;
    virtual void ShowException(const std::string& text) = 0;
    virtual TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                                    TMsgDlgButtons buttons, int helpContext) = 0;
    // The chosen file's full path, or nothing when the operator cancelled.
    virtual std::optional<std::string> PickFile(const TOpenDialogSpec& spec) = 0;
    // Search over a table; on a pick the table stands on the picked record.
    virtual bool Procura(TClientDataSet& table, const std::string& title) = 0;
    // Several records of a table picked by their key; keys holds the current choice on
    // entry and the new one when the operator confirmed (true).
    virtual bool PesquisaLista(TClientDataSet& table, const std::string& keyField,
                               const std::string& title, std::vector<std::string>& keys) = 0;
    virtual void ShowHelp(const std::string& title, const std::string& path) = 0;
    // The server no longer knows the session: shows the failure and offers to log in
    // again; true when the operator took the offer. A view without the offer only shows
    // the failure.
    virtual bool OfferLogInAgain(const std::string& text) {
        ShowException(text);
        return false;
    }

    // Busy animation, repainting, pending events.
    virtual void BeginBusy(const std::string& text) = 0;
    virtual void EndBusy() = 0;
    // nullptr: the whole window.
    virtual void SuspendPaint(TControl* control) = 0;
    virtual void ResumePaint(TControl* control) = 0;
    virtual void ProcessMessages() = 0;
    // Runs work, which touches neither the view nor the form's controls, while the window
    // keeps turning behind the busy animation; returns when it ended, rethrowing what it
    // threw. A view without a window of its own just runs it.
    virtual void RunAside(const std::function<void()>& work) { work(); }
};

}  // namespace svc
