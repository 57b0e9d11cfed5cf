// The log files of a reading: both tables as data packets, next to the return file.
#include <filesystem>

#include "import/staging.h"
#include "services/util/consiste.h"
#include "services/util/datetime.h"

namespace Cli_rec00202 {

std::string ImportStaging::LogStamp(svc::TDateTime now) {
    // In this pattern "mm" is the month and "nn" the minutes, so 5 March 2024 at 14:07:09 gives
    // 240305140709. Two stamps taken within the same second are equal and lead to the same file
    // names.
    return svc::SysUtils::FormatDateTime("yymmddhhnnss", now);
}

LogFiles ImportStaging::LogFileNames(std::string_view stamp) {
    return {"cdsLogRetornoCNAB" + std::string(stamp) + ".cds",
            "cdsLogOcorrenciaCNAB" + std::string(stamp) + ".cds"};
}

LogFiles ImportStaging::WriteLogFiles(std::string_view stamp) const {
    // A bare file name has an empty parent path, and the logs then go to the process's current
    // directory.
    const std::filesystem::path directory =
        std::filesystem::path(svc::Consiste::AllTrim(Arquivo)).parent_path();
    const LogFiles names = LogFileNames(stamp);
    const LogFiles paths{(directory / names.retorno).string(),
                         (directory / names.ocorrencia).string()};
    cdsRetorno.SaveToFile(paths.retorno);
    cdsOcorrencia.SaveToFile(paths.ocorrencia);
    return paths;
}

}  // namespace Cli_rec00202
