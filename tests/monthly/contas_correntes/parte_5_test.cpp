// Parte 5 of the conta-corrente document: daily revenue, advances,
// agreements, contracts, pre-commitments and used appropriation, each a
// description on the engine. The file through the driver, the edge cases of
// each family as tables, the texts where a kind departs from its family, and
// the faults that must leave a kind's month as it was.

#include <cstdlib>
#include <ostream>

#include "app/configuracao.h"
#include "platform/win1252.h"
#include "support/demo.h"
#include "support/qtapp.h"
#include "support/xsd.h"
#include "tests/monthly/contas_correntes/esquema.h"
#include "tests/monthly/contas_correntes/fixture.h"
#include "tests/monthly/contas_correntes/mes_da_demo.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;
using M = std::map<std::string, plat::Value>;

// Short names for the two log states these tests compare against: a kind's log line ends in kOk
// when its month was written without complaint, and in kErro when a data problem was reported.
const int kOk = ESTADO_GERADO, kErro = ESTADO_DADOS_INCORRETOS;

// Counts non-overlapping matches by resuming each search just past the last match, so "aa" in
// "aaaa" counts 2. Every caller passes a non-empty tag.
size_t ocorrencias(const std::string& texto, const std::string& parte) {
    size_t n = 0;
    for (size_t at = 0; (at = texto.find(parte, at)) != std::string::npos; at += parte.size()) ++n;
    return n;
}

// The accounts of the ten kinds, one each.
const char* contaDo(int tipo) {
    // Each kind from 18 to 27 gets an account of its own, so a journal entry reaches only the kind
    // whose account it posts to. SetUp registers all ten of these accounts.
    switch (tipo) {
        case 18: return "621200000";
        case 19: return "113110100";
        case 20: return "113110200";
        case 21: return "113110300";
        case 22: return "812110100";
        case 23: return "812110200";
        case 24: return "812110300";
        case 25: return "812310100";
        case 26: return "622130100";
        case 27: return "622130400";
    }
    // Any other kind gets an empty account; the kind 3 case further down passes its own account
    // instead of calling this.
    return "";
}
// The stored month table of each kind, which linhas, guardado and the failure tests read back to
// see what generation left behind.
const char* tabela(int tipo) {
    switch (tipo) {
        case 18: return "ADP_CCR_ARRECADACAODIARIA";
        case 19: return "ADP_CCR_CONCADIANTAMENTO";
        case 20: return "ADP_CCR_UTILADIANTAMENTO";
        case 21: return "ADP_CCR_DEVOLADIANTAMENTO";
        case 22: return "ADP_CCR_CONCESSAOCONVENIO";
        case 23: return "ADP_CCR_RECEBCONVENIO";
        case 24: return "ADP_CCR_QUITACAOCONVENIO";
        case 25: return "ADP_CCR_CONTRATOS";
        case 26: return "ADP_CCR_PREEMPENHO";
        case 27: return "ADP_CCR_DOTACAOUTILIZADA";
    }
    return "";
}

