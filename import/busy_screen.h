// While the form's tables are another thread's (a reading and its validation, an import):
// the busy animation over the window, the grids' tables silent and their repainting
// suspended; all of it undone however the work ends. The rest of the window stays under the
// animation's veil: suspending the whole window's painting would freeze the veil with it.
#pragma once

#include <string>

namespace Cli_rec00202 {

class TfrmImportaCNAB;

class BusyScreen {
  public:
    BusyScreen(TfrmImportaCNAB& form, const std::string& text);
    ~BusyScreen();
    BusyScreen(const BusyScreen&) = delete;
    BusyScreen& operator=(const BusyScreen&) = delete;

  private:
    TfrmImportaCNAB& form_;
};

}  // namespace Cli_rec00202
