// The Qt views of the module's forms: the content builders of the forms that have a
// layout of their own. Forms without one are drawn by the generic builder.
#pragma once

namespace Module {
void RegisterViews();
}  // namespace Module