// Every detail a kind of the Parte reads, filled.
M completo(int tipo) {
    // Kinds of one family read the same details. The single date feeds DATA_XML, and that one
    // value comes out as MesDia, DataPagamento, DataPrestacaoContas, DataConcessao or DataEmissao
    // depending on the kind.
    const plat::Value data = Date{2013, 3, 5};
    switch (tipo) {
        case 18:
            return {{"CODRE", "11120200"}, {"FONGRUPO", "1"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"},
                    {"DATA_XML", data}};
        case 19: case 20: case 21:
            return {{"NDOC", "15"}, {"ANO_DOC", "2013"}, {"CODLO", "010101"}, {"FORN_TIPO", "2"},
                    {"FORN_IDENT", "12345678901"}, {"AD_PERIODO", "3"}, {"DATA_XML", data}};
        case 22: case 23: case 24:
            return {{"NUMCONV", "7"}, {"ANO_CONV", "2013"}, {"FORN_TIPO", "1"}, {"FORN_IDENT", "12345678000190"},
                    {"DATA_XML", data}};
        // The contract kind carries no DATA_XML, and its item, as kItem25 shows, has no date
        // element.
        case 25:
            return {{"NUMCONTRATO", "33"}, {"ANO_CONTRATO", "2013"}, {"FORN_TIPO", "1"},
                    {"FORN_IDENT", "12345678000190"}};
        case 26: case 27:
            return {{"CODLO", "010101"}, {"CDFUNCAO", "04"}, {"CDSUBFUNCAO", "122"}, {"CDPROGRAMA", "0001"},
                    {"CDPROJATIV", "2001"}, {"CDCATEC", "3.3.90.30.00"}, {"FONGRUPO", "1"}, {"VINGRUPO", "110"},
                    {"VINCODIGO", "000"}, {"PROCESSO", "PROC-9"}, {"DATA_XML", data}};
    }
    // Kinds outside 18 to 27 get no details at all.
    return {};
}

struct Parte5 : Base {
    void SetUp() override {
        Base::SetUp();
        // Labels come out as "(18)" up to "(27)", one per kind, each paired with that kind's
        // account.
        for (int t = 18; t <= 27; ++t) Base::conta(contaDo(t), "(" + std::to_string(t) + ")");
        // Chart rows the kinds check against. Revenue 11120200 is accepted; category 33903000 has
        // type A and 31901100 has type S. The S category is accepted by kind 26 but refused by
        // kind 27, and any category not inserted here, such as 99999900, is refused.
        auto& p = inst.pcasp();
        p.execute("INSERT INTO TABRECEITA (CODRE, UF, ANO, TIPO, UTILIZA) VALUES ('11120200', 'SP', '2013', 'A', 'S')");
        p.execute("INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO) VALUES ('33903000', 'SP', '2013', 'A')");
        p.execute("INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO) VALUES ('31901100', 'SP', '2013', 'S')");
    }
    // One entry of a kind in March, with its details changed by `troca`
    // (a null value removes the detail).
    void entrada(int tipo, const char* debito, const char* credito, const M& troca = {}, Date dia = Date{2013, 3, 5}) {
        // Starts from the full detail set and applies `troca` on top: a null value erases the
        // detail, and any other value replaces or adds it. For example, {AD_PERIODO: null} drops
        // the period. Keys that the kind never reads are simply carried along.
        M d = completo(tipo);
        for (const auto& [k, v] : troca) {
            if (v.isNull()) d.erase(k);
            else d[k] = v;
        }
        // Posts the entry for entity 1 in the kind's account. The debit and credit are passed as
        // text, for example "10" and "0".
        lanca(1, contaDo(tipo), dia, 4, debito, credito, d);
    }
    // The revenue module's collections, so that the journal's agree.
    void receita(const char* valor) {
        // One revenue ficha for code 11120200, so kind 18 can compare the journal against these
        // collections. In these tests a debit-side journal amount is paired with a negative value
        // here (debit 10 with "-10"), and a credit one with a positive value (credit 300 with
        // "300").
        db().execute("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (1, 1, '11120200', 'N')");
        db().execute("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, ?, ?)", {Date{2013, 3, 5}, m(valor)});
    }
    std::string estado() const { return std::to_string(g->lstArqs().back().estado); }
};

// ---- the file through the driver -----------------------------------------------------------

TEST_F(Parte5, SoAParte5DezTiposEmOrdemArquivoValido) {
    // Credit 300 on kind 18 against collections of 300, and a debit of 100 on each of the other
    // nine kinds, so that every kind has exactly one group.
    receita("300");
    entrada(18, "0", "300");
    for (int t = 19; t <= 27; ++t) entrada(t, "100", "0");
    // Of the seven Partes, only the fifth is generated.
    g->Partes = {false, false, false, false, true, false, false};
    // If generation fails, the first log line is shown as the reason.
    ASSERT_TRUE(GERA_CONTAS_CORRENTES(*g)) << (g->Memo1.empty() ? "" : g->Memo1.Lines()[0]);
    EXPECT_EQ(memo(), std::vector<std::string>{});
    std::vector<std::string> d;
    // Each log line is flattened to "descricao:estado". The first line is for the descriptor, and
    // the ten kinds follow in number order.
    for (const TLinhaLog& l : g->lstArqs()) d.push_back(l.descricao + ":" + std::to_string(l.estado));
    EXPECT_EQ(d, (std::vector<std::string>{"Descritor:1", "(18)ArrecadacaoDiaria:1", "(19)ConcessaoAdiantamento:1",
                                           "(20)UtilizadoAdiantamento:1", "(21)DevolucaoAdiantamentos:1",
                                           "(22)ConcessaoConvenios:1", "(23)RecebimentoConvenios:1",
                                           "(24)QuitacaoConvenios:1", "(25)Contratos:1", "(26)PreEmpenho:1",
                                           "(27)DotacaoUtilizada:1"}));
    const fs::path f = saida / "BALANCETE-ISOLADO_2013_03_Março_CONTAS-CORRENTES_A.XML_Parte5";
    ASSERT_TRUE(fs::exists(f));
    // An empty string means the whole file validated against the conta-corrente schema.
    EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquemaContasCorrentes()), "");
    // The file is written in Windows-1252, so it is converted to UTF-8 before the accented texts
    // are searched.
    const std::string t = plat::win1252::toUtf8(testsupport::readFile(f));
    for (const char* item : {"<ArrecadacaoDiaria>", "<ConcessaoAdiantamentos>", "<UtilizadoAdiantamentos>",
                             "<DevolucaoAdiantamentos>", "<ConcessaoConvenios>", "<RecebimentoConvenios>",
                             "<QuitacaoConvenios>", "<Contratos>", "<PreEmpenho>", "<DotacaoUtilizada>"})
        EXPECT_EQ(ocorrencias(t, item), 1u) << item;
    // An item that belongs to another Parte must not appear in this file.
    EXPECT_EQ(t.find("<ReforcoEmpenho>"), std::string::npos);

    // Stored rows of each family.
    EXPECT_EQ(linhas(tabela(18), "CLASSIFICACAO || '/' || FONTERECURSOS || '/' || CODIGOAPLICACAO || '/' || MESDIA"),
              (std::vector<std::string>{"11120200/01/110000/2013-03-05|0.00 C|300.00|0.00|300.00 C"}));
    // CODLO 010101 comes out as órgão 10, UO 5 and UE 7 through the fixture's units. FORN_TIPO "2"
    // is stored padded to "02".
    EXPECT_EQ(linhas(tabela(19), "ORGAO || '/' || UO || '/' || UE || '/' || NUMEROEMPENHO || '/' || ANOEMPENHO || '/' "
                                 "|| PERIODOAPLICACAO || '/' || DATAPAGAMENTO || '/' || TIPOCREDOR || '/' || "
                                 "NUMEROCREDOR"),
              (std::vector<std::string>{"10/5/7/15/2013/3/2013-03-05/02/12345678901|0.00 D|0.00|100.00|100.00 D"}));
    // Kind 23 opens with nature C, while kind 19 opens with D. The initial nature is fixed per
    // kind, not taken from the movement.
    EXPECT_EQ(linhas(tabela(23), "TIPOCREDOR || '/' || NUMEROCREDOR || '/' || NUMEROCONVENIO || '/' || ANOCONVENIO "
                                 "|| '/' || DATARECEBIMENTO"),
              (std::vector<std::string>{"01/12345678000190/7/2013/2013-03-05|0.00 C|0.00|100.00|100.00 D"}));
    EXPECT_EQ(linhas(tabela(25), "NUMEROCONTRATO || '/' || ANOCONTRATO"),
              (std::vector<std::string>{"33/2013|0.00 C|0.00|100.00|100.00 D"}));
    // CDCATEC "3.3.90.30.00" is stored without its dots as "33903000", and the journal's PROCESSO
    // becomes NUMPROCORGAO.
    EXPECT_EQ(linhas(tabela(26), "FUNCAO || '/' || SUBFUNCAO || '/' || PROGRAMA || '/' || ACAO || '/' || "
                                 "CLASSIFICACAO || '/' || NUMPROCORGAO || '/' || DATAEMISSAO"),
              (std::vector<std::string>{"04/122/0001/2001/33903000/PROC-9/2013-03-05|0.00 C|0.00|100.00|100.00 D"}));

    // Items with their elements in written order.
    auto emOrdem = [&](const std::vector<std::string>& ordem) {
        size_t at = 0;
        for (const std::string& o : ordem) {
            const size_t p = t.find(o, at);
            ASSERT_NE(p, std::string::npos) << o;
            at = p;
        }
    };
    // The revenue kind uses a plain Entidade, while the advance kinds below use
    // EntidadeOrcamentaria with gen:Orgao, gen:UO and gen:UE.
    emOrdem({"<ArrecadacaoDiaria>", "<Entidade>10</Entidade>",
             "<ClassificacaoEconomicaReceita>11120200</ClassificacaoEconomicaReceita>",
             "<FonteRecursos>01</FonteRecursos>", "<CodigoAplicacao>110000</CodigoAplicacao>",
             "<MesDia>2013-03-05</MesDia>", "<ContaContabil>621200000</ContaContabil>", "<MovimentoContabil>"});
    emOrdem({"<ConcessaoAdiantamentos>", "<EntidadeOrcamentaria>", "<gen:Orgao>10</gen:Orgao>", "<gen:UO>5</gen:UO>",
             "<gen:UE>7</gen:UE>", "<NumeroEmpenho>", "<gen:Numero>15</gen:Numero>", "<gen:Ano>2013</gen:Ano>",
             "<PeriodoAplicacao>3</PeriodoAplicacao>", "<DataPagamento>2013-03-05</DataPagamento>", "<Credor>",
             "<gen:CPF Tipo=\"02\">", "<gen:Numero>12345678901</gen:Numero>", "<ContaContabil>113110100"});
    // Kind 20 writes the same DATA_XML as DataPrestacaoContas, where kind 19 writes DataPagamento.
    emOrdem({"<UtilizadoAdiantamentos>", "<EntidadeOrcamentaria>", "<NumeroEmpenho>",
             "<DataPrestacaoContas>2013-03-05</DataPrestacaoContas>", "<Credor>", "<ContaContabil>"});
    emOrdem({"<ConcessaoConvenios>", "<Entidade>10</Entidade>", "<Credor>", "<gen:CNPJ Tipo=\"01\">",
             "<NumeroConvenio>", "<gen:Numero>7</gen:Numero>", "<gen:Ano>2013</gen:Ano>",
             "<DataConcessao>2013-03-05</DataConcessao>", "<ContaContabil>812110100"});
    emOrdem({"<Contratos>", "<Entidade>10</Entidade>", "<Credor>", "<NumeroContrato>", "<gen:Numero>33</gen:Numero>",
             "<ContaContabil>812310100"});
    emOrdem({"<PreEmpenho>", "<EntidadeOrcamentaria>", "<Funcao>04</Funcao>", "<SubFuncao>122</SubFuncao>",
             "<Programa>0001</Programa>", "<Acao>2001</Acao>",
             "<ClassificacaoEconomicaDespesa>33903000</ClassificacaoEconomicaDespesa>",
             "<FonteRecursos>01</FonteRecursos>", "<CodigoAplicacao>110000</CodigoAplicacao>",
             "<NumeroProcessoNoOrgao>PROC-9</NumeroProcessoNoOrgao>", "<DataEmissao>2013-03-05</DataEmissao>",
             "<ContaContabil>622130100"});
    // Kind 27 names its category ClassificacaoDespesa, where kind 26 uses
    // ClassificacaoEconomicaDespesa.
    emOrdem({"<DotacaoUtilizada>", "<EntidadeOrcamentaria>", "<Funcao>04</Funcao>",
             "<ClassificacaoDespesa>33903000</ClassificacaoDespesa>", "<FonteRecursos>01</FonteRecursos>",
             "<CodigoAplicacao>110000</CodigoAplicacao>", "<ContaContabil>622130400"});
}

