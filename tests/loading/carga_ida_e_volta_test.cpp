// A round trip on the demo: an entity this program generates writes its month
// with the program's writers and the joint package J1 is built; then its
// generated rows and journal go, it becomes an entity that sends its files,
// its three files are loaded and the joint package J2 is built. The joint
// documents must not tell the two apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/configuracao.h"
#include "app/dm.h"
#include "loading/CarregaXML.h"
#include "monthly/SelecaoMensal.h"
#include "monthly/UGeracaoMensal.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "platform/win1252.h"
#include "support/demo_suite.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"

#ifdef GERA_DEMO

namespace carga_ida_e_volta {
namespace {

namespace fs = std::filesystem;

constexpr int kMes = 1;

class CargaIdaEVolta : public testsupport::DemoSuite<CargaIdaEVolta> {
protected:
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 11"); }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DemoSuite::SetUp());
        TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(contas_correntes::GERA_CONTAS_CORRENTES);
        DEFINE_NOMES_XSD(db().scalar("SELECT MEXER FROM CADCLI").asString());
        saida_ = pasta() / "XML" / "2013";
        fs::create_directories(saida_);
    }
    void TearDown() override {
        TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(nullptr);
        DemoSuite::TearDown();
    }

    // One run of the monthly window; the files it wrote, moved into `destino`.
    // The registers file is written with the data problems it lists (the
    // demo has some): `aceitaErros` for that run.
    std::vector<fs::path> gera(int tipoPacote, const std::string& empresa, std::array<bool, 4> documentos,
                               const fs::path& destino, bool aceitaErros = false) {
        std::set<fs::path> antes;
        for (const auto& e : fs::directory_iterator(saida_)) antes.insert(e.path());
        TGeracaoMensal g(*dm_);
        TSelecaoMensal selecao(g, *dm_);
        selecao.RzMesChange(kMes);
        selecao.COMBOTIPOChange(tipoPacote);
        g.Documentos = documentos;
        TGeracaoMensal::BALANCETE_CONJUNTO = tipoPacote == 1;
        TGeracaoMensal::EMPRESA_SELECIONADA = empresa;
        g.btngerarClick();
        std::string erros;
        for (const std::string& l : g.Memo1.Lines()) erros += l + "\n";
        if (!aceitaErros) {
            EXPECT_EQ(erros, "") << "package " << tipoPacote << " of entity " << empresa;
        }
        std::vector<fs::path> novos;
        fs::create_directories(destino);
        for (const auto& e : fs::directory_iterator(saida_)) {
            if (antes.count(e.path()) || !e.is_regular_file()) continue;
            if (e.path().filename().string().find("_Reenvio_") != std::string::npos) continue;
            const fs::path alvo = destino / e.path().filename();
            fs::rename(e.path(), alvo);
            novos.push_back(alvo);
        }
        std::sort(novos.begin(), novos.end());
        return novos;
    }

    static std::string semDataCriacao(const fs::path& f) {
        std::string t = plat::win1252::toUtf8(testsupport::readFile(f));
        const size_t i = t.find("<gen:DataCriacaoXML>");
        if (i != std::string::npos) t.erase(i, t.find("</gen:DataCriacaoXML>", i) - i);
        return t;
    }

