// The demo installation must let a user produce a month's trial balance as
// the README says: the isolated file of each entity that generates here, then
// the joint file, which takes the institute's balances from the rows its
// loaded files left. A guard for the demo generator and the monthly engine
// together.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/configuracao.h"
#include "app/dm.h"
#include "balancete/UBalanceteREZERE.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/money.h"
#include "platform/win1252.h"
#include "support/demo_suite.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/xsd.h"

namespace demo_mensal_teste {
namespace {

namespace fs = std::filesystem;
using plat::Money;

// One item of a trial-balance file, balances signed (credit negative).
struct Item {
    // Account code as text; the joint-file check groups items by it, so all items of one account
    // share this value.
    std::string conta;
    // Read from EntidadeCtb; zero marks the consolidated item of an account in the joint file.
    int entidade = 0;
    // Opening and closing balances take their sign from the nature tags; credit and debit
    // movements are kept as parsed, unsigned.
    Money inicial, credito, debito, final;
};

// Returns the text between <nome> and its closing tag, looking only from `de`; an opening tag
// found at or past `ate` counts as absent and yields an empty string, so a lookup never reads a
// field of the next item. E.g. for "<A>1</A>" with de = 0 and ate past it, the result is "1".
std::string elemento(const std::string& texto, const std::string& nome, size_t de, size_t ate) {
    const std::string abre = "<" + nome + ">";
    const size_t p = texto.find(abre, de);
    if (p == std::string::npos || p >= ate) return {};
    const size_t i = p + abre.size();
    return texto.substr(i, texto.find("</" + nome + ">", i) - i);
}

// Converts the file from Windows-1252 to UTF-8, then walks the MovimentoMensal blocks in file
// order, bounding every field lookup to the current block.
std::vector<Item> itens(const fs::path& arquivo) {
    const std::string t = plat::win1252::toUtf8(testsupport::readFile(arquivo));
    std::vector<Item> r;
    for (size_t p = 0; (p = t.find("<MovimentoMensal>", p)) != std::string::npos;) {
        const size_t fim = t.find("</MovimentoMensal>", p);
        auto v = [&](const char* n) { return elemento(t, n, p, fim); };
        auto assinado = [&](const char* valor, const char* natureza) {
            const Money m = Money::parse(v(valor));
            // A nature of "C" negates the value, so credit balances come out negative; any other
            // nature keeps the parsed value.
            return v(natureza) == "C" ? -m : m;
        };
        // EntidadeCtb goes through std::stoi, so an item without that field throws and fails the
        // test.
        r.push_back({v("ContaContabil"), std::stoi(v("EntidadeCtb")), assinado("SaldoInicial", "NatInicial"),
                     Money::parse(v("MovimentoCredito")), Money::parse(v("MovimentoDebito")),
                     assinado("SaldoFinal", "NatFinal")});
        // Resuming at the closing tag makes the next search start past this block.
        p = fim;
    }
    return r;
}

// Both the isolated and the joint file are validated against this one schema.
fs::path esquema() {
    return testsupport::testSchema("model/monthly/xsd/contascontabeis.xsd");
}

class DemoMensal : public testsupport::DemoSuite<DemoMensal> {
protected:
    // Runs once for the whole suite with a fixed seed and row count, so both tests read the same
    // generated data.
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 11"); }

    // The window's run of the trial balance alone, for one package.
    void gera(int mes, int tipo, const std::string& empresa) {
        // Only the second document slot, the trial balance, is asked. The static flags are set
        // before the click because the run reads them as globals; package 1 switches the joint
        // balance on.
        TGeracaoMensal g(*dm_);
        g.Mes = mes;
        g.TipoPacote = tipo;
        g.Documentos = {false, true, false, false};
        TGeracaoMensal::BALANCETE_CONJUNTO = tipo == 1;
        TGeracaoMensal::VALIDA_LANCAMENTOS = true;
        TGeracaoMensal::EMPRESA_SELECIONADA = empresa;
        // Prompts shown before this click are skipped below, so a success message from an earlier
        // package cannot satisfy this one.
        const size_t antes = prompts_.shown.size();
        g.btngerarClick();
        std::string erros;
        // Every line left in the window's log is treated as an error, so the log must end empty.
        for (const std::string& l : g.Memo1.Lines()) erros += l + "\n";
        EXPECT_EQ(erros, "") << "package " << tipo << " of entity " << empresa;
        const std::vector<std::string> textos = prompts_.texts();
        EXPECT_NE(std::find(textos.begin() + std::ptrdiff_t(antes), textos.end(), TGeracaoMensal::MSG_SUCESSO),
                  textos.end())
            << "package " << tipo << " of entity " << empresa << ": " << (textos.empty() ? "" : textos.back());
    }
    // Builds the path under the installation folder's XML/2013; e.g. ("BALANCETE-ISOLADO", "03",
    // "Março") gives BALANCETE-ISOLADO_2013_03_Março_CONTA-CONTABIL_A.XML.
    fs::path arquivo(const std::string& tipo, const std::string& mm, const std::string& mes) const {
        return pasta() / "XML" / "2013" / (tipo + "_2013_" + mm + "_" + mes + "_CONTA-CONTABIL_A.XML");
    }
    // The entities whose file this program generates, with their REZERE codes.
    std::map<std::string, int> geradoras() {
        // Entities of TIPO 1 or with GERA_REZERE 'S', keyed by EMPRESA as text; the map's ordering
        // by that text decides which entity is generated first.
        std::map<std::string, int> r;
        for (const auto& l :
             db().select("SELECT EMPRESA, CODREZERE FROM TABEMPRESA WHERE TIPO = 1 OR GERA_REZERE = 'S'").rows)
            r[l[0].asString()] = int(l[1].asInt());
        return r;
    }
    // Takes the REZERE code of the entity with GERA_REZERE 'N', whose balances the joint file
    // loads instead of generating.
    int codigoInstituto() {
        return int(db().scalar("SELECT CODREZERE FROM TABEMPRESA WHERE GERA_REZERE = 'N'").asInt());
    }