TEST_F(Parte5, ColunaAusenteErroDeEstruturaComATabelaComoEstava) {
    // With ANOCONTRATO removed, kind 25 cannot write its rows. The driver must then stop with a
    // structure error and leave the saved March row as it was.
    db().execute("ALTER TABLE ADP_CCR_CONTRATOS DROP ANOCONTRATO");
    guardado(tabela(25), 1, "03", "2013", contaDo(25), "999", {{"NUMEROCONTRATO", "ANTIGO"}});
    entrada(25, "10", "0");
    g->Partes = {false, false, false, false, true, false, false};
    EXPECT_FALSE(GERA_CONTAS_CORRENTES(*g));
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.last().caption, "ERRO DE ESTRUTURA");
    // rfind with position 0 tests only whether the text starts with this message, so anything
    // after it is allowed.
    EXPECT_EQ(prompts.last().text.rfind("O Campo 'ANOCONTRATO' não foi encontrado na tabela ADP_CCR_CONTRATOS!! ", 0),
              0u)
        << prompts.last().text;
    // The saved row, with a debit of 999, is still the only row for March, so nothing was deleted
    // before the error.
    EXPECT_EQ(linhas(tabela(25), "NUMEROCONTRATO"), (std::vector<std::string>{"ANTIGO|0.00 D|0.00|999.00|999.00 D"}));
}

// ---- one item of each family, as written ------------------------------------------------------

const char* const kItem18 = R"(<ContasCorrentes>
    <ArrecadacaoDiaria>
      <Entidade>10</Entidade>
      <ClassificacaoEconomicaReceita>11120200</ClassificacaoEconomicaReceita>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>110000</CodigoAplicacao>
      <MesDia>2013-03-05</MesDia>
      <ContaContabil>621200000</ContaContabil>
      <MovimentoContabil>
        <SaldoInicial>0.00</SaldoInicial>
        <NatInicial>C</NatInicial>
        <MovimentoCredito>0.00</MovimentoCredito>
        <MovimentoDebito>10.00</MovimentoDebito>
        <SaldoFinal>10.00</SaldoFinal>
        <NatFinal>D</NatFinal>
      </MovimentoContabil>
    </ArrecadacaoDiaria>
  )";
// Each golden item runs from the opening ContasCorrentes tag up to, but not including, the closing
// one. That is why each text ends with a newline and two spaces of indentation.
const char* const kItem20 = R"(<ContasCorrentes>
    <UtilizadoAdiantamentos>
      <EntidadeOrcamentaria>
        <gen:Orgao>10</gen:Orgao>
        <gen:UO>5</gen:UO>
        <gen:UE>7</gen:UE>
      </EntidadeOrcamentaria>
      <NumeroEmpenho>
        <gen:Numero>15</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroEmpenho>
      <DataPrestacaoContas>2013-03-05</DataPrestacaoContas>
      <Credor>
        <gen:CPF Tipo="02">
          <gen:Numero>12345678901</gen:Numero>
        </gen:CPF>
      </Credor>
      <ContaContabil>113110200</ContaContabil>
      <MovimentoContabil>
        <SaldoInicial>0.00</SaldoInicial>
        <NatInicial>D</NatInicial>
        <MovimentoCredito>0.00</MovimentoCredito>
        <MovimentoDebito>10.00</MovimentoDebito>
        <SaldoFinal>10.00</SaldoFinal>
        <NatFinal>D</NatFinal>
      </MovimentoContabil>
    </UtilizadoAdiantamentos>
  )";
// NUMCONV "CV'7 Ç" is written with its apostrophe and accent unchanged.
const char* const kItem24 = R"(<ContasCorrentes>
    <QuitacaoConvenios>
      <Entidade>10</Entidade>
      <Credor>
        <gen:CNPJ Tipo="01">
          <gen:Numero>12345678000190</gen:Numero>
        </gen:CNPJ>
      </Credor>
      <NumeroConvenio>
        <gen:Numero>CV'7 Ç</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroConvenio>
      <DataQuitacao>2013-03-05</DataQuitacao>
      <ContaContabil>812110300</ContaContabil>
      <MovimentoContabil>
        <SaldoInicial>0.00</SaldoInicial>
        <NatInicial>C</NatInicial>
        <MovimentoCredito>0.00</MovimentoCredito>
        <MovimentoDebito>10.00</MovimentoDebito>
        <SaldoFinal>10.00</SaldoFinal>
        <NatFinal>D</NatFinal>
      </MovimentoContabil>
    </QuitacaoConvenios>
  )";
// The double quote in the contract number is written as it is, not as an entity.
const char* const kItem25 = R"(<ContasCorrentes>
    <Contratos>
      <Entidade>10</Entidade>
      <Credor>
        <gen:CNPJ Tipo="01">
          <gen:Numero>12345678000190</gen:Numero>
        </gen:CNPJ>
      </Credor>
      <NumeroContrato>
        <gen:Numero>CT"33</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroContrato>
      <ContaContabil>812310100</ContaContabil>
      <MovimentoContabil>
        <SaldoInicial>0.00</SaldoInicial>
        <NatInicial>C</NatInicial>
        <MovimentoCredito>0.00</MovimentoCredito>
        <MovimentoDebito>10.00</MovimentoDebito>
        <SaldoFinal>10.00</SaldoFinal>
        <NatFinal>D</NatFinal>
      </MovimentoContabil>
    </Contratos>
  )";
// In the process number, &, < and > are written as entities, while the apostrophe and Ç stay as
// they are.
const char* const kItem26 = R"(<ContasCorrentes>
    <PreEmpenho>
      <EntidadeOrcamentaria>
        <gen:Orgao>10</gen:Orgao>
        <gen:UO>5</gen:UO>
        <gen:UE>7</gen:UE>
      </EntidadeOrcamentaria>
      <Funcao>04</Funcao>
      <SubFuncao>122</SubFuncao>
      <Programa>0001</Programa>
      <Acao>2001</Acao>
      <ClassificacaoEconomicaDespesa>33903000</ClassificacaoEconomicaDespesa>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>110000</CodigoAplicacao>
      <NumeroProcessoNoOrgao>PROÇ'9 &amp; &lt;1&gt;</NumeroProcessoNoOrgao>
      <DataEmissao>2013-03-05</DataEmissao>
      <ContaContabil>622130100</ContaContabil>
      <MovimentoContabil>
        <SaldoInicial>0.00</SaldoInicial>
        <NatInicial>C</NatInicial>
        <MovimentoCredito>0.00</MovimentoCredito>
        <MovimentoDebito>10.00</MovimentoDebito>
        <SaldoFinal>10.00</SaldoFinal>
        <NatFinal>D</NatFinal>
      </MovimentoContabil>
    </PreEmpenho>
  )";

// A golden case: nome names the test through PrintTo and the instantiation's lambda, tipo is the
// kind to generate, and xml is the expected item text.
struct Dourado {
    const char* nome;
    int tipo;
    const char* xml;
};
void PrintTo(const Dourado& c, std::ostream* os) { *os << c.nome; }
struct Parte5Itens : Parte5, ::testing::WithParamInterface<Dourado> {};

TEST_P(Parte5Itens, ComoEscrito) {
    const Dourado& c = GetParam();
    // The revenue kind also needs collections matching the debit of 10, or its check against them
    // would add a log line.
    if (c.tipo == 18) receita("-10");
    // Quotes and accents of the journal's texts are written intact.
    entrada(c.tipo, "10", "0",
            {{"NUMCONV", "CV'7 Ç"}, {"NUMCONTRATO", "CT\"33"}, {"PROCESSO", "PROÇ'9 & <1>"}});
    // Month 3, March, is prepared, and then only the one kind is generated.
    prepara(3);
    gera(c.tipo);
    const std::string x = xml();
    // The cut stops just before the closing tag, which matches where the golden texts end.
    const size_t de = x.find("<ContasCorrentes>"), ate = x.find("</ContasCorrentes>");
    ASSERT_NE(de, std::string::npos) << x;
    EXPECT_EQ(x.substr(de, ate - de), c.xml);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, Parte5Itens,
    ::testing::Values(
        Dourado{"Arrecadacao", 18, kItem18},
        Dourado{"Adiantamento", 20, kItem20},
        Dourado{"Convenio", 24, kItem24},
        Dourado{"Contrato", 25, kItem25},
        Dourado{"PreEmpenho", 26, kItem26}),
    [](const auto& i) { return std::string(i.param.nome); });

