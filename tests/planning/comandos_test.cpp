// Every planning document asks the database the same number of statements
// whatever the number of programs: written on the hand-worked plan and budget
// with three more programs, each with its actions, indicators, budget lines,
// allotments, entries and alterations, marked for the re-send, then with
// fifteen.

#include <gtest/gtest.h>

#include <string>

#include "fixture_planejamento.h"

namespace plano_teste {
namespace {

struct Documento {
    const char* nome;
    int tipo, mes;
    std::array<bool, 5> itens;
};

const Documento kDocumentos[] = {
    {"initial register", 0, -1, {true, false, false, false, false}},
    {"third quadrimester's register", 1, 2, {true, false, false, false, false}},
    {"re-send register", 1, 2, {false, false, false, false, true}},
    {"updated PPA", 1, 2, {false, true, false, false, false}},
    {"initial LDO", 0, -1, {false, false, true, false, false}},
    {"updated LDO", 1, 2, {false, false, true, false, false}},
    {"updated LOA", 1, 2, {false, false, false, true, false}},
    {"initial LOA", 0, -1, {false, false, false, true, false}},
};

// `n` more programs of the base plan, in the LDO, each with two actions, an
// indicator, a budget line and allotment, an entry of a decree and an
// alteration of its first action.
void maisProgramas(plat::Database& db, int n) {
    for (int k = 0; k < n; ++k) {
        const int codprog = 40 + k;
        const std::string numero = "00" + std::to_string(codprog);
        programa(db, codprog, numero.c_str(), "NV", 1);
        tabprograma(db, numero.c_str(), ("Programa " + numero).c_str(), k % 2 ? "A" : "B", "1", "Objetivo", "S", "A");
        acao(db, 400 + 2 * k, codprog, "2001", "NV", 1, 10 + k);
        acao(db, 401 + 2 * k, codprog, "2003", "NV", 1, 20 + k);
        acaoAlt(db, 400 + 2 * k, codprog, 11, "AL", 1);
        meta(db, 100 + k, codprog, ("Meta " + numero).c_str(), "un", 5, "NV", 1, "S");
        db.execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, "
                   "PROJATIV, DOTAC) VALUES (?, 1, '01', '02', '03', '04', '122', ?, '2001', 100)",
                   {100 + k, numero});
        db.execute("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
                   "PROJATIV, DOTAC, EXTRA) VALUES (?, 1, '01', '02', '03', '010203', '04', '122', ?, '2001', 100, "
                   "'N')",
                   {100 + k, numero});
        db.execute("INSERT INTO DESALD (NLANC, FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (?, ?, '1001', 1, 5, ?)",
                   {100 + k, 100 + k, d(2013, 2, 10)});
    }
}

// The statements each document asked, in the order of kDocumentos.
std::vector<uint64_t> comandos(int programas) {
    Ambiente amb;
    orcamento(amb.db());
    maisProgramas(amb.db(), programas);
    TGeracaoPlanejamento g(amb.dm(), nullptr, nullptr, &amb.progresso);
    plat::Database& db = amb.dm().Conexao.database();
    std::vector<uint64_t> n;
    for (const Documento& doc : kDocumentos) {
        g.COMBOTIPO = doc.tipo;
        g.RzMes = doc.mes;
        g.RzCheckList1 = doc.itens;
        const uint64_t antes = db.statementsPrepared();
        const TFimPlanejamento fim = g.btngerarClick();
        EXPECT_EQ(fim.arquivos, 1) << doc.nome << " with " << programas << " more programs";
        n.push_back(db.statementsPrepared() - antes);
    }
    return n;
}

TEST(Comandos, EveryDocumentAsksAsManyStatementsForMorePrograms) {
    const std::vector<uint64_t> plano = comandos(3), maior = comandos(15);
    ASSERT_EQ(plano.size(), maior.size());
    for (size_t k = 0; k < plano.size(); ++k) EXPECT_EQ(maior[k], plano[k]) << kDocumentos[k].nome;
}

}  // namespace
}  // namespace plano_teste
