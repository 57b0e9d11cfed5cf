// Tests of the server object's methods through a real server, once per database backend.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/server/client_tables.h"
#include "tests/server/server_fixture.h"

namespace servertest {

// What the validation answered, loaded as the import form loads it.
struct Validated {
    nlohmann::json retornoPacket;  // element 0 as it came
    nlohmann::json ocorrenciaPacket;
    // Per line number ("0000000002"): SITUACAO and the texts of its occurrences.
    std::map<std::string, std::string> accepted;
    std::map<std::string, std::vector<std::string>> texts;
};

class MethodsTest : public ::testing::TestWithParam<testsupport::Backend> {
  protected:
    void SetUp() override {
        server = std::make_unique<ServerOnDemo>(GetParam());
        demo = server->LoggedIn("DEMO");
    }

    Validated Validate(svc::TNetConnection& client, const std::vector<Line>& lines,
                       const std::string& bank = "341", const std::string& company = "01",
                       const std::string& branch = "0001");
    svc::TServerAnswer Import(svc::TNetConnection& client, const nlohmann::json& retorno,
                              const std::string& bank = "341", const std::string& company = "01",
                              const nlohmann::json& cartorio = CartorioPacket(),
                              const std::string& branch = "0001");

    std::int64_t Count(const std::string& sql, std::initializer_list<svc::db::Param> params = {});
    std::string Text(const std::string& sql, std::initializer_list<svc::db::Param> params = {});

    std::unique_ptr<ServerOnDemo> server;
    std::unique_ptr<svc::TNetConnection> demo;
};

std::string LineNo(int line);

}  // namespace servertest
