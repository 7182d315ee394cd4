// The main module's writes on a read-only database: the start that clears
// the codes of a new PPA cycle, a REZERE code typed into the settings grid.
// Each box that tells the refusal gives the reason in Portuguese with the
// engine's words for support, and no row changes.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "app/configuracoes_iniciais.h"
#include "app/dm.h"
#include "app/ui/UPrincipalRezere.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/somente_leitura.h"

namespace {

using testsupport::Instalacao;
using testsupport::ScriptedPrompts;

// One routine to run against the read-only database, with the name gtest prints for it and uses in
// the test's name.
struct CasoSomenteLeitura {
    const char* nome;
    std::function<void(Instalacao&)> roda;  // on the read-only database
};
// gtest calls this overload when it prints the parameter, so a failure names the routine instead
// of dumping the struct's bytes.
void PrintTo(const CasoSomenteLeitura& c, std::ostream* os) { *os << c.nome; }

// Builds and shows the main window. SetUp has set CICLO_PPA to 1 on the parameter row, which is
// the state this start meets on the read-only file.
void iniciaComNovoCiclo(Instalacao&) {
    TFrmPrincipalRezere w;
    w.FormCreate({"rezere"});
    w.FormShow();
}

// Loads the settings and types code 45102 into row 2 of the entity grid. The refused write must
// make GRAVA_CODIGO return false.
void digitaCodigo(Instalacao& inst) {
    TConfiguracoesIniciais t(inst.dm(), TRezereIni("12.345.678/0001-90", "2013"));
    t.CARREGA();
    EXPECT_FALSE(t.GRAVA_CODIGO(inst.dm().CdsEntidade, 2, "45102"));
}

const CasoSomenteLeitura kCasos[] = {
    {"StartOfANewPpaCycle", iniciaComNovoCiclo},
    {"EntityCodeTyped", digitaCodigo},
};

// prompts is declared before inst, so it is built first and destroyed last, and it stays in place
// for inst's whole life.
struct AppSomenteLeitura : ::testing::TestWithParam<CasoSomenteLeitura> {
    ScriptedPrompts prompts;
    Instalacao inst;
    // Fills the rows the routines read while the file is still writable: two entities, one organ,
    // one unit, two budget rows that tie them together, and the cycle on CADCLI.
    void SetUp() override {
        testsupport::qtApp();
        inst.cliente();
        inst.db().executeScript(R"(
            INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('111110100', 'CAIXA', 'A');
            INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE) VALUES (1, 'PREFEITURA', 101);
            INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE) VALUES (2, 'CAMARA', 102);
            INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES ('01', '02', 'SAUDE', 12);
            INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) VALUES ('01','02','01','010201','FUNDO', 5);
            INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, CODLO) VALUES (1, 1, '01', '02', '01', '010201');
            INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, CODLO) VALUES (2, 2, '01', '02', '01', '010201');
            UPDATE CADCLI SET CICLO_PPA = 1;
        )");
    }
    // Snapshot of every REZERE code and the PPA cycle as sorted "key=value;" entries, for example
    // "E1=101;". A null prints as <null>, so a code cleared to null differs from any number.
    std::string codigos() {
        std::string r;
        for (const auto& row : inst.db()
                                   .select("SELECT 'E' || EMPRESA, CODREZERE FROM TABEMPRESA UNION ALL SELECT 'O' || "
                                           "ORGAO, CODREZERE FROM TABORGAO UNION ALL SELECT 'U' || UNIDADE, CODREZERE "
                                           "FROM TABUNIDADE UNION ALL SELECT 'C', CICLO_PPA FROM CADCLI ORDER BY 1")
                                   .rows)
            r += row[0].asString() + "=" + (row[1].isNull() ? std::string("<null>") : row[1].asString()) + ";";
        return r;
    }
};

TEST_P(AppSomenteLeitura, EachRefusalIsToldInPortuguese) {
    // Taken before the switch to read-only, so the comparison at the end catches any row the
    // routine managed to change.
    const std::string antes = codigos();
    if (!testsupport::somenteLeitura(inst)) GTEST_SKIP() << "no gfix here";
    // Opens the data module over the read-only file before the routine runs.
    inst.dm();  // the program's data module, over the read-only file
    GetParam().roda(inst);

    bool contada = false;
    // Every box must pass semPalavrasDoBanco, and at least one must pass contaSomenteLeitura.
    for (const auto& caixa : prompts.shown) {
        EXPECT_TRUE(testsupport::semPalavrasDoBanco(caixa.text));
        if (testsupport::contaSomenteLeitura(caixa.text)) contada = true;
    }
    EXPECT_TRUE(contada) << ::testing::PrintToString(prompts.texts());
    EXPECT_EQ(codigos(), antes);
    EXPECT_FALSE(TRANSACAO.active());
}

INSTANTIATE_TEST_SUITE_P(Rotinas, AppSomenteLeitura, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
