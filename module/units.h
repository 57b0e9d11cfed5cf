// The units' initialization and finalization, run by the package in its unit order
// when the module is loaded, and in the reverse order when it is unloaded.
#pragma once

namespace Cli_rec00200 {
void Initialization();  // no main form yet
void Finalization();    // releases a main form still open
void CriaRetornoCNABRec();
}  // namespace Cli_rec00200

namespace Cli_rec00201 {
void Initialization();  // no filter form yet
void Finalization();    // releases the filter form, its criteria and lists
}  // namespace Cli_rec00201