    // Collects every prompt shown during runs; gera searches its texts for the success message.
    testsupport::ScriptedPrompts prompts_;
};

TEST_F(DemoMensal, IsolatedFilesOfTheGeneratingEntitiesThenTheJointFileWithTheInstitute) {
    // The isolated file's name carries no entity, so each entity's generation overwrites the one
    // before.
    const fs::path isolado = arquivo("BALANCETE-ISOLADO", "03", "Março");
    const std::map<std::string, int> entidades = geradoras();
    // The demo must hold exactly two generating entities.
    ASSERT_EQ(entidades.size(), 2u);
    for (const auto& [empresa, codigo] : entidades) {
        gera(3, 0, empresa);
        // Every entity's isolated file has the same name: check it before the next.
        ASSERT_TRUE(fs::exists(isolado)) << empresa;
        EXPECT_EQ(testsupport::xsdProblemsOfFile(isolado, esquema()), "") << empresa;
        const std::vector<Item> lidos = itens(isolado);
        ASSERT_FALSE(lidos.empty()) << empresa;
        // Every item of an entity's isolated file must carry that entity's REZERE code.
        for (const Item& i : lidos) ASSERT_EQ(i.entidade, codigo) << i.conta;
        // Exactly one CONTABIL descriptor row for March 2013 per entity shows the run recorded its
        // file once.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR WHERE ENTIDADE_ZORV = ? AND MES = '03' AND "
                              "EXERC = '2013' AND TIPO = 'CONTABIL'",
                              {std::stoll(empresa)})
                      .asInt(),
                  1);
    }

    // The joint package runs for the client entity only after both isolated files were generated.
    gera(3, 1, empresaCliente_);
    const fs::path conjunto = arquivo("BALANCETE-CONJUNTO", "03", "Março");
    ASSERT_TRUE(fs::exists(conjunto));
    EXPECT_EQ(testsupport::xsdProblemsOfFile(conjunto, esquema()), "");

    // Each account: its consolidated item first, then one per entity code,
    // the institute's among them; the consolidated item sums the others.
    const std::vector<Item> lidos = itens(conjunto);
    // Items carrying this code are counted to show the institute's loaded rows reached the joint
    // file.
    const int instituto = codigoInstituto();
    std::map<std::string, std::vector<Item>> porConta;
    for (const Item& i : lidos) porConta[i.conta].push_back(i);
    size_t doInstituto = 0;
    for (const auto& [conta, lista] : porConta) {
        // At least the consolidated item plus one entity item.
        ASSERT_GE(lista.size(), 2u) << conta;
        EXPECT_EQ(lista.front().entidade, 0) << conta;
        Money si, cr, db_, sf;
        // Starts at index 1 to leave the consolidated item at the front out of its own sum.
        for (size_t k = 1; k < lista.size(); ++k) {
            EXPECT_NE(lista[k].entidade, 0) << conta;
            si += lista[k].inicial;
            cr += lista[k].credito;
            db_ += lista[k].debito;
            sf += lista[k].final;
            if (lista[k].entidade == instituto) ++doInstituto;
        }
        EXPECT_EQ(lista.front().inicial, si) << conta;
        EXPECT_EQ(lista.front().credito, cr) << conta;
        EXPECT_EQ(lista.front().debito, db_) << conta;
        EXPECT_EQ(lista.front().final, sf) << conta;
    }
    // The institute's items across all accounts must number exactly its March rows in
    // CONPLA_TCE_MES.
    EXPECT_EQ(doInstituto, size_t(db().scalar("SELECT COUNT(*) FROM CONPLA_TCE_MES A INNER JOIN TABEMPRESA E ON "
                                              "E.EMPRESA = A.UG WHERE A.MES = 3 AND E.GERA_REZERE = 'N'")
                                       .asInt()));
    // Guards against both counts being zero, which would pass the equality above.
    EXPECT_GT(doInstituto, 0u);
}

