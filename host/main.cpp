// retorno-host: logs in to the application server and opens the module's screens in a
// multiple-document main window.
#include <QApplication>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "host/host_log.h"
#include "host/host_options.h"
#include "host/host_run.h"
#include "host/module_loader.h"
#include "host/password_source.h"
#include "services/settings/settings_bootstrap.h"

int main(int argc, char** argv) {
    // Taken before anything else runs, so the module never sees it in the environment.
    std::optional<std::string> password = host::TakePasswordFromEnvironment();

    // A broken settings file waits: --help and --version work past it.
    svc::TSettingsBootstrap bootstrap;
    svc::TSettings& settings = bootstrap.Settings();
    host::ParsedCommandLine command = host::ParseCommandLine(argc, argv, settings);
    if (command.Exit) return *command.Exit;
    if (auto error = bootstrap.Error(command.ConfigNamed)) {
        std::cerr << "retorno-host: " << *error << "\n";
        return host::ExitCode::Usage;
    }
    host::SetLogLevel(host::ParseLogLevel(settings.LogLevel()));
    if (command.Options.PasswordFromStdin) password = host::ReadPasswordLine(std::cin);

    std::vector<char*> qtArgv;
    for (auto& arg : command.ToolkitArgs) qtArgv.push_back(arg.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(command.ToolkitArgs.size());
    QApplication app(qtArgc, qtArgv.data());
    QApplication::setApplicationName("retorno-host");
    // Declared after the application: the module's unit finalizations release its forms
    // when it is unloaded, and that needs the toolkit still running.
    host::ModuleLoader loader;
    if (qtArgc > 1) {
        host::ReportUnknownOption(qtArgv[1]);
        return host::ExitCode::Usage;
    }
    return host::RunHost(app, settings, command.Options, std::move(password), loader);
}
