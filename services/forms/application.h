// The application object: owns the forms created through it, gives each its view,
// releases closed forms once none of their handlers runs any more, keeps the screen
// cursor, and makes the general error report.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/forms/form.h"

namespace svc {

enum class TCursor { Default, HourGlass };

using TViewFactory = std::function<std::unique_ptr<TFormView>(TForm&)>;

class TApplication {
  public:
    TApplication();
    ~TApplication();  // leaves forms still alive alone: their code may be gone by then
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Creates a form owned by the application, gives it a view from the factory and runs
    // its creation handler under the dispatcher.
    template <class F, class... Args>
    F* CreateForm(Args&&... args) {
        auto form = std::make_unique<F>(std::forward<Args>(args)...);
        F* raw = form.get();
        Adopt(std::move(form));
        return raw;
    }
    void Adopt(std::unique_ptr<TForm> form);
    bool Owns(const TForm* form) const;
    std::vector<TForm*> Forms() const;

    // Destroys the form once no handler of it runs (at once when none does and no
    // poster is set; else through the poster). Forms not owned here are only hidden.
    void Release(TForm* form);
    // Destroys it now: its FormDestroy, then its view, then the form.
    void Free(TForm* form);
    // Runs the pending releases whose forms are idle.
    void ProcessReleases();
    // Frees a form still alive when its module is unloaded, while its view can still go;
    // otherwise (the end of the process) it goes with the process.
    void FreeAtUnload(TForm* form);
    // Whether the views can still be destroyed: the Qt side answers false once its
    // application object is gone. Unset, they always can.
    std::function<bool()> ViewsAlive;

    // Where views come from; without a factory forms have none (headless).
    void SetViewFactory(TViewFactory factory) { view_factory_ = std::move(factory); }
    const TViewFactory& ViewFactory() const { return view_factory_; }
    // How work is run later from the event loop (the Qt side posts it); without a poster
    // pending releases run when the last handler of their form returns.
    void SetPoster(std::function<void(std::function<void()>)> poster) {
        poster_ = std::move(poster);
    }

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    std::function<void(TCursor)> OnCursorChanged;

    // The general error report: through the form's view (a form's own handler failed),
    // or OnException when there is no form. EAbortOperation is never reported.
    void HandleException(TForm* form, std::exception_ptr error);
    static std::string MessageOf(std::exception_ptr error);
    std::function<void(const std::string&)> OnException;

    // Logging in again while the forms stay open: OnLogInAgain is the program's login
    // (the host's dialog), true when it put a new session into the login globals. Set, a
    // failure for a lost session offers it; LogInAgain runs it and gives the new session
    // to every form (LoginRenewed). Nothing is repeated for the operator.
    std::function<bool()> OnLogInAgain;
    bool LogInAgain();

    // Folder of the help pages when a form names none.
    std::string HelpFolder;

    // A handler of the form runs (Dispatch, ShowModal hold it).
    void Lock(TForm& form);
    void Unlock(TForm& form);

  private:
    struct Entry {
        std::unique_ptr<TForm> form;
        std::unique_ptr<TFormView> view;
        bool releasing = false;
    };
    Entry* FindEntry(const TForm* form);
    void Schedule();

    std::vector<Entry> entries_;
    TViewFactory view_factory_;
    std::function<void(std::function<void()>)> poster_;
    bool posted_ = false;
    bool logging_in_ = false;
    TCursor cursor_ = TCursor::Default;
};

TApplication& Application();

}  // namespace svc
