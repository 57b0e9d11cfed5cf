// The host's pieces that need neither a window nor a server: addresses, where the
// module is found, loading it, and where a non-interactive password comes from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/login_flow.h"
#include "host/module_loader.h"
#include "host/password_source.h"
#include "host/server_address.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

// One table holds accepted and refused texts, with nullopt marking a refusal. The default port
// 8200 shows up in the expected address just where the text has no port of its own.
TEST(ServerAddress, ParsesTheFormsAnOperatorTypes) {
    struct Case {
        const char* text;
        std::optional<ServerAddress> expected;
    };
    // The refusals sit on the edges: 65536 is one above the highest port, 0 is not usable, and
    // "80x" has digits followed by rubbish. An IPv6 address needs its brackets, since in
    // "::1:8400" the port cannot be told from the address.
    const Case cases[] = {
        {"127.0.0.1:8400", ServerAddress{"127.0.0.1", 8400}},
        {"  srv-01.local  ", ServerAddress{"srv-01.local", 8200}},
        {"http://srv:9000/", ServerAddress{"http://srv", 9000}},
        {"HTTPS://srv", ServerAddress{"https://srv", 8200}},
        {"[::1]:8400", ServerAddress{"[::1]", 8400}},
        {"[::1]", ServerAddress{"[::1]", 8200}},
        {"", std::nullopt},
        {"srv:", std::nullopt},
        {"srv:0", std::nullopt},
        {"srv:65536", std::nullopt},
        {"srv:80x", std::nullopt},
        {"::1:8400", std::nullopt},
        {"srv/rpc", std::nullopt},
        {"ftp://srv", std::nullopt},
        {"[::1", std::nullopt},
        {"a b:80", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseServerAddress(c.text, 8200), c.expected) << "\"" << c.text << "\"";
    }
    // A default of 0 counts as no port, so a bare host name is refused.
    EXPECT_EQ(ParseServerAddress("srv", 0), std::nullopt) << "no port anywhere";
}

TEST(ServerAddress, FormattedAddressReadsBack) {
    for (const ServerAddress& a : {ServerAddress{"127.0.0.1", 8400},
                                   ServerAddress{"https://srv", 443}, ServerAddress{"[::1]", 1}}) {
        // The default 9 matches none of the ports in the list, so a formatted text that lost its
        // port would read back as 9 and fail the comparison.
        EXPECT_EQ(ParseServerAddress(FormatServerAddress(a), 9), a);
    }
}

// Relative settings are resolved from the program's folder, not the current directory. The lib
// folder is created because a setting that names an existing folder gets the module's file name
// appended, while the bin folder can stay absent.
TEST(ModulePath, DefaultsNextToTheProgramAndResolvesRelativeSettings) {
    testsupport::TempDir dir;
    auto bin = dir.Path() / "bin";
    std::filesystem::create_directories(dir.Path() / "lib");
    EXPECT_EQ(ResolveModulePath("", bin), dir.Path() / "lib" / kModuleFileName);
    EXPECT_EQ(ResolveModulePath("/opt/x/mod.so", bin), "/opt/x/mod.so");
    EXPECT_EQ(ResolveModulePath("plugins/mod.so", bin), bin / "plugins" / "mod.so");
    // A folder names the folder the module lives in.
    EXPECT_EQ(ResolveModulePath((dir.Path() / "lib").string(), bin),
              dir.Path() / "lib" / kModuleFileName);
    // Path comparison works on the text, so this passes only if "bin/.." has been collapsed in the
    // result.
    EXPECT_EQ(ResolveModulePath("../lib", bin), dir.Path() / "lib" / kModuleFileName);
}

// The same path is tried first with no file, then with a text file in its place, so the two
// messages differ by cause alone.
TEST(ModuleLoader, MissingOrBrokenModuleIsAClearMessage) {
    testsupport::TempDir dir;
    ModuleLoader loader;
    std::string error;

    EXPECT_FALSE(loader.Load(dir.File("libPKG_REC00200.so"), error));
    EXPECT_EQ(error, "Módulo não encontrado: " + dir.File("libPKG_REC00200.so").string());
    EXPECT_FALSE(loader.Loaded());

    auto notALibrary = dir.File("libPKG_REC00200.so");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Load opens the file.
    std::ofstream(notALibrary) << "not a shared object\n";
    EXPECT_FALSE(loader.Load(notALibrary, error));
    EXPECT_NE(error.find("Não foi possível carregar o módulo " + notALibrary.string()),
              std::string::npos)
        << error;

    // A failed Load leaves nothing behind, so Find reports that no module is loaded rather than a
    // missing entry.
    EXPECT_EQ(loader.Find(kEntryName, error), nullptr);
    EXPECT_EQ(error, "Nenhum módulo carregado.");
}

