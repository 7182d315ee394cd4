// The joint document reads the other entities' loaded rows in one view: a
// load another program commits while the document is being built is wholly
// out of it, every kind alike, while the run's own rows are all in it.

#include <ostream>

#include "platform/win1252.h"
#include "support/testdb.h"
#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

const char* const kReforco = "ADP_CCR_REFORCOEMPENHO";
const char* const kAnulacao = "ADP_CCR_ANULACAOEMPENHO";

std::map<std::string, plat::Value> chave(const char* tabela, const char* ndoc) {
    return {{"ORGAO", 10},
            {"UO", 5},
            {"UE", 7},
            {"NUMEROEMPENHO", ndoc},
            {"ANOEMPENHO", "2013"},
            {std::string(tabela) == kReforco ? "DATAEMISSAOREFORCO" : "DATAEMISSAOANULACAO", "2013-02-10"}};
}

// The order of the commitment numbers of one kind's items in the document.
std::vector<std::string> numeros(const std::string& x, const std::string& item) {
    std::vector<std::string> r;
    const std::string abre = "<" + item + ">", fecha = "</" + item + ">", n = "<gen:Numero>";
    for (size_t at = 0; (at = x.find(abre, at)) != std::string::npos;) {
        const size_t fim = x.find(fecha, at);
        const size_t p = x.find(n, at);
        if (p < fim) r.push_back(x.substr(p + n.size(), x.find('<', p + n.size()) - p - n.size()));
        at = fim;
    }
    return r;
}

// The other entity's file loaded again by another program: its old rows of
// both kinds out and the corrected ones in, in one transaction of its own.
void recarrega(plat::Database& outro, const char* ndoc) {
    plat::Transaction t = outro.startTransaction();
    for (const char* tabela : {kReforco, kAnulacao}) {
        outro.execute(std::string("DELETE FROM ") + tabela + " WHERE ENTIDADE_ZORV = 2 AND MES = '03'");
        std::string cols = "CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC, CONTACONTABIL, SALDOINICIAL, "
                           "NATINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL, NATFINAL";
        std::string vals = "0, 2, 20, '03', '2013', ?, 0, 'D', 0, 9, 9, 'D'";
        plat::Params p{std::string(tabela) == kReforco ? "522920101" : "522920102"};
        for (const auto& [c, v] : chave(tabela, ndoc)) {
            cols += ", " + c;
            vals += ", ?";
            p.push_back(v);
        }
        outro.execute(std::string("INSERT INTO ") + tabela + " (" + cols + ") VALUES (" + vals + ")", p);
    }
    t.commit();
}

struct CcVista : Base {
    void SetUp() override {
        Base::SetUp();
        TGeracaoMensal::BALANCETE_CONJUNTO = true;
        g->TipoPacote = 1;
        // The entity's own commitment, moved in March in both kinds.
        empenho(1, "522920101", Date{2013, 3, 7}, "40", "0", "15");
        empenho(1, "522920102", Date{2013, 3, 8}, "0", "10", "15");
        // The other entity's file as first loaded.
        guardado(kReforco, 2, "03", "2013", "522920101", "5", chave(kReforco, "77"));
        guardado(kAnulacao, 2, "03", "2013", "522920102", "5", chave(kAnulacao, "77"));
    }
    plat::Database segunda() { return plat::Database::attach(db().params()); }
};

// Kind (10) is written before the load, kind (11) after it: both still send
// the old rows, and the entity's own rows stand between the other's by CODIGO.
TEST_F(CcVista, CargaConfirmadaEntreDoisTiposFicaForaDeAmbos) {
    // A row of the other entity numbered after anything this run writes.
    db().execute("UPDATE ADP_CCR_ANULACAOEMPENHO SET CODIGO = 1000000 WHERE ENTIDADE_ZORV = 2");
    guardado(kAnulacao, 2, "03", "2013", "522920102", "6", chave(kAnulacao, "76"));
    plat::Database outro = segunda();
    prepara(3);
    {
        const TLeituraConsistente vista;
        gera(10);
        recarrega(outro, "88");
        gera(11);
    }
    const std::string x = xml();
    EXPECT_EQ(numeros(x, "ReforcoEmpenho"), (std::vector<std::string>{"77", "15"}));
    EXPECT_EQ(numeros(x, "AnulacaoEmpenho"), (std::vector<std::string>{"76", "15", "77"}));
    // The load itself stands.
    EXPECT_EQ(linhas(kAnulacao, "NUMEROEMPENHO", "03", 2), (std::vector<std::string>{"88|0.00 D|0.00|9.00|9.00 D"}));
}

// Without a view each kind reads what is committed when it reads: the fault
// the view mends, shown on the same steps.
TEST_F(CcVista, SemVistaCadaTipoLeOQueEstaConfirmado) {
    plat::Database outro = segunda();
    prepara(3);
    gera(10);
    recarrega(outro, "88");
    gera(11);
    const std::string x = xml();
    EXPECT_EQ(numeros(x, "ReforcoEmpenho"), (std::vector<std::string>{"77", "15"}));
    EXPECT_EQ(numeros(x, "AnulacaoEmpenho"), (std::vector<std::string>{"88", "15"}));
}

// The driver holds the view for the whole joint document: a load committed
// by a second connection while the kinds run (here, as kind (11) begins)
// is in no kind of the file.
struct Tela : TTelaMensal {
    std::function<void(const std::string&)> aoInserir;
    void insereLinha(int, const std::string&, const std::string&, const std::string& descricao) override {
        if (aoInserir) aoInserir(descricao);
    }
};

TEST_F(CcVista, DocumentoConjuntoDoDriverLeUmaSoVista) {
    plat::Database outro = segunda();
    Tela tela;
    int cargas = 0;
    tela.aoInserir = [&](const std::string& descricao) {
        if (descricao.rfind("(11)", 0) == 0 && cargas++ == 0) recarrega(outro, "88");
    };
    g.emplace(inst.dm(), &tela, nullptr, &progresso);
    g->Mes = 3;
    g->TipoPacote = 1;
    g->gravatabela = true;
    g->Partes = {false, true, false, false, false, false, false};
    ASSERT_TRUE(GERA_CONTAS_CORRENTES(*g)) << (g->Memo1.empty() ? "" : g->Memo1.Lines()[0]);
    ASSERT_EQ(cargas, 1);
    const fs::path f = saida / "BALANCETE-CONJUNTO_2013_03_Março_CONTAS-CORRENTES_A.XML_Parte2";
    ASSERT_TRUE(fs::exists(f));
    const std::string x = plat::win1252::toUtf8(testsupport::readFile(f));
    EXPECT_EQ(numeros(x, "ReforcoEmpenho"), (std::vector<std::string>{"77", "15"}));
    EXPECT_EQ(numeros(x, "AnulacaoEmpenho"), (std::vector<std::string>{"77", "15"}));
    EXPECT_EQ(x.find("<gen:Numero>88</gen:Numero>"), std::string::npos);
    // No view is left open after the document.
    EXPECT_EQ(TLeituraConsistente::ATUAL(), nullptr);
}

}  // namespace
}  // namespace cc_teste
