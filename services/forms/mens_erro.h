// Failed checks. MensErro shows the text as an error through the view of the form whose
// event is running and abandons the running handler with EAbortOperation, which that
// form's dispatcher catches without reporting it again.
#pragma once

#include <stdexcept>
#include <string>

namespace svc {

class TWinControl;

// what() is the text shown, so a caller without a view (a command line driving a form)
// can report it.
class EAbortOperation : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace svc

namespace svc::Consiste {

// Shows text as an error; with abort (the forms always pass true) throws
// EAbortOperation afterwards. Outside any form's event the text goes to the
// application's OnException instead of a view.
void MensErro(const std::string& text, bool abort);

// Enables or disables the controls the container holds directly (the container keeps
// its own state; controls of inner containers follow theirs).
void SetChildEnabled(TWinControl& container, bool enabled);

}  // namespace svc::Consiste
