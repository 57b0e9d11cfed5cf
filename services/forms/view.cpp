/*
 * Maps message box buttons to modal results, and results to names, through plain switches with no
 * shared state. A new enumerator needs its case here, or it falls to the value after the switch.
 */
#include "services/forms/view.h"

namespace svc {

TModalResult ResultOf(TMsgDlgBtn button) {
    switch (button) {
        case mbYes:
            return TModalResult::Yes;
        case mbNo:
            return TModalResult::No;
        case mbOK:
            return TModalResult::OK;
        case mbCancel:
            return TModalResult::Cancel;
        case mbAbort:
            return TModalResult::Abort;
        case mbRetry:
            return TModalResult::Retry;
        case mbIgnore:
            return TModalResult::Ignore;
    }
    // Reached when the value is not exactly one button, such as the mask mbYes | mbNo, which is 3.
    return TModalResult::None;
}

// Returns string literals, so the caller may keep the pointer and must not free it.
const char* ModalResultName(TModalResult result) {
    switch (result) {
        case TModalResult::None:
            return "None";
        case TModalResult::OK:
            return "OK";
        case TModalResult::Cancel:
            return "Cancel";
        case TModalResult::Abort:
            return "Abort";
        case TModalResult::Retry:
            return "Retry";
        case TModalResult::Ignore:
            return "Ignore";
        case TModalResult::Yes:
            return "Yes";
        case TModalResult::No:
            return "No";
    }
    return "?";
}

}  // namespace svc