    testsupport::ScriptedPrompts prompts_;
    fs::path saida_;
};

// The records of a registers file as written, one text each.
std::vector<std::string> registros(const fs::path& f) {
    const std::string t = plat::win1252::toUtf8(testsupport::readFile(f));
    const size_t ini = t.find("<ListaCadastros>"), fim = t.find("</ListaCadastros>");
    std::vector<std::string> r;
    for (size_t p = t.find("\n    <", ini); p != std::string::npos && p < fim;) {
        const size_t nome = p + 6, fimNome = t.find('>', nome);
        const std::string fecha = "\n    </" + t.substr(nome, fimNome - nome) + ">";
        const size_t q = t.find(fecha, nome) + fecha.size();
        r.push_back(t.substr(p + 5, q - p - 5));
        p = t.find("\n    <", q);
    }
    return r;
}

enum Tipo { Cadastros, Balancete, Correntes };
Tipo tipoDe(const fs::path& f) {
    const std::string n = f.filename().string();
    if (n.find("CONTAS-CORRENTES") != std::string::npos) return Correntes;
    if (n.find("CONTA-CONTABIL") != std::string::npos) return Balancete;
    return Cadastros;
}

TEST_F(CargaIdaEVolta, EntidadeGeradaECarregadaDaoOMesmoPacoteConjunto) {
    // B: the entity besides the client whose files this program generates.
    const plat::ResultSet b =
        db().select("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE GERA_REZERE = 'S' AND EMPRESA <> ? ORDER BY EMPRESA",
                    {std::stoll(empresaCliente_)});
    ASSERT_FALSE(b.empty());
    const std::string entidade = b.rows[0][0].asString();

    // The month's three files: the registers in a run of their own.
    auto tresArquivos = [&](int pacote, const std::string& empresa, const fs::path& destino) {
        std::vector<fs::path> r = gera(pacote, empresa, {true, false, false, false}, destino, true);
        for (const fs::path& f : gera(pacote, empresa, {false, true, true, false}, destino)) r.push_back(f);
        return r;
    };
    const std::vector<fs::path> deB = tresArquivos(0, entidade, pasta() / "B");
    ASSERT_EQ(deB.size(), 3u) << ::testing::PrintToString(prompts_.texts());
    const std::vector<fs::path> j1 = tresArquivos(1, empresaCliente_, pasta() / "J1");
    ASSERT_EQ(j1.size(), 3u);

    // B stops being generated here: its rows and its journal go.
    const int64_t e = std::stoll(entidade);
    db().execute("DELETE FROM CONPLA_TCE_MES WHERE UG = ?", {e});
    db().execute("DELETE FROM CONDIA_TCE WHERE UG = ?", {e});
    db().execute("DELETE FROM DESCRITOR WHERE ENTIDADE_ZORV = ?", {e});
    for (const auto& t : db().select("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                     "STARTING WITH 'ADP_CCR_'")
                             .rows)
        db().execute("DELETE FROM " + t[0].asString() + " WHERE ENTIDADE_ZORV = ?", {e});
    db().execute("UPDATE TABEMPRESA SET GERA_REZERE = NULL WHERE EMPRESA = ?", {e});

    // What the convênio-number rule forces: read as an integer without the
    // joint journal's conversion, B's "CV50" refuses its conta-corrente file.
    for (const fs::path& f : deB) {
        if (tipoDe(f) != Correntes) continue;
        TParametrosCargaXml p;
        p.tipo = TTipoArquivoXml::ContasCorrentes;
        p.mes = kMes;
        p.entidade = entidade;
        TCarregaXML carga(*dm_, p);
        EXPECT_EQ(carga.INSERE(f.string()), TResultadoCargaXml::Recusado);
        EXPECT_NE(prompts_.last().text.find("\rELEMENTO: gen:Numero\rCAUSA DO ERRO: valor não numérico"),
                  std::string::npos)
            << prompts_.last().text;
    }

    for (const fs::path& f : deB) {
        SCOPED_TRACE(f.filename().string());
        TParametrosCargaXml p;
        p.tipo = TTipoArquivoXml(int(tipoDe(f)));
        p.mes = kMes;
        p.entidade = entidade;
        // The demo's convênios are numbered "CV50": the convênio-number rule
        // would read them as integers and refuse them; the joint journal's
        // conversion keeps every number as the file wrote it.
        p.conversaoDiarioConjunto = true;
        // The registers file's month is tested on its path.
        const fs::path noMes = pasta() / "B" / "JANEIRO" / f.filename();
        fs::create_directories(noMes.parent_path());
        fs::copy_file(f, noMes, fs::copy_options::overwrite_existing);
        TCarregaXML carga(*dm_, p);
        ASSERT_EQ(carga.INSERE(noMes.string()), TResultadoCargaXml::Gravado) << prompts_.last().text;
    }

    const std::vector<fs::path> j2 = tresArquivos(1, empresaCliente_, pasta() / "J2");
    ASSERT_EQ(j2.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(j1[i].filename().string());
        if (tipoDe(j1[i]) == Cadastros) continue;
        EXPECT_EQ(semDataCriacao(j2[i]), semDataCriacao(j1[i]));
    }

    // The registers: B's records as its file wrote them, besides J1's. The
    // suppliers and generic registrations are the municipality's shared
    // registers, listed when the whole journal first uses them: with B's
    // journal gone, those B alone used come from B's file instead, so only
    // the other kinds of J1 are compared one by one.
    const fs::path cadB = deB[0], cad1 = j1[0], cad2 = j2[0];
    ASSERT_EQ(tipoDe(cadB), Cadastros);
    const std::vector<std::string> r1 = registros(cad1), r2 = registros(cad2), rb = registros(cadB);
    ASSERT_FALSE(rb.empty());
    const std::multiset<std::string> m1(r1.begin(), r1.end()), m2(r2.begin(), r2.end()), mb(rb.begin(), rb.end());
    for (const std::string& r : mb) EXPECT_GE(m2.count(r), mb.count(r)) << "B's record missing from J2:\n" << r;
    for (const std::string& r : m2) EXPECT_TRUE(m1.count(r) || mb.count(r)) << "J2's record from nowhere:\n" << r;
    auto compartilhado = [](const std::string& r) {
        return r.rfind("<CredorFornecedorDevedor>", 0) == 0 || r.rfind("<InscricaoGenerica>", 0) == 0;
    };
    for (const std::string& r : m1)
        if (!compartilhado(r)) {
            EXPECT_GE(m2.count(r), m1.count(r) + mb.count(r)) << "J1's record missing:\n" << r;
        }
}

}  // namespace
}  // namespace carga_ida_e_volta

#endif
