// The demo installation's planning registers, both package types, through
// the window's engine: every file written, valid, and the run ends well.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/configuracao.h"
#include "app/dm.h"
#include "planning/GeracaoPlanejamento.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/xsd.h"
#include "support/demo.h"
#include "tools/demo/gerador.h"

namespace {

namespace fs = std::filesystem;

// Every test of the suite shares one generated demo installation. Each test still gets a fresh
// data module and cleared planning globals, so one test's state cannot reach the next.
class DemoCadastro : public ::testing::Test {
protected:
    // The monthly suites' demo, generated once for every test process.
    static void SetUpTestSuite() {
        // Static and created on the heap so it lasts across all tests. It is deleted once, in
        // TearDownTestSuite.
        dir_ = new testsupport::TempDir;
        // The result is stored instead of asserted here. SetUp checks it, so a failed generation
        // fails every test with its message.
        gerou_ = testsupport::copiaDemo(GERA_DEMO, raiz(), "--journal-rows 3000 --seed 7");
    }
    static void TearDownTestSuite() { delete dir_; }
    static fs::path raiz() { return *dir_ / "demo"; }
    void SetUp() override {
        // Stops the test before anything reads a demo that was never generated.
        ASSERT_TRUE(gerou_) << "gera_demo failed";
        // The program directory is set as a prefix ending in '/'.
        DEFINE_DIRETORIO_PROGRAMA(raiz().string() + "/");
        TGeracaoPlanejamento::LIMPA_GLOBAIS();
        dm_ = std::make_unique<TDM>();
        dm_->QrCliente.open();
        // A global read from the demo's client row. TearDown clears it again.
        CGC_MUNICIPIO = dm_->QrCliente.fieldByName("CGC").asString();
    }
    void TearDown() override {
        // The module is dropped first, then the globals and the program directory are reset:
        // SetUp's steps in reverse.
        dm_.reset();
        CGC_MUNICIPIO.clear();
        TGeracaoPlanejamento::LIMPA_GLOBAIS();
        DEFINE_DIRETORIO_PROGRAMA("");
    }
    // Runs one generation as the window would: tipo goes to COMBOTIPO, mes to RzMes and itens to
    // the checklist. It then requires exactly the success prompt, an empty Memo1, the expected
    // file count, and a valid schema for each file. For example, (1, 0, first item only) must
    // write just ..._01QUAD.XML.
    void confere(int tipo, int mes, std::array<bool, 5> itens, std::vector<std::string> arquivos) {
        testsupport::ScriptedPrompts prompts;
        TGeracaoPlanejamento g(*dm_);
        g.COMBOTIPO = tipo;
        g.RzMes = mes;
        g.RzCheckList1 = itens;
        // The folder is shared by every call and test, so each expected file is removed first. Its
        // existence afterwards then proves that this run wrote it.
        for (const std::string& a : arquivos) fs::remove(fs::path(TGeracaoPlanejamento::DIRETORIO_PLANEJAMENTO) / a);
        const TFimPlanejamento fim = g.btngerarClick();
        // The initial LDO first asks to check the fiscal targets.
        std::vector<std::string> textos = prompts.texts();
        // Every copy of the fiscal-targets prompt is removed. Only a single success prompt may
        // remain.
        std::erase(textos, std::string(TGeracaoPlanejamento::MSG_CONFIRA_METAS));
        EXPECT_EQ(textos, std::vector<std::string>{TGeracaoPlanejamento::MSG_SUCESSO});
        // Each line logged to Memo1 becomes a failure.
        for (const std::string& l : g.Memo1()) ADD_FAILURE() << l;
        EXPECT_EQ(fim.arquivos, int(arquivos.size()));
        for (const std::string& a : arquivos) {
            const fs::path xsd = testsupport::testSchema("model/planning/xsd/" + esquema(a));
            const fs::path f = fs::path(TGeracaoPlanejamento::DIRETORIO_PLANEJAMENTO) / a;
            ASSERT_TRUE(fs::exists(f)) << a;
            // An empty string means the schema reported no problems.
            EXPECT_EQ(testsupport::xsdProblemsOfFile(f, xsd), "") << a;
        }
    }

