#pragma once
// A test suite over a copy of the demo installation. Each test gets a fresh
// copy (the demo is generated once and cached, copying it is cheap), so that
// the tests of a suite run alone or together alike; each opens its own data
// module over it, with the program folder pointed there, the city's
// CNPJ read as the program reads it at start, and the monthly engine's
// globals clear before and after.
//
// Header-only: the monthly engine's globals live in a library that only
// the test programs link, not the support library.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/configuracao.h"
#include "app/dm.h"
#include "monthly/UGeracaoMensal.h"
#include "support/demo.h"
#include "support/qtapp.h"
#include "support/testdb.h"

namespace testsupport {

// `Suite` is the deriving fixture, so that each suite has a demo of its own.
template <class Suite>
class DemoSuite : public ::testing::Test {
protected:
    // For the suite's SetUpTestSuite: the demo `geraDemo` makes with `argumentos`.
    static void preparaDemo(const std::string& geraDemo, const std::string& argumentos) {
        raiz_ = new TempDir;
        geraDemo_ = geraDemo;
        argumentos_ = argumentos;
    }
    static void TearDownTestSuite() {
        delete raiz_;
        raiz_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(raiz_, nullptr) << "the suite did not prepare its demo";
        std::filesystem::remove_all(pasta());
        ASSERT_TRUE(copiaDemo(geraDemo_, pasta(), argumentos_)) << "gera_demo failed";
        qtApp();
        TGeracaoMensal::LIMPA_GLOBAIS();
        DEFINE_DIRETORIO_PROGRAMA(pasta().string() + "/");
        dm_ = std::make_unique<TDM>();
        dm_->QrCliente.open();
        CGC_MUNICIPIO = dm_->QrCliente.fieldByName("CGC").asString();
        empresaCliente_ = dm_->QrCliente.fieldByName("EMPRESA").asString();
        dm_->QrCliente.close();
    }
    void TearDown() override {
        if (dm_) {
            dm_->Conexao.close();
            dm_->ConexaoPCASP.close();
            dm_.reset();
        }
        DEFINE_DIRETORIO_PROGRAMA("");
        TGeracaoMensal::LIMPA_GLOBAIS();
        CGC_MUNICIPIO.clear();
    }

    static std::filesystem::path pasta() { return *raiz_ / "demo"; }
    plat::Database& db() { return dm_->Conexao.database(); }

    std::unique_ptr<TDM> dm_;
    std::string empresaCliente_;  // the installation's own entity

private:
    static inline TempDir* raiz_ = nullptr;
    static inline std::string geraDemo_, argumentos_;
};

}  // namespace testsupport
