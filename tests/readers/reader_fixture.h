// An import form with a chosen company and bank, a temporary directory for return
// files, and readable views of what a reading left in the staging tables.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "import/import_form.h"
#include "readers/engine.h"
#include "services/util/morvala.h"
#include "tools/cnab_line.h"

namespace readers::testing {

using Cli_rec00202::Ret;

class ReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A parameterised test's name ("Name/0") would make a folder inside a folder.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        dir_ = std::filesystem::temp_directory_path() /
               ("retorno-readers-" + std::to_string(::getpid()) + "-" + test);
        std::filesystem::create_directories(dir_);
        svc::Morvala::LoginContext login;
        login.operatorCode = "OPER";
        login.company = "01";
        login.branch = "0001";
        svc::Morvala::SetLogin(login);
        ChooseBank("341");
        form.CdEmpresa = "01";
        Cli_rec00202::frmImportaCNAB = &form;
    }
    void TearDown() override {
        Cli_rec00202::frmImportaCNAB = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The bank chosen on the form: its code and CNAB code.
    void ChooseBank(const std::string& code) {
        form.CdBanco = code;
        form.stCdBancCnab = code;
        form.CdBancCnab = code;
    }

    std::string WriteReturnFile(const std::string& bytes, const std::string& name = "ret.ret") {
        const auto path = (dir_ / name).string();
        cnabgen::WriteFile(path, bytes);
        form.Arquivo = path;
        return path;
    }

    // Reads the file as the import form does: confirmation allowed before the reader runs.
    void ReadFile(const ReaderDescription& d, const std::string& bytes, bool cobranca = true) {
        WriteReturnFile(bytes);
        form.boConfirma = true;
        ReadReturn(form, d, cobranca);
    }

    // Every error line as "line|text|flag", in order, whatever the filter.
    std::vector<std::string> Errors() {
        auto& e = form.cdsErro;
        e.SetFiltered(false);
        std::vector<std::string> out;
        for (e.First(); !e.Eof(); e.Next())
            out.push_back(std::to_string(std::stoi(e.FieldByName("CDLINHA").AsString())) + "|" +
                          e.FieldByName("DESCRICAO").AsString() + "|" +
                          e.FieldByName("CDGERAL").AsString());
        return out;
    }
    // The error texts alone.
    std::vector<std::string> ErrorTexts() {
        std::vector<std::string> out;
        auto& e = form.cdsErro;
        e.SetFiltered(false);
        for (e.First(); !e.Eof(); e.Next()) out.push_back(e.FieldByName("DESCRICAO").AsString());
        return out;
    }
    std::string Text(const std::string& key) const { return form.Msg(key); }

    // Moves to the staging record recNo (1-based, all records).
    svc::TClientDataSet& Record(int recNo) {
        auto& r = form.cdsRetorno;
        r.SetFiltered(false);
        r.SetRecNo(recNo);
        return r;
    }
    // The first staging record that carries BOLETO.
    svc::TClientDataSet& FirstBoleto() {
        auto& r = form.cdsRetorno;
        r.SetFiltered(false);
        for (r.First(); !r.Eof(); r.Next())
            if (!F(Ret::BOLETO).IsNull()) return r;
        ADD_FAILURE() << "no boleto record";
        return r;
    }
    int BoletoCount() {
        int n = 0;
        auto& r = form.cdsRetorno;
        r.SetFiltered(false);
        for (r.First(); !r.Eof(); r.Next())
            if (!F(Ret::BOLETO).IsNull()) ++n;
        return n;
    }
    svc::TField& F(Ret f) { return form.Field(f); }
    std::string S(Ret f) { return form.Field(f).AsString(); }
    double V(Ret f) { return form.Field(f).AsFloat(); }

    Cli_rec00202::TfrmImportaCNAB form;
    std::filesystem::path dir_;
};

}  // namespace readers::testing