    // The test schema of a planning file, by its name.
    static std::string esquema(const std::string& arquivo) {
        // rfind(prefixo, 0) == 0 tests for a prefix, and the first match wins; a name with no
        // known prefix gets the register schema. For example,
        // "REZERE_LDO_ATUALIZADO_<ano>_01QUAD_A.XML" maps to ldo_atualizada.xsd.
        const std::pair<const char*, const char*> tabela[] = {
            {"REZERE_CADASTRO_PLANEJAMENTO_", "cadastro_planejamento.xsd"},
            {"REZERE_PPA_ATUALIZADO_", "ppa_atualizado.xsd"},
            {"REZERE_LDO_INICIAL_", "ldo_inicial.xsd"},
            {"REZERE_LDO_ATUALIZADO_", "ldo_atualizada.xsd"},
            {"REZERE_LOA_INICIAL_", "loa_inicial.xsd"},
            {"REZERE_LOA_ATUALIZADO_", "loa_atualizada.xsd"}};
        for (const auto& [prefixo, xsd] : tabela)
            if (arquivo.rfind(prefixo, 0) == 0) return xsd;
        return "cadastro_planejamento.xsd";
    }

    // Static inline members, shared by every test of the suite and set only by SetUpTestSuite.
    static inline testsupport::TempDir* dir_ = nullptr;
    static inline bool gerou_ = false;
    std::unique_ptr<TDM> dm_;
};

TEST_F(DemoCadastro, InitialRegisterAndResend) {
    // tipo 0 with mes -1, and the first and fifth items checked: one run must write both the
    // initial and the re-send register.
    confere(0, -1, {true, false, false, false, true},
            {"REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML", "REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML"});
}

TEST_F(DemoCadastro, EveryQuadrimester) {
    // Each quadrimester is a separate run within one test, because confere removes its file before
    // generating.
    confere(1, 0, {true, false, false, false, false}, {"REZERE_CADASTRO_PLANEJAMENTO_01QUAD.XML"});
    confere(1, 1, {true, false, false, false, false}, {"REZERE_CADASTRO_PLANEJAMENTO_02QUAD.XML"});
    confere(1, 2, {true, false, false, false, false}, {"REZERE_CADASTRO_PLANEJAMENTO_03QUAD.XML"});
}

TEST_F(DemoCadastro, UpdatedPpaOfEveryQuadrimester) {
    // The file names carry the year from a default-constructed demo::Opcoes.
    const std::string ano = std::to_string(demo::Opcoes{}.ano);
    confere(1, 0, {false, true, false, false, false}, {"REZERE_PPA_ATUALIZADO_" + ano + "_01QUAD_A.XML"});
    confere(1, 1, {false, true, false, false, false}, {"REZERE_PPA_ATUALIZADO_" + ano + "_02QUAD_A.XML"});
    confere(1, 2, {false, true, false, false, false}, {"REZERE_PPA_ATUALIZADO_" + ano + "_03QUAD_A.XML"});
}

}  // namespace

namespace {

TEST_F(DemoCadastro, LdoInitialAndEveryQuadrimester) {
    const std::string ano = std::to_string(demo::Opcoes{}.ano);
    // Only this tipo-0 call leads to the targets prompt that confere discards.
    confere(0, -1, {false, false, true, false, false}, {"REZERE_LDO_INICIAL_" + ano + "_A.XML"});
    confere(1, 0, {false, false, true, false, false}, {"REZERE_LDO_ATUALIZADO_" + ano + "_01QUAD_A.XML"});
    confere(1, 1, {false, false, true, false, false}, {"REZERE_LDO_ATUALIZADO_" + ano + "_02QUAD_A.XML"});
    confere(1, 2, {false, false, true, false, false}, {"REZERE_LDO_ATUALIZADO_" + ano + "_03QUAD_A.XML"});
}

}  // namespace

namespace {

TEST_F(DemoCadastro, UpdatedLoaOfEveryQuadrimester) {
    const std::string ano = std::to_string(demo::Opcoes{}.ano);
    confere(1, 0, {false, false, false, true, false}, {"REZERE_LOA_ATUALIZADO_" + ano + "_01QUAD_A.XML"});
    confere(1, 1, {false, false, false, true, false}, {"REZERE_LOA_ATUALIZADO_" + ano + "_02QUAD_A.XML"});
    confere(1, 2, {false, false, false, true, false}, {"REZERE_LOA_ATUALIZADO_" + ano + "_03QUAD_A.XML"});
}

}  // namespace

namespace {

// Last of the suite's runs in its order of declaration: it writes the deductions.
TEST_F(DemoCadastro, ZInitialLoa) {
    const std::string ano = std::to_string(demo::Opcoes{}.ano);
    // tipo 0 with the fourth item writes one initial LOA file.
    confere(0, -1, {false, false, false, true, false}, {"REZERE_LOA_INICIAL_" + ano + "_A.XML"});
}

}  // namespace
