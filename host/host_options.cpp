/*
 * Turns the command line into three results: the host's own options, values written into the
 * caller's settings, and the arguments left for Qt. CLI11 parses first and keeps what it does not
 * know; the leftovers are then sorted into toolkit options and mistakes. A caller must look at
 * Exit before anything else, because a set Exit means the other results may be incomplete.
 */
#include "host/host_options.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "services/settings/settings.h"
#include "services/version.h"

namespace host {

ParsedCommandLine ParseCommandLine(int argc, char** argv, svc::TSettings& settings) {
    ParsedCommandLine parsed;
    HostOptions& o = parsed.Options;

    CLI::App app{
        "retorno-host: the accounts-receivable desktop client. Logs in to the application "
        "server and opens the screens of its modules in a multiple-document window."};
    app.allow_extras();  // toolkit options, checked once Qt has taken its own
    app.set_version_flag("--version", std::string("retorno-host ") + svc::kVersion,
                         "print the version and exit");
    app.add_option("--server", o.Server,
                   "application server as host:port or http(s)://host:port (default: the "
                   "server.url and server.port settings)")
        ->type_name("ADDRESS");
    app.add_option("--operador", o.Operator,
                   "operator to log in; with a password from RETORNO_PASSWORD or --senha-stdin "
                   "the login dialog is skipped")
        ->type_name("CODE");
    app.add_option("--empresa", o.Company, "company to work for")->type_name("CODE");
    app.add_option("--filial", o.Branch, "branch of the operator")->type_name("CODE");
    app.add_flag("--senha-stdin", o.PasswordFromStdin,
                 "read the password from the first line of standard input (never pass it "
                 "as an argument: other users can read the command line)");
    app.add_flag("--abrir-retorno", o.OpenRetorno, "open the Retorno screen after login");
    app.add_option("--screenshot", o.Screenshot,
                   "after start-up, save the main window with what is open in it to this PNG "
                   "file and exit; needs a non-interactive login")
        ->type_name("FILE");
    settings.BindFlags(
        app, {"server.url", "server.port", "database.url", "tls.ca", "log.level", "module.path"});
    // These numbers repeat the ExitCode constants by hand, so a change there has to be made here
    // as well.
    app.footer(
        "The password comes from the login dialog, the environment variable RETORNO_PASSWORD "
        "or standard input (--senha-stdin).\n"
        "Exit status: 0 ok, 1 bad command line or settings, 2 login refused, 3 module or its "
        "entry missing, 4 screenshot not written.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() prints the help, version or error text and returns 0 for the first two. Other
        // codes of CLI11 are folded into Usage, which keeps them from being taken for statuses
        // listed in the footer.
        int code = app.exit(e);
        parsed.Exit = code == 0 ? ExitCode::Ok : ExitCode::Usage;
        return parsed;
    }
    // Qt expects the program name as argument 0, and remaining() does not include it.
    // "retorno-host --filial 0001 -platform offscreen" thus leaves the program name, -platform and
    // offscreen.
    parsed.ToolkitArgs.push_back(argc > 0 ? argv[0] : "retorno-host");
    for (const auto& extra : app.remaining()) {
        // The toolkit's own options take one dash (-platform offscreen, -style fusion) and
        // the toolkit refuses what it does not know; a long option is a typo of ours.
        if (extra.rfind("--", 0) == 0) {
            std::cerr << "retorno-host: unknown option " << extra << " (see --help)\n";
            parsed.Exit = ExitCode::Usage;
            return parsed;
        }
        parsed.ToolkitArgs.push_back(extra);
    }
    return parsed;
}

}  // namespace host
