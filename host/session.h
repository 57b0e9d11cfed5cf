// The running session of the host: who logged in, at which server, and where they work;
// and how the main window's title and status bar name it.
#pragma once

#include <QString>

#include "host/login_flow.h"

namespace host {

struct LoginSession {
    AuthOutcome Auth;
    Workplace Place;
};

// Who is logged in, for the title and the status bar.
struct SessionSummary {
    QString OperatorCode;
    QString OperatorName;
    QString Company;
    QString Branch;
    QString ProcessingDate;  // dd/mm/yyyy
    QString Server;
};

SessionSummary SummaryOf(const LoginSession& session);

}  // namespace host
