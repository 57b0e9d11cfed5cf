/*
 * Flattens a login session into display texts, looking up the processing date in the operator's
 * branch list.
 */
#include "host/session.h"

#include <QDate>

#include <cmath>

namespace host {
namespace {

// Counts days from 30/12/1899; floor drops the time of day, so 45292.75 gives 01/01/2024. The zero
// date gives an empty text.
QString DateText(svc::TDateTime date) {
    if (date == svc::kZeroDate) return {};
    return QDate(1899, 12, 30)
        .addDays(static_cast<qint64>(std::floor(date)))
        .toString("dd/MM/yyyy");
}

}  // namespace

SessionSummary SummaryOf(const LoginSession& s) {
    SessionSummary summary;
    summary.OperatorCode = QString::fromStdString(s.Auth.Context.OperatorCode);
    summary.OperatorName = QString::fromStdString(s.Auth.Context.OperatorName);
    summary.Company = QString::fromStdString(s.Place.Company);
    summary.Branch = QString::fromStdString(s.Place.Branch);
    // Both company and branch code must match; without a match the date stays empty.
    for (const auto& b : s.Auth.Context.Branches)
        if (b.Company == s.Place.Company && b.Code == s.Place.Branch)
            summary.ProcessingDate = DateText(b.ProcessingDate);
    summary.Server = QString::fromStdString(FormatServerAddress(s.Auth.Address));
    return summary;
}

}  // namespace host