// The institute's rows are what its own trial balances would carry: each
// month balanced, opening from the month before, and per account the
// balance calculation's figures summed over its indicators.
TEST_F(DemoMensal, InstituteRowsAreItsOwnCalculationCarriedMonthToMonth) {
    // The institute's EMPRESA is the UG column in CONPLA_TCE_MES.
    const std::string ug =
        db().scalar("SELECT EMPRESA FROM TABEMPRESA WHERE GERA_REZERE = 'N'").asString();
    using Linha = std::tuple<Money, Money, Money, Money>;
    // Sums the four figures per BALCO for one month, so all rows of an account collapse into a
    // single line.
    auto linhas = [&](int mes) {
        std::map<std::string, Linha> r;
        for (const auto& l : db().select("SELECT BALCO, SUM(SALDO_INICIAL), SUM(CREDI), SUM(DEBIT), "
                                         "SUM(SALDO_FINAL) FROM CONPLA_TCE_MES WHERE MES = ? AND UG = ? "
                                         "GROUP BY BALCO",
                                         {mes, std::stoll(ug)})
                                  .rows)
            r[l[0].asString()] = {l[1].asMoney(), l[2].asMoney(), l[3].asMoney(), l[4].asMoney()};
        return r;
    };

    std::map<std::string, Linha> anterior;
    for (int mes = 1; mes <= 12; ++mes) {
        // No institute row of any month may carry ISF.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CONPLA_TCE_MES WHERE MES = ? AND UG = ? AND ISF IS NOT NULL",
                              {mes, std::stoll(ug)})
                      .asInt(),
                  0);
        // The month is padded to two digits: 7 gives "07", 12 gives "12".
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR WHERE ENTIDADE_ZORV = ? AND MES = ? AND "
                              "EXERC = '2013' AND TIPO = 'CONTABIL'",
                              {std::stoll(ug), std::string(mes < 10 ? "0" : "") + std::to_string(mes)})
                      .asInt(),
                  1)
            << mes;
        // Totals over accounts of TIPO 'A' in CONPLA_TCE only.
        const plat::ResultSet totais = db().select(
            "SELECT SUM(A.SALDO_INICIAL), SUM(A.CREDI), SUM(A.DEBIT), SUM(A.SALDO_FINAL) FROM CONPLA_TCE_MES A "
            "INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO WHERE A.MES = ? AND A.UG = ? AND B.TIPO = 'A'",
            {mes, std::stoll(ug)});
        // With signed balances a balanced month has openings and closings summing to zero and
        // credits equal to debits; a nonzero credit total shows the month actually moved.
        EXPECT_TRUE(totais.rows[0][0].asMoney().isZero()) << mes;
        EXPECT_EQ(totais.rows[0][1].asMoney(), totais.rows[0][2].asMoney()) << mes;
        EXPECT_FALSE(totais.rows[0][1].asMoney().isZero()) << mes;
        EXPECT_TRUE(totais.rows[0][3].asMoney().isZero()) << mes;

        const std::map<std::string, Linha> atual = linhas(mes);
        for (const auto& [conta, l] : atual) {
            const auto& [si, cr, deb, sf] = l;
            // Compared as two-decimal text; e.g. opening -100.00, debit 30.00, credit 10.00 must
            // close at -80.00.
            EXPECT_EQ(sf.toString(2), (si + deb - cr).toString(2)) << conta << " " << mes;
            if (mes == 1) continue;  // January opens with the opening entries
            auto a = anterior.find(conta);
            // An account absent the month before must open at zero.
            EXPECT_EQ(si.toString(2), (a == anterior.end() ? Money() : std::get<3>(a->second)).toString(2))
                << conta << " " << mes;
        }
        // No account of the previous month may disappear from the next.
        for (const auto& [conta, l] : anterior) EXPECT_TRUE(atual.count(conta)) << conta << " gone in " << mes;
        anterior = atual;
    }

    // July's figures are kept, the calculation is run again for the institute alone, and the rows
    // must come out unchanged, so the demo wrote what the calculation itself produces.
    const std::map<std::string, Linha> demo = linhas(7);
    TfrmBalanceteREZERE calculo(dm_.get());
    ASSERT_TRUE(calculo.CALCULA_BALANCETE(7, BALANCETE_ISOLADO, ug));
    EXPECT_EQ(linhas(7), demo);
}

}  // namespace
}  // namespace demo_mensal_teste
