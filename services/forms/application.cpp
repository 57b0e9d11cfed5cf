/*
 * Owns the open forms together with their views and puts off freeing a form while it is locked.
 * Adopt takes a form in; Release marks it, and ProcessReleases frees it once its lock count is
 * zero, by way of the poster when there is one. Errors go through HandleException to the form's
 * view or to OnException, with the offer of a new login when the server session is lost.
 */
#include "services/forms/application.h"

#include <algorithm>

#include "services/forms/mens_erro.h"
#include "services/net/net_connection.h"

namespace svc {

TApplication::TApplication() = default;

TApplication::~TApplication() {
    // Forms left at exit belong to code that may already be unloaded: leave them.
    for (Entry& e : entries_) {
        (void)e.view.release();
        (void)e.form.release();
    }
}

TApplication& Application() {
    static TApplication app;
    return app;
}

TApplication::Entry* TApplication::FindEntry(const TForm* form) {
    for (Entry& e : entries_)
        if (e.form.get() == form) return &e;
    return nullptr;
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
    TForm* raw = form.get();
    Entry entry;
    entry.form = std::move(form);
    if (view_factory_) entry.view = view_factory_(*raw);
    raw->SetView(entry.view.get());
    entries_.push_back(std::move(entry));
    // Comes last so that the form's own creation code already finds its view and is listed in
    // Forms.
    raw->DoCreate();
}

bool TApplication::Owns(const TForm* form) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [form](const Entry& e) { return e.form.get() == form; });
}

std::vector<TForm*> TApplication::Forms() const {
    std::vector<TForm*> out;
    for (const Entry& e : entries_) out.push_back(e.form.get());
    return out;
}

void TApplication::Release(TForm* form) {
    Entry* e = FindEntry(form);
    if (!e) {
        if (form) form->Hide();
        return;
    }
    e->releasing = true;
    // A locked form waits: the Unlock that brings its count to zero schedules it.
    if (form->locks_ == 0) Schedule();
}

void TApplication::Schedule() {
    if (!poster_) {
        ProcessReleases();
        return;
    }
    if (posted_) return;
    // One posted call serves the releases asked for until it runs. The flag is cleared before the
    // forms are freed, so a release made meanwhile can post again.
    posted_ = true;
    poster_([this] {
        posted_ = false;
        ProcessReleases();
    });
}

void TApplication::ProcessReleases() {
    // Searches from the start each time, because FormDestroy may change the list.
    for (;;) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [](const Entry& e) { return e.releasing && e.form->locks_ == 0; });
        if (it == entries_.end()) return;
        Free(it->form.get());
    }
}

void TApplication::Free(TForm* form) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [form](const Entry& e) { return e.form.get() == form; });
    if (it == entries_.end()) return;
    // Taken off the list before FormDestroy runs, so a Release or Free of the same form from there
    // no longer finds it.
    Entry entry = std::move(*it);
    entries_.erase(it);
    try {
        entry.form->FormDestroy();
    } catch (...) {
        HandleException(nullptr, std::current_exception());
    }
    entry.form->SetView(nullptr);
    entry.view.reset();
    entry.form.reset();
}

void TApplication::FreeAtUnload(TForm* form) {
    if (form && (!ViewsAlive || ViewsAlive())) Free(form);
}

void TApplication::Lock(TForm& form) {
    ++form.locks_;
}

// Without a poster the form may be freed before this returns, so the caller must not use it
// afterwards.
void TApplication::Unlock(TForm& form) {
    if (--form.locks_ > 0) return;
    Entry* e = FindEntry(&form);
    if (e && e->releasing) Schedule();
}

void TApplication::SetCursor(TCursor cursor) {
    if (cursor_ == cursor) return;
    cursor_ = cursor;
    if (OnCursorChanged) OnCursorChanged(cursor);
}

std::string TApplication::MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Erro inesperado.";
    }
}

bool TApplication::LogInAgain() {
    if (!OnLogInAgain || logging_in_) return false;
    logging_in_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{logging_in_};
    if (!OnLogInAgain()) return false;
    // Forms gives a copy, and Owns is asked again because one form's LoginRenewed may free
    // another.
    for (TForm* form : Forms())
        if (Owns(form)) form->Dispatch([form] { form->LoginRenewed(); });
    return true;
}

void TApplication::HandleException(TForm* form, std::exception_ptr error) {
    bool sessionLost = false;
    try {
        std::rethrow_exception(error);
    } catch (const EAbortOperation&) {
        return;  // already shown by MensErro
    } catch (const EServerError& e) {
        sessionLost = e.Code == RpcError::NoSession;
    } catch (...) {
    }
    std::string text = MessageOf(error);
    if (form && form->HasView()) {
        // An error during a login is just shown, not answered with a second offer.
        if (sessionLost && OnLogInAgain && !logging_in_) {
            if (form->View().OfferLogInAgain(text)) LogInAgain();
        } else {
            form->View().ShowException(text);
        }
    } else if (OnException) {
        OnException(text);
    }
}

}  // namespace svc