// ---- edge cases, one kind and one March entry each ---------------------------------------------

struct Caso {
    // One edge case: the March entry's detail changes, the stored column to read back, what that
    // column must hold, the exact log, the kind's state, and texts that must appear in the XML.
    const char* nome;
    int tipo;
    M troca;
    const char* coluna;                  // stored column read back
    std::vector<std::string> guardados;  // its values, one per row ("<null>")
    std::vector<std::string> linhas;     // the log, exactly
    // The log state expected on the kind's line: kOk or kErro.
    int estado;
    // Despite the name, these texts must be present in the XML ("no" here means "in the"). Each
    // one is searched for on its own.
    std::vector<std::string> noXml;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }
struct Parte5Casos : Parte5, ::testing::WithParamInterface<Caso> {};

TEST_P(Parte5Casos, Caso) {
    const Caso& c = GetParam();
    if (c.tipo == 18) receita("-10");
    entrada(c.tipo, "10", "0", c.troca);
    prepara(3);
    gera(c.tipo);
    std::vector<std::string> v;
    // Only the key part before the first "|" is kept, so the balances do not matter here.
    for (const std::string& l : linhas(tabela(c.tipo), c.coluna)) v.push_back(l.substr(0, l.find('|')));
    EXPECT_EQ(v, c.guardados);
    EXPECT_EQ(memo(), c.linhas);
    EXPECT_EQ(g->lstArqs().back().estado, c.estado);
    const std::string x = xml();
    for (const std::string& s : c.noXml) EXPECT_NE(x.find(s), std::string::npos) << s << "\n" << x;
}

// A default plat::Value is null, so passing it through entrada removes the detail entirely.
const plat::Value nulo;
const char* const kP18 = "(18)ARRECADAÇÃODIARIA - ERRO: ";