// The services library is a real shared object without the entry. Load therefore succeeds and the
// failure moves to Find, a stage the broken file above cannot reach.
TEST(ModuleLoader, LibraryWithoutTheEntryIsAClearMessage) {
    ModuleLoader loader;
    std::string error;
    ASSERT_TRUE(loader.Load(RETORNO_SERVICES_LIBRARY, error)) << error;
    EXPECT_EQ(loader.Find(kEntryName, error), nullptr);
    EXPECT_EQ(error,
              std::string("O módulo ") + RETORNO_SERVICES_LIBRARY + " não tem a entrada IniProc.");
    // Loading the same file again keeps the library loaded.
    EXPECT_TRUE(loader.Load(RETORNO_SERVICES_LIBRARY, error));
    EXPECT_TRUE(loader.Loaded());
    // One Unload is enough even after two loads of the same file.
    loader.Unload();
    EXPECT_FALSE(loader.Loaded());
}

TEST(PasswordSource, EnvironmentPasswordIsTakenOnce) {
    setenv(kPasswordVariable, "s3gredo", 1);
    EXPECT_EQ(TakePasswordFromEnvironment(), std::optional<std::string>("s3gredo"));
    EXPECT_EQ(std::getenv(kPasswordVariable), nullptr) << "left for child processes";
    // Taking the password removes the variable, so a second call finds nothing.
    EXPECT_EQ(TakePasswordFromEnvironment(), std::nullopt);
}

TEST(PasswordSource, FirstLineOfStandardInput) {
    // The first stream checks that the carriage return is stripped and later lines are ignored.
    // The other two separate no input at all, which gives nullopt, from an empty line, which gives
    // an empty password.
    std::istringstream crlf("s3gredo\r\nsecond\n"), empty(""), blank("\n");
    EXPECT_EQ(ReadPasswordLine(crlf), std::optional<std::string>("s3gredo"));
    EXPECT_EQ(ReadPasswordLine(empty), std::nullopt);
    EXPECT_EQ(ReadPasswordLine(blank), std::optional<std::string>(""));
}

// Company 01 has two branches and 02 has one. The cases below depend on this: a blank branch can
// be filled in for 02 but must be asked for in 01.
svc::TLoginContext TwoCompanies() {
    svc::TLoginContext c;
    c.OperatorCode = "GERENTE";
    c.Companies = {"01", "02"};
    c.Branches = {{"0001", "01", 46000}, {"0003", "01", 46001}, {"0002", "02", 46002}};
    return c;
}

TEST(Workplace, CodesAreCompletedAndCheckedAgainstTheLogin) {
    struct Case {
        const char* company;
        const char* branch;
        const char* wantCompany;  // nullptr: refused
        const char* wantBranch;
        LoginField field;
        const char* message;
    };
    // Short codes are padded with zeros, to two digits for a company and four for a branch, so "1"
    // and "1" become 01 and 0001. The company is checked first: "3" is refused before its branch
    // matters. Branch "2" exists as 0002 but belongs to company 02, so it is refused under company
    // 01.
    const Case cases[] = {
        {"1", "1", "01", "0001", LoginField::None, ""},
        {" 01 ", "0003", "01", "0003", LoginField::None, ""},
        {"2", "", "02", "0002", LoginField::None, ""},  // the company's only branch
        {"", "", nullptr, nullptr, LoginField::Company, "Informe a empresa."},
        {"3", "1", nullptr, nullptr, LoginField::Company,
         "Empresa 03 não liberada para o operador GERENTE."},
        {"1", "", nullptr, nullptr, LoginField::Branch, "Informe a filial."},
        {"1", "2", nullptr, nullptr, LoginField::Branch, "Filial 0002 não pertence à empresa 01."},
    };
    const auto context = TwoCompanies();
    for (const auto& c : cases) {
        Workplace w = ChooseWorkplace(context, c.company, c.branch);
        SCOPED_TRACE(std::string("company \"") + c.company + "\" branch \"" + c.branch + "\"");
        EXPECT_EQ(w.Ok, c.wantCompany != nullptr) << w.Message;
        EXPECT_EQ(w.Field, c.field);
        EXPECT_EQ(w.Message, c.message);
        // The codes are compared for accepted cases only; a null wantCompany marks a refusal.
        if (c.wantCompany) {
            EXPECT_EQ(w.Company, c.wantCompany);
            EXPECT_EQ(w.Branch, c.wantBranch);
        }
    }
}

TEST(Workplace, SingleCompanyIsTakenWhenLeftBlank) {
    svc::TLoginContext c;
    c.OperatorCode = "DEMO";
    c.Companies = {"01"};
    c.Branches = {{"0001", "01", 46000}};
    Workplace w = ChooseWorkplace(c, "", "");
    EXPECT_TRUE(w.Ok);
    EXPECT_EQ(w.Company, "01");
    EXPECT_EQ(w.Branch, "0001");

    // With no company at all, asking for one would be pointless, so the blank input gets a message
    // of its own.
    c.Companies.clear();
    c.Branches.clear();
    EXPECT_EQ(ChooseWorkplace(c, "", "").Message, "O operador não tem acesso a nenhuma empresa.");
}

}  // namespace
}  // namespace host