// What the cases pin down: fontes are padded to two digits but never cut, so 1, 12 and 123 give
// 01, 12 and 123. A blank detail is stored as NULL and logged. Rows refused against the chart are
// still stored and written. The four creditor types choose four different elements. A missing
// period is both listed and logged on 19, but only listed on 20. Kind 22 reports the creditor type
// before the document, while 23 to 25 report the document first. A contract without a number is
// still sent, with an empty gen:Numero.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Parte5Casos,
    ::testing::Values(
        Caso{"Arrecadacao001DaOCodigoFixo", 18, M{{"VINGRUPO", "001"}, {"VINCODIGO", "001"}}, "CODIGOAPLICACAO",
             {"11000"}, {}, kOk, {"<CodigoAplicacao>11000</CodigoAplicacao>"}},
        Caso{"ArrecadacaoFonte1", 18, M{{"FONGRUPO", "1"}}, "FONTERECURSOS", {"01"}, {}, kOk,
             {"<FonteRecursos>01</FonteRecursos>"}},
        Caso{"ArrecadacaoFonte12", 18, M{{"FONGRUPO", "12"}}, "FONTERECURSOS", {"12"}, {}, kOk, {}},
        Caso{"ArrecadacaoFonte123", 18, M{{"FONGRUPO", "123"}}, "FONTERECURSOS", {"123"}, {}, kOk, {}},
        Caso{"ArrecadacaoAplicacaoEmBranco", 18, M{{"VINGRUPO", "   "}, {"VINCODIGO", "   "}}, "CODIGOAPLICACAO",
             {"<null>"},
             {std::string(kP18) + "CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"}, kErro,
             {}},
        Caso{"ArrecadacaoReceitaRecusadaGuardada", 18, M{{"CODRE", "99999999"}}, "CLASSIFICACAO", {"99999999"},
             {std::string(kP18) + "MÓDULO CONTAS -  CODIGO DE RECEITA 99999999 INVÁLIDO PARA REZERE"}, kErro,
             {"<ClassificacaoEconomicaReceita>99999999</ClassificacaoEconomicaReceita>"}},
        Caso{"ArrecadacaoAspasEAcentos", 18, M{}, "CLASSIFICACAO", {"11120200"}, {}, kOk, {}},
        Caso{"Credor1", 19, M{{"FORN_TIPO", "1"}}, "TIPOCREDOR", {"01"}, {}, kOk, {"<gen:CNPJ Tipo=\"01\">"}},
        Caso{"Credor2", 19, M{{"FORN_TIPO", "2"}}, "TIPOCREDOR", {"02"}, {}, kOk, {"<gen:CPF Tipo=\"02\">"}},
        Caso{"Credor3", 20, M{{"FORN_TIPO", "3"}}, "TIPOCREDOR", {"03"}, {}, kOk,
             {"<gen:IdentificacaoEspecial Tipo=\"03\">"}},
        Caso{"Credor4", 21, M{{"FORN_TIPO", "4"}}, "TIPOCREDOR", {"04"}, {}, kOk,
             {"<gen:InscricaoGenerica Tipo=\"04\">"}},
        Caso{"CredorEmBranco", 22, M{{"FORN_TIPO", " "}}, "TIPOCREDOR", {"<null>"},
             {"(22)CONCESSÃOCONVENIOS - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"}, kErro,
             {"<gen:InscricaoGenerica Tipo=\"\">"}},
        Caso{"PeriodoVazioNa19", 19, M{{"AD_PERIODO", nulo}}, "PERIODOAPLICACAO", {"<null>"},
             {std::string(97, '='), "ERRO TAG: (19)CONCESSAOADIANTAMENTO", "", "",
              "TIPO DE LANÇAMENTO: LANÇAMENTO DE ROTINA MENSAL -- EVENTO: 1.1.1 -- GRUPO: 1 -- CONTROLE: 1",
              "HISTÓRICO: HISTORICO 1", std::string(97, '-'),
              "**Campo Período do Adiantamento (AD_PERIODO) não pode ser vazio", std::string(97, '='),
              "(19)CONCESSÃOADIANTAMENTO - ERRO: CAMPO \"ADP_PERIODO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
             kErro, {"<PeriodoAplicacao>0</PeriodoAplicacao>"}},
        Caso{"PeriodoVazioNa20SoListado", 20, M{{"AD_PERIODO", nulo}}, "NUMEROEMPENHO", {"15"},
             {std::string(97, '='), "ERRO TAG: (20)ADIANTAMENTOUTILIZADO", "", "",
              "TIPO DE LANÇAMENTO: LANÇAMENTO DE ROTINA MENSAL -- EVENTO: 1.1.1 -- GRUPO: 1 -- CONTROLE: 1",
              "HISTÓRICO: HISTORICO 1", std::string(97, '-'),
              "**Campo Período do Adiantamento (AD_PERIODO) não pode ser vazio", std::string(97, '=')},
             kErro, {}},
        Caso{"CredorVazioNa22TipoPrimeiro", 22, M{{"FORN_TIPO", " "}, {"FORN_IDENT", " "}}, "NUMEROCONVENIO", {"7"},
             {"(22)CONCESSÃOCONVENIOS - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
              "(22)CONCESSÃOCONVENIOS - ERRO: CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
             kErro, {}},
        Caso{"CredorVazioNa23DocumentoPrimeiro", 23, M{{"FORN_TIPO", " "}, {"FORN_IDENT", " "}}, "NUMEROCONVENIO",
             {"7"},
             {"(23)RECEBIMENTOCONVÊNIOS - ERRO: CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
              "(23)RECEBIMENTOCONVÊNIOS - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
             kErro, {}},
        Caso{"CredorVazioNa24DocumentoPrimeiro", 24, M{{"FORN_TIPO", " "}, {"FORN_IDENT", " "}}, "NUMEROCONVENIO",
             {"7"},
             {"(24)QUITAÇÃOCONVÊNIOS - ERRO: CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
              "(24)QUITAÇÃOCONVÊNIOS - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
             kErro, {}},
        Caso{"CredorVazioNa25DocumentoPrimeiro", 25, M{{"FORN_TIPO", " "}, {"FORN_IDENT", " "}}, "NUMEROCONTRATO",
             {"33"},
             {"(25)CONTRATOS - ERRO: CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
              "(25)CONTRATOS - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
             kErro, {}},
        // A blank key field is no NULL: the row check lets it pass and the row
        // names it, each text whole and in the kind's order.
        Caso{"ConvenioSemNumeroNemAno", 22, M{{"NUMCONV", " "}, {"ANO_CONV", " "}}, "NUMEROCONVENIO", {"<null>"},
             {"(22)CONCESSÃOCONVENIOS - ERRO: CAMPO \"NUMCONV\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
              "(22)CONCESSÃOCONVENIOS - ERRO: CAMPO \"ANO_CONV\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
             kErro, {}},
        Caso{"ContratoSemAno", 25, M{{"ANO_CONTRATO", " "}}, "ANOCONTRATO", {"<null>"},
             {"(25)CONTRATOS - ERRO: CAMPO \"ANO_CONTRATO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"}, kErro, {}},
        Caso{"PreEmpenhoSemProcesso", 26, M{{"PROCESSO", " "}}, "NUMPROCORGAO", {"<null>"},
             {"(26)PREEMPENHO - ERRO: CAMPO \"PROCESSO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"}, kErro, {}},
        Caso{"PreEmpenhoSemFuncaoNemPrograma", 26, M{{"CDFUNCAO", " "}, {"CDPROGRAMA", " "}}, "FUNCAO", {"<null>"},
             {"(26)PREEMPENHO - ERRO: CAMPO \"FUNCAO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
              "(26)PREEMPENHO - ERRO: CAMPO \"PROGRAMA\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
             kErro, {}},
        Caso{"ContratoSemNumeroAindaEnviado", 25, M{{"NUMCONTRATO", " "}}, "NUMEROCONTRATO", {"<null>"},
             {"(25)CONTRATOS - ERRO: CAMPO \"NUMCONTRATO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
              "ERRO: NÚMERO DO CONTRATO NÃO ENCONTRADO NA TABELA DE CONTRATOS DAS ENTIDADES!!!", ""},
             kErro, {"<gen:Numero></gen:Numero>"}},
        Caso{"CategoriaDeTipoSAceitaNa26", 26, M{{"CDCATEC", "3.1.90.11.00"}}, "CLASSIFICACAO", {"31901100"}, {},
             kOk, {}},
        Caso{"CategoriaDeTipoSRecusadaNa27", 27, M{{"CDCATEC", "3.1.90.11.00"}}, "CLASSIFICACAO", {"31901100"},
             {"(27)DOTAÇÃOUTILIZADA - ERRO: MÓDULO CONTAS->(3.1.90.11.00) CATEGORIA->31901100 INVÁLIDA PARA REZERE "
              "OU NECESSÁRIO O DESDOBRO!)"},
             kErro, {}},
        Caso{"CategoriaDesconhecidaNa26", 26, M{{"CDCATEC", "9.9.99.99.00"}}, "CLASSIFICACAO", {"99999900"},
             {"(26)PREEMPENHO - ERRO: MÓDULO CONTAS-EMPENHO->(PROC-9) CATEGORIA->99999900 INVÁLIDA PARA REZERE OU "
              "NECESSÁRIO O DESDOBRO!)"},
             kErro, {}},
        Caso{"CategoriaVaziaNa27", 27, M{{"CDCATEC", " "}}, "CLASSIFICACAO", {"<null>"},
             {"(27)DOTAÇÃOUTILIZADA - ERRO: MÓDULO CONTAS->CATEGORIA NÃO PODE SER VAZIO"}, kErro, {}}),
    [](const auto& i) { return std::string(i.param.nome); });

// ---- the row check reads the journal alone ----------------------------------------------------

// Without an entity condition (no entity chosen), a row whose UG has no
// entity row is listed: the row check reads the journal with the chart only,
// kind (3)'s too.
struct CasoSemJuncao {
    // A row posted for entity 99 in the kind's account and one for entity 1, each missing the
    // detail named in `vazia`. The `listada` field says whether the entity-99 row must appear in
    // the check listing.
    const char* nome;
    int tipo;
    const char* balco;
    const char* vazia;  // the detail left out
    bool listada;
};
void PrintTo(const CasoSemJuncao& c, std::ostream* os) { *os << c.nome; }

struct SemJuncao : Parte5, ::testing::WithParamInterface<CasoSemJuncao> {};

TEST_P(SemJuncao, LinhaDeEntidadeDesconhecida) {
    const CasoSemJuncao& c = GetParam();
    // Kind 3 is not in this Parte's tables, so it gets only a document detail, and its FORN_TIPO
    // is the one removed.
    M d = c.tipo == 3 ? M{{"FORN_IDENT", "12345678000190"}} : completo(c.tipo);
    d.erase(c.vazia);
    lanca(99, c.balco, Date{2013, 3, 5}, 4, "10", "0", d);
    // Control number of the entity-99 row. The entity-1 row posted next is expected to get the
    // number after it.
    const int linha = sequencia;
    lanca(1, c.balco, Date{2013, 3, 6}, 4, "10", "0", d);
    // An empty entity choice means no entity condition. With gravatabela false, nothing should be
    // written.
    TGeracaoMensal::EMPRESA_SELECIONADA = "";
    g->gravatabela = false;
    prepara(3);
    // With no entity chosen the zero rows' removal compares the integer
    // ENTIDADE_ZORV with an empty text and fails; the check has run before.
    EXPECT_THROW(gera(c.tipo), plat::DbError);
    // The entity-1 row is always listed; the entity-99 row must be listed exactly when `listada`
    // says so.
    EXPECT_TRUE(memoTem("-- CONTROLE: " + std::to_string(linha + 1)));
    EXPECT_EQ(memoTem("-- CONTROLE: " + std::to_string(linha)), c.listada);
}

// Every case removes a detail that its kind's row check reads, so in each one both rows are
// expected in the listing.
INSTANTIATE_TEST_SUITE_P(
    Casos, SemJuncao,
    ::testing::Values(CasoSemJuncao{"ArrecadacaoDiaria18", 18, contaDo(18), "FONGRUPO", true},
                      CasoSemJuncao{"ConcessaoConvenios22", 22, contaDo(22), "NUMCONV", true},
                      CasoSemJuncao{"RecebimentoConvenios23", 23, contaDo(23), "NUMCONV", true},
                      CasoSemJuncao{"QuitacaoConvenios24", 24, contaDo(24), "ANO_CONV", true},
                      CasoSemJuncao{"Contratos25", 25, contaDo(25), "NUMCONTRATO", true},
                      CasoSemJuncao{"CredorFornecedor3", 3, "213110100", "FORN_TIPO", true}),
    [](const ::testing::TestParamInfo<CasoSemJuncao>& i) { return std::string(i.param.nome); });

// ---- the kinds' own points -----------------------------------------------------------------

TEST_F(Parte5, ArrecadacaoDeDoisDiasDoisItens) {
    // Collections of -30 match the two debits, 10 and 20, so only the day split is under test.
    receita("-30");
    entrada(18, "10", "0", {}, Date{2013, 3, 5});
    entrada(18, "20", "0", {{"DATA_XML", Date{2013, 3, 6}}}, Date{2013, 3, 6});
    prepara(3);
    gera(18);
    // Two different MesDia values give two groups, and each group becomes its own stored row and
    // its own item.
    EXPECT_EQ(linhas(tabela(18), "MESDIA"),
              (std::vector<std::string>{"2013-03-05|0.00 C|0.00|10.00|10.00 D", "2013-03-06|0.00 C|0.00|20.00|20.00 D"}));
    EXPECT_EQ(ocorrencias(xml(), "<ArrecadacaoDiaria>"), 2u);
}

// Collections of 999 against a credit of 10 on an unknown revenue code make two problems. The
// kind's row message must come first, then the revenue mismatch. There are seven lines in all, and
// only the first two are checked exactly.
TEST_F(Parte5, ConferenciaDaReceitaDepoisDasLinhasDoTipo) {
    receita("999");
    entrada(18, "0", "10", {{"CODRE", "99999999"}});
    prepara(3);
    gera(18);
    const auto l = memo();
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], std::string(kP18) + "MÓDULO CONTAS -  CODIGO DE RECEITA 99999999 INVÁLIDO PARA REZERE");
    EXPECT_EQ(l[1], "Receitas orçamentárias lançadas até o periodo não estão atualizadas no diário Razão. ");
    EXPECT_EQ(g->lstArqs().back().estado, kErro);
}

// A valid code with mismatched collections gives only the mismatch, yet that alone sets the kind's
// state to kErro.
TEST_F(Parte5, ConferenciaDaReceitaSozinhaPintaALinha) {
    receita("999");
    entrada(18, "0", "10");
    prepara(3);
    gera(18);
    ASSERT_FALSE(memo().empty());
    EXPECT_EQ(memo()[0], "Receitas orçamentárias lançadas até o periodo não estão atualizadas no diário Razão. ");
    EXPECT_EQ(g->lstArqs().back().estado, kErro);
}

// With both debit and credit at 0, kind 26 still stores its group and writes its item, while kind
// 27 drops the group from both the table and the XML.
TEST_F(Parte5, GrupoZeradoFicaNa26ESaiDa27) {
    for (int t : {26, 27}) entrada(t, "0", "0");
    prepara(3);
    gera(26);
    gera(27);
    EXPECT_EQ(linhas(tabela(26), "NUMPROCORGAO"), (std::vector<std::string>{"PROC-9|0.00 C|0.00|0.00|0.00 C"}));
    EXPECT_TRUE(linhas(tabela(27), "FUNCAO").empty());
    const std::string x = xml();
    EXPECT_EQ(ocorrencias(x, "<PreEmpenho>"), 1u);
    EXPECT_EQ(ocorrencias(x, "<DotacaoUtilizada>"), 0u);
}

TEST_F(Parte5, LinhaDeJaneiroDa27NaoPintaALinha) {
    // The January text is two lines joined by a carriage return. It shows in month 1 in addition
    // to the blank-application line, and the state is not checked.
    const std::string jan = std::string("DOTACAOUTILIZADA(27): CÓDIGO DE APLICAÇÃO NÃO PODE SER VAZIO!!!") + "\r" +
                            "EFETUE NOVAMENTE O LANÇAMENTO DE ABERTURA!!!";
    const std::string eou =
        "(27)DOTAÇÃOUTILIZADA - ERRO: CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO";
    for (int mes : {1, 2}) {
        SCOPED_TRACE(mes);
        // The log is cleared for each month, so each pass checks only its own lines. The January
        // entry stays in the journal for the February pass.
        g->Memo1.Clear();
        lanca(1, contaDo(27), Date{2013, mes, 5}, 4, "10", "0",
              {{"CODLO", "010101"}, {"CDFUNCAO", "04"}, {"CDSUBFUNCAO", "122"}, {"CDPROGRAMA", "0001"},
               {"CDPROJATIV", "2001"}, {"CDCATEC", "3.3.90.30.00"}, {"FONGRUPO", "1"}, {"VINGRUPO", "   "},
               {"VINCODIGO", "   "}});
        prepara(mes);
        gera(27);
        const std::vector<std::string> esperado =
            mes == 1 ? std::vector<std::string>{eou, jan} : std::vector<std::string>{eou};
        EXPECT_EQ(memo(), esperado);
    }
}

// The February balance is saved as 50 for the same group of kind 27. With verificasaldo on, the
// expected empty log shows that kind 27 does not complain when the group opens March at zero.
TEST_F(Parte5, Mes27SoComparaSaldoInicialNaoZero) {
    // February's balance of the group was sent as 50, but it opens March at 0.
    entrada(27, "10", "0");
    guardado(tabela(27), 1, "02", "2013", contaDo(27), "50",
             {{"ORGAO", 10}, {"UO", 5}, {"UE", 7}, {"FUNCAO", "04"}, {"SUBFUNCAO", "122"}, {"PROGRAMA", "0001"},
              {"ACAO", "2001"}, {"CLASSIFICACAO", "33903000"}, {"FONTERECURSOS", "01"}, {"CODIGOAPLICACAO", "110000"}});
    g->verificasaldo = true;
    prepara(3);
    gera(27);
    // The streamed first line is evaluated only when the expectation fails, and in that case the
    // log has at least one line.
    EXPECT_TRUE(memo().empty()) << memo()[0];
    // Kind (26) compares it all the same.
    entrada(26, "10", "0");
    // Kind 26 gets a February row of 50 with órgão 99, and it must report the mismatch against a
    // journal balance of 0.00 for that group.
    guardado(tabela(26), 1, "02", "2013", contaDo(26), "50",
             {{"ORGAO", 99}, {"UO", 5}, {"UE", 7}, {"FUNCAO", "04"}, {"SUBFUNCAO", "122"}, {"PROGRAMA", "0001"},
              {"ACAO", "2001"}, {"CLASSIFICACAO", "33903000"}, {"FONTERECURSOS", "01"}, {"CODIGOAPLICACAO", "110000"},
              {"NUMPROCORGAO", "PROC-9"}, {"DATAEMISSAO", "2013-03-05"}});
    gera(26);
    EXPECT_EQ(memo(), (std::vector<std::string>{
                          "PREEMPENHO(26): SALDO DO XML ANTERIOR (50.00) DIFERENTE DO SALDO DO DIÁRIO (0.00) PARA O "
                          "PREEMPENHO >= UO: 5, UE: 7, FUNÇÃO: 04, SUBFUNÇÃO: 122, PROGRAMA: 0001, AÇÃO: 2001, "
                          "CLASSIFICAÇÃO: 33903000, FONTE: 01, CÓDIGO APLICAÇÃO: 110000, PROCESSO: PROC-9, DATA DE "
                          "EMISSÃO: 2013-03-05, CONTA CONTABIL: 622130100, ENTIDADE ZORV: 1!"}));
}

// ---- the texts where a kind departs from its family --------------------------------------------

struct Texto {
    // A case where one kind's text differs from the rest of its family. `troca` is applied to both
    // entries, `verificaSaldo` turns the balance comparison on, and `linha` must match one log
    // line exactly.
    const char* nome;
    int tipo;
    M troca;
    bool verificaSaldo;
    std::string linha;  // one of the log's lines, exactly
};
void PrintTo(const Texto& c, std::ostream* os) { *os << c.nome; }
struct Parte5Textos : Parte5, ::testing::WithParamInterface<Texto> {};

TEST_P(Parte5Textos, Linha) {
    const Texto& c = GetParam();
    if (c.tipo == 18) receita("-20");
    // The February entry is built by hand, and `troca` overwrites details without erasing any,
    // since no case uses a null here. The kind's March opening balance therefore comes from
    // February: 10.00 with no saved row to compare it to.
    lanca(1, contaDo(c.tipo), Date{2013, 2, 5}, 4, "10", "0", [&] {
        M d = completo(c.tipo);
        for (const auto& [k, v] : c.troca) d[k] = v;
        return d;
    }());
    g->verificasaldo = c.verificaSaldo;
    prepara(3);
    entrada(c.tipo, "10", "0", c.troca);
    gera(c.tipo);
    const auto l = memo();
    // Any position in the log is accepted. On failure, the first line, or "(nada)" when the log is
    // empty, is printed.
    EXPECT_NE(std::find(l.begin(), l.end(), c.linha), l.end()) << (l.empty() ? "(nada)" : l[0]);
}

// Details that look like typos are what the test demands: two blanks before "- ERRO" on kind 20
// but one on kind 21, "CONTRATO(25)" without an S, an accent in the label of kind 22, a period on
// kind 19 but none on 21, no ">=" heading on kind 18, and an órgão on kind 27.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Parte5Textos,
    ::testing::Values(
        Texto{"UoDa20ComDoisBrancos", 20, M{{"CODLO", "999999"}}, false,
              "(20)ADIANTAMENTOUTILIZADO  - ERRO: CAMPO \"COD. REZERE\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO NAS "
              "CLASSIFICAÇÕES INICIAIS!!!"},
        Texto{"UeDa20ComDoisBrancos", 20, M{{"CODLO", "999999"}}, false,
              "(20)ADIANTAMENTOUTILIZADO  - ERRO: CAMPO \"COD. REZERE\" DA UNIDADE EXECUTORA NÃO INFORMADO NAS "
              "CLASSIFICAÇÕES INICIAIS!!!"},
        Texto{"UoDa21ComUmBranco", 21, M{{"CODLO", "999999"}}, false,
              "(21)DEVOLUÇÃOADIANTAMENTOS - ERRO: CAMPO \"COD. REZERE\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO NAS "
              "CLASSIFICAÇÕES INICIAIS!!!"},
        Texto{"S5ContratoSemS", 25, M{}, true,
              "CONTRATO(25): CONTRATO >= NUMERO: 33/2013, TIPO CREDOR: 01, NUMERO CREDOR: 12345678000190, CONTA "
              "CONTABIL: 812310100, ENTIDADE ZORV: 1 COM SALDO DE 10.00 E NÃO ENCONTRANDO NO XML ANTERIOR!"},
        Texto{"S5ConcessaoComAcento", 22, M{}, true,
              "CONCESSÃOCONVENIOS(22): CONVÊNIO >= NUMERO: 7/2013, TIPO DE CREDOR: 01, NÚMERO DO CREDOR: "
              "12345678000190, DATA CONCESSÃO: 2013-03-05, CONTA CONTABIL: 812110100, ENTIDADE ZORV: 1 COM SALDO DE "
              "10.00 E NÃO ENCONTRANDO NO XML ANTERIOR!"},
        Texto{"S5Adiantamento19ComPeriodo", 19, M{}, true,
              "CONCESSAOADIANTAMENTO(19): EMPENHO >= NUMERO: 15/2013, ORGÃO: 10, UO: 5, UE: 7, DATA DE PAGAMENTO: "
              "2013-03-05, PERÍODO DE APLICAÇÃO: 3, TIPO DE CREDOR: 02, NUMERO CREDOR: 12345678901, CONTA CONTABIL: "
              "113110100, ENTIDADE ZORV: 1 COM SALDO DE 10.00 E NÃO ENCONTRANDO NO XML ANTERIOR!"},
        Texto{"S5Adiantamento21SemPeriodo", 21, M{}, true,
              "DEVOLUCAOADIANTAMENTOS(21): EMPENHO >= NUMERO: 15/2013, ORGÃO: 10, UO: 5, UE: 7, DATA DA DEVOLUÇÃO: "
              "2013-03-05, TIPO DE CREDOR: 02, NUMERO CREDOR: 12345678901, CONTA CONTABIL: 113110300, ENTIDADE ZORV: "
              "1 COM SALDO DE 10.00 E NÃO ENCONTRANDO NO XML ANTERIOR!"},
        Texto{"S5ArrecadacaoSemCabecalho", 18, M{}, true,
              "ARRECADACAODIARIA(18): CLASSIFICAÇÃO: 11120200, FONTE DE RECURSO: 01, CÓDIGO DE APLICAÇÃO: 110000, "
              "MÊS/DIA: 2013-03-05, CONTA CONTABIL: 621200000, ENTIDADE ZORV: 1 COM SALDO DE 10.00 E NÃO "
              "ENCONTRANDO NO XML ANTERIOR!"},
        Texto{"S5DotacaoComOrgao", 27, M{}, true,
              "DOTACAOUTILIZADA(27): DOTAÇÃO >= ORGAO: 10, UO: 5, UE: 7, FUNÇÃO: 04, SUBFUNÇÃO: 122, PROGRAMA: 0001, "
              "AÇÃO: 2001, CLASSIFICAÇÃO: 33903000, FONTE DE RECURSO: 01, CODIGO APLICAÇÃO: 110000, CONTA CONTABIL: "
              "622130400, ENTIDADE ZORV: 1 COM SALDO DE 10.00 E NÃO ENCONTRANDO NO XML ANTERIOR!"}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Parte5, LinhaDoS6ContraContratos) {
    // The check constraint refuses only the row whose contract is RECUSA, so the first entry is
    // written and the second fails.
    db().execute("ALTER TABLE ADP_CCR_CONTRATOS ADD CONSTRAINT CK_TESTE_RECUSA CHECK (NUMEROCONTRATO <> 'RECUSA')");
    guardado(tabela(25), 1, "03", "2013", contaDo(25), "999", {{"NUMEROCONTRATO", "ANTIGO"}});
    entrada(25, "10", "0");
    entrada(25, "10", "0", {{"NUMCONTRATO", "RECUSA"}});
    prepara(3);
    gera(25);
    // A single refused row gives one log line for the whole table, and the saved March row stays
    // as the only row. The rows written before the failure are gone, and no Contratos item is
    // sent.
    EXPECT_EQ(memo(), (std::vector<std::string>{
                          "CONTRATO(25): ERRO AO GRAVAR A TABELA DE CONTRATOS (ADP_CCR_CONTRATOS)!"}));
    EXPECT_EQ(linhas(tabela(25), "NUMEROCONTRATO"), (std::vector<std::string>{"ANTIGO|0.00 D|0.00|999.00|999.00 D"}));
    EXPECT_EQ(ocorrencias(xml(), "<Contratos>"), 0u);
}

// ---- faults keep the kind's month as it was -------------------------------------------------

struct Parte5Falhas : Parte5 {
    // Saves a March row of 999 on the kind's account with no key details. mesDo reads back by
    // account, and antigoDo is the text that row reads as.
    void antigo(int tipo) { guardado(tabela(tipo), 1, "03", "2013", contaDo(tipo), "999", {}); }
    std::vector<std::string> mesDo(int tipo) { return linhas(tabela(tipo), "CONTACONTABIL"); }
    std::vector<std::string> antigoDo(int tipo) {
        return {std::string(contaDo(tipo)) + "|0.00 D|0.00|999.00|999.00 D"};
    }
};

TEST_F(Parte5Falhas, GatilhoQueRecusaUmaLinha) {
    // The trigger raises only when the process is RECUSA, so the 10.00 row goes in and the 5.00
    // row fails while the month is being written.
    db().execute("CREATE EXCEPTION E_TESTE_RECUSA 'recusada'");
    db().execute("CREATE TRIGGER T_TESTE_RECUSA FOR ADP_CCR_PREEMPENHO BEFORE INSERT AS BEGIN "
                 "IF (NEW.NUMPROCORGAO = 'RECUSA') THEN EXCEPTION E_TESTE_RECUSA; END");
    antigo(26);
    entrada(26, "10", "0");
    entrada(26, "5", "0", {{"PROCESSO", "RECUSA"}});
    prepara(3);
    gera(26);
    // The month still holds only the old row, which shows the new row that was written was undone
    // as well.
    EXPECT_EQ(mesDo(26), antigoDo(26));
    EXPECT_EQ(memo(), (std::vector<std::string>{
                          "PREEMPENHO(26): ERRO AO GRAVAR A TABELA DE PRÉ-EMPENHO (ADP_CCR_PREEMPENHO)!"}));
    EXPECT_EQ(g->lstArqs().back().estado, kErro);
}

TEST_F(Parte5Falhas, CancelamentoDentroDoS3) {
    // Kind 18 is the revenue family and kind 22 the agreement family. In both, a cancel answered
    // Yes inside S3 must leave the old row.
    for (int t : {18, 22}) {
        SCOPED_TRACE(t);
        antigo(t);
        entrada(t, "10", "0");
        // polls counts the progress checks so far, so the very next check reports a cancel.
        progresso.cancelAt = {progresso.polls + 1};
        prompts.answers = {plat::Answer::Yes};
        prepara(3);
        gera(t);
        EXPECT_EQ(mesDo(t), antigoDo(t));
        EXPECT_EQ(prompts.last().text, "Cancelar?");
    }
    // A cancel inside S3 answered Yes leaves no log line at all, for either kind.
    EXPECT_TRUE(g->lstArqs().empty());
}

TEST_F(Parte5Falhas, FonteNaoNumericaTerminaComOTipoComoEstava) {
    antigo(18);
    entrada(18, "10", "0", {{"FONGRUPO", "A1"}});
    prepara(3);
    // FAIL runs only if no exception escapes. Any exception other than ErroConversao escapes the
    // test.
    try {
        gera(18);
        FAIL() << "sem erro";
    } catch (const ErroConversao& e) {
        const std::string t = e.what();
        EXPECT_NE(t.find("(18)ArrecadacaoDiaria"), std::string::npos) << t;
        EXPECT_NE(t.find("FONGRUPO"), std::string::npos) << t;
        EXPECT_NE(t.find("'A1'"), std::string::npos) << t;
    }
    EXPECT_EQ(mesDo(18), antigoDo(18));
}

// A journal text read as a whole number that is not one ends the run naming
// the kind, the column and the value, the kind's month as it was.
struct Conversao {
    const char* nome;
    int tipo;
    const char* coluna;
    const char* valor;
    const char* rotulo;
};
void PrintTo(const Conversao& c, std::ostream* os) { *os << c.nome; }
struct Parte5Conversao : Parte5Falhas, ::testing::WithParamInterface<Conversao> {};

TEST_P(Parte5Conversao, TerminaComOTipoComoEstava) {
    const Conversao& c = GetParam();
    antigo(c.tipo);
    // The whole-number detail is replaced with text that is not a number, while all the other
    // details stay complete.
    entrada(c.tipo, "10", "0", {{c.coluna, c.valor}});
    prepara(3);
    try {
        gera(c.tipo);
        FAIL() << "sem erro";
    } catch (const ErroConversao& e) {
        const std::string t = e.what();
        EXPECT_NE(t.find(c.rotulo), std::string::npos) << t;
        EXPECT_NE(t.find(c.coluna), std::string::npos) << t;
        EXPECT_NE(t.find(std::string("'") + c.valor + "'"), std::string::npos) << t;
    }
    EXPECT_EQ(mesDo(c.tipo), antigoDo(c.tipo));
    // No item reaches the XML, not even its movement block.
    EXPECT_EQ(ocorrencias(xml(), "<MovimentoContabil>"), 0u);
}

// For kinds 23, 25 and 27, only the "(NN)" prefix of the label is required in the message.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Parte5Conversao,
    ::testing::Values(Conversao{"TipoDoCredorNa19", 19, "FORN_TIPO", "X", "(19)ConcessaoAdiantamento"},
                      Conversao{"PeriodoNa19", 19, "AD_PERIODO", "1A", "(19)ConcessaoAdiantamento"},
                      Conversao{"TipoDoCredorNa21", 21, "FORN_TIPO", "F", "(21)DevolucaoAdiantamentos"},
                      Conversao{"TipoDoCredorNa23", 23, "FORN_TIPO", "J", "(23)"},
                      Conversao{"TipoDoCredorNa25", 25, "FORN_TIPO", "?", "(25)"},
                      Conversao{"FonteNa27", 27, "FONGRUPO", "B2", "(27)"}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Parte5Falhas, FonteEmBrancoNa26NaoEhNumeroNa27EhVazia) {
    antigo(26);
    // The same blank fonte is given to both kinds: kind 26 treats it as a number and fails, while
    // kind 27 treats it as an empty field.
    entrada(26, "10", "0", {{"FONGRUPO", " "}});
    entrada(27, "10", "0", {{"FONGRUPO", " "}});
    prepara(3);
    // The conversion failure leaves kind 26's old row, and the next kind can still be generated
    // afterwards.
    EXPECT_THROW(gera(26), ErroConversao);
    EXPECT_EQ(mesDo(26), antigoDo(26));
    gera(27);
    EXPECT_EQ(memo(), (std::vector<std::string>{
                          "(27)DOTAÇÃOUTILIZADA - ERRO: CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"}));
}

TEST_F(Parte5Falhas, CancelamentoDa27PerguntaACadaLinha) {
    antigo(27);
    // Four functions make four groups of kind 27, and each group is its own row.
    for (const char* f : {"04", "05", "06", "07"}) entrada(27, "10", "0", {{"CDFUNCAO", plat::Value(f)}});
    // The flag is set before the question inside S3 (No) and before each
    // row; the rows' answers are No, No, Yes.
    prompts.answers = {plat::Answer::No, plat::Answer::No, plat::Answer::No, plat::Answer::Yes};
    prepara(3);
    // Every one of the next 50 progress checks reports a cancel, so each check point asks, and
    // only the fourth answer, Yes, stops the run.
    for (int k = 1; k <= 50; ++k) progresso.cancelAt.insert(progresso.polls + k);
    gera(27);
    // The fourth row is never asked about, because the Yes at row 3 stops the run.
    EXPECT_EQ(prompts.shown.size(), 4u);  // inside S3, then rows 1 to 3
    EXPECT_EQ(mesDo(27), antigoDo(27));
    // Unlike the Yes inside S3, a Yes at a row still leaves the kind's own log line.
    EXPECT_TRUE(g->lstArqs().back().descricao == "(27)DotacaoUtilizada");
}


// ---- the demo's prefecture, Parte 5 alone, January to March -------------------------------------


struct Parte5Demo : ::testing::Test {
    // The demo is built once for the whole suite, with 3000 journal rows and seed 11, so the
    // months are the same on every run.
    static void SetUpTestSuite() {
        raiz_ = new testsupport::TempDir;
        // Whether the build worked is recorded here and asserted by the test, rather than aborting
        // suite setup.
        gerou_ = testsupport::copiaDemo(GERA_DEMO, (*raiz_ / "demo").string(), "--journal-rows 3000 --seed 11");
    }
    static void TearDownTestSuite() {
        // The temporary directory and the demo copy inside it are removed once the suite ends.
        delete raiz_;
        raiz_ = nullptr;
    }
    static testsupport::TempDir* raiz_;
    static bool gerou_;
};
testsupport::TempDir* Parte5Demo::raiz_ = nullptr;
bool Parte5Demo::gerou_ = false;

TEST_F(Parte5Demo, PrefeituraDeJaneiroAMarcoSemLinhas) {
    ASSERT_TRUE(gerou_);
    testsupport::qtApp();
    // Globals are cleared and the program directory is pointed at the demo before any data module
    // is opened.
    TGeracaoMensal::LIMPA_GLOBAIS();
    DEFINE_DIRETORIO_PROGRAMA((*raiz_ / "demo").string() + "/");
    {
        TDM dm;
        testsupport::ScriptedPrompts prompts;
        testsupport::TempDir saida;
        plat::Database& db = dm.Conexao.database();
        // The year and the company come from the demo's CADCLI, and the schema names follow that
        // year.
        const std::string ano = db.scalar("SELECT MEXER FROM CADCLI").asString();
        const std::string empresa = db.scalar("SELECT EMPRESA FROM CADCLI").asString();
        DEFINE_NOMES_XSD(ano);
        for (int mes = 1; mes <= 3; ++mes) {
            SCOPED_TRACE(mes);
            // A fresh generator for each month, so nothing carries over from one month to the
            // next.
            TGeracaoMensal g(dm);
            mesDaDemo(g, db, empresa, saida.str(), mes);
            g.Partes = {false, false, false, false, true, false, false};
            ASSERT_TRUE(GERA_CONTAS_CORRENTES(g));
            std::string log;
            for (const std::string& l : g.Memo1.Lines()) log += l + "\n";
            // The whole log is joined into one string, so a failure shows every line at once.
            EXPECT_EQ(log, "");
            const fs::path f = saida / (arquivoDoMes(ano, mes) + "_Parte5");
            ASSERT_TRUE(fs::exists(f));
            const std::string t = plat::win1252::toUtf8(testsupport::readFile(f));
            // Unlike the driver test, each item only needs to appear at least once, because the
            // demo months have many groups.
            for (const char* item : {"<ArrecadacaoDiaria>", "<ConcessaoAdiantamentos>", "<UtilizadoAdiantamentos>",
                                     "<DevolucaoAdiantamentos>", "<ConcessaoConvenios>", "<RecebimentoConvenios>",
                                     "<QuitacaoConvenios>", "<Contratos>", "<PreEmpenho>", "<DotacaoUtilizada>"})
                EXPECT_NE(t.find(item), std::string::npos) << item;
            EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquemaContasCorrentes()), "");
        }
        // Both connections are closed before the data module goes out of scope.
        dm.Conexao.close();
        dm.ConexaoPCASP.close();
    }
    // The directory and globals are reset so that later tests do not see the demo's.
    DEFINE_DIRETORIO_PROGRAMA("");
    TGeracaoMensal::LIMPA_GLOBAIS();
}

}  // namespace
}  // namespace cc_teste
