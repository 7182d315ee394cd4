// What the loader stores for each kind's elements: the registers' rules, the
// trial-balance row and its signs, the conta-corrente number, program, month
// and application-code rules by mode and CONVERSAO_DIARIO_CONJUNTO.

#include <gtest/gtest.h>

#include "carga_fixture.h"

namespace carga {
namespace {

// ---- registers -------------------------------------------------------------------

struct CasoCadastro {
    const char* nome;
    const char* registro;
    // Each query must yield exactly one value from the one row the register leaves, so a case that
    // loads two rows, or none, fails here rather than comparing a wrong row.
    const char* consulta;  // one value of the one row
    // The whole text valor() must return. Null columns are wrapped in COALESCE(..., 'nulo') in the
    // query, so an absent value reads as "nulo" rather than as nothing.
    const char* esperado;
};
// gtest prints a parameter with this in failure messages and listings, so a case shows as its name
// instead of the raw bytes of the struct.
void PrintTo(const CasoCadastro& c, std::ostream* os) { *os << c.nome; }

// Joins CargaFixture's database and loader to one CasoCadastro per test instance.
struct CargaCadastro : CargaFixture, ::testing::WithParamInterface<CasoCadastro> {};

TEST_P(CargaCadastro, GuardaOValorDaRegra) {
    const CasoCadastro& c = GetParam();
    // ASSERT, so a refused load stops before the query; the prompts are printed to show the
    // refusal's reason.
    ASSERT_EQ(cadastro(c.registro), TResultadoCargaXml::Gravado) << ::testing::PrintToString(prompts.texts());
    EXPECT_EQ(valor(c.consulta), c.esperado);
}

// Each case isolates one storing rule. Either fixed application code fills FIXO, and FUNDEB is S
// only for the FUNDEB one; with both, the later (15) wins as 15/N. A digits-only empenho number
// 000123 becomes 123 while the contract number keeps its zeros. Only the gen: prefix matches, in
// either case. A blank name is not written, and Telefone adds nothing to the row.
const CasoCadastro kCasosCadastro[] = {
    {"FixoFundeb",
     "<CodigoAplicacao><CodigoAplicacaoFixoFUNDEB>12</CodigoAplicacaoFixoFUNDEB><NomeCodigoAplicacao>F</"
     "NomeCodigoAplicacao></CodigoAplicacao>",
     "SELECT FIXO || '/' || FUNDEB FROM ADP_CAD_APLICACAO", "12/S"},
    {"FixoForaDoFundeb", "<CodigoAplicacao><CodigoAplicacaoFixo>12</CodigoAplicacaoFixo></CodigoAplicacao>",
     "SELECT FIXO || '/' || FUNDEB FROM ADP_CAD_APLICACAO", "12/N"},
    {"SoVariavelDeixaFixoEFundebNulos",
     "<CodigoAplicacao><CodigoAplicacaoVariavel>3</CodigoAplicacaoVariavel></CodigoAplicacao>",
     "SELECT COALESCE(FIXO, 'nulo') || COALESCE(FUNDEB, 'nulo') || VARIAVEL FROM ADP_CAD_APLICACAO", "nulonulo3"},
    {"OsDoisFixosFicaOUltimo",
     "<CodigoAplicacao><CodigoAplicacaoFixoFUNDEB>12</CodigoAplicacaoFixoFUNDEB><CodigoAplicacaoFixo>15</"
     "CodigoAplicacaoFixo></CodigoAplicacao>",
     "SELECT FIXO || '/' || FUNDEB FROM ADP_CAD_APLICACAO", "15/N"},
    {"HistoricoNumeroSoDigitosViraInteiro",
     "<HistoricoEmpenho><NumeroEmpenho><gen:Numero>000123</gen:Numero><gen:Ano>2013</gen:Ano></NumeroEmpenho>"
     "<NumeroContrato><gen:Numero>000123</gen:Numero></NumeroContrato></HistoricoEmpenho>",
     "SELECT NUMERO || '/' || ANO || '/' || NUMEROCONTRATO FROM ADP_CAD_HISTORICO", "123/2013/000123"},
    {"HistoricoNumeroComBarraFicaTexto",
     "<HistoricoEmpenho><NumeroEmpenho><gen:Numero>12/A</gen:Numero></NumeroEmpenho></HistoricoEmpenho>",
     "SELECT NUMERO FROM ADP_CAD_HISTORICO", "12/A"},
    {"CredorCnpjComTipoSemTelefone",
     "<CredorFornecedorDevedor><Identificacao><gen:CNPJ Tipo=\"01\"><gen:Numero>12345678000190</gen:Numero>"
     "</gen:CNPJ></Identificacao><Nome>ACME</Nome><Telefone><gen:DDD>14</gen:DDD><gen:Numero>99999</gen:Numero>"
     "</Telefone></CredorFornecedorDevedor>",
     "SELECT TIPO || '/' || NUMERO || '/' || NOME FROM ADP_CAD_FORNECEDOR", "01/12345678000190/ACME"},
    {"GenNumeroEmMinusculasCasa", "<InscricaoGenerica><gen:numero>777</gen:numero><Nome>X</Nome></InscricaoGenerica>",
     "SELECT NUMERO FROM ADP_CAD_GENERICA", "777"},
    {"NumeroSemPrefixoNaoCasa", "<InscricaoGenerica><Numero>777</Numero><Nome>X</Nome></InscricaoGenerica>",
     "SELECT COALESCE(NUMERO, 'nulo') FROM ADP_CAD_GENERICA", "nulo"},
    {"NomeVazioNoCredorNaoEscreve",
     "<CredorFornecedorDevedor><Nome>  </Nome><gen:UF>SP</gen:UF></CredorFornecedorDevedor>",
     "SELECT COALESCE(NOME, 'nulo') FROM ADP_CAD_FORNECEDOR", "nulo"},
    {"NomeAgenciaVazioFicaNulo",
     "<DomicilioBancario><CodigoBanco>001</CodigoBanco><NomeAgencia></NomeAgencia></DomicilioBancario>",
     "SELECT CODIGOBANCO || COALESCE(NOMEAGENCIA, 'nulo') FROM ADP_CAD_BANCARIO", "001nulo"},
    {"ConvenioTerminoNaColunaDosLeitores",
     "<ConvenioInicial><Numero><gen:Numero>5</gen:Numero><gen:Ano>2013</gen:Ano></Numero>"
     "<IdentificacaoFavorecido><gen:CNPJ Tipo=\"01\"><gen:Numero>1</gen:Numero></gen:CNPJ></IdentificacaoFavorecido>"
     "<Legislacao Tipo=\"2\"><aux:Numero>99</aux:Numero></Legislacao><DataTermino>2013-12-31</DataTermino>"
     "</ConvenioInicial>",
     "SELECT NUMEROCONVENIO || '/' || ANOCONVENIO || '/' || NUMERODOCUMENTO || '/' || TIPOLEGISLACAO || '/' || "
     "NUMEROLEGISLACAO || '/' || DATATERMINIO FROM ADP_CAD_CONVENIOINICIAL",
     "5/2013/1/2/99/2013-12-31"},
    {"IdentificacaoContratadoAbreTipoDocumento",
     "<ContratoInicial><Numero><gen:Numero>8</gen:Numero></Numero><IdentificacaoContratado Tipo=\"02\">"
     "<gen:CPF><gen:Numero>123</gen:Numero></gen:CPF></IdentificacaoContratado></ContratoInicial>",
     "SELECT NUMEROCONTRATO || '/' || TIPODOCUMENTO || '/' || NUMERODOCUMENTO FROM ADP_CAD_CONTRATOINICIAL",
     "8/02/123"},
};
// The instance names come from nome, so each nome must be unique and use only letters, digits or
// underscores, as gtest requires of names.
INSTANTIATE_TEST_SUITE_P(Regras, CargaCadastro, ::testing::ValuesIn(kCasosCadastro),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(CargaFixture, DescricaoAlteracaoCortadaEm255) {
    // 300 characters, 45 past the column, to show the value is stored cut rather than refused.
    const std::string longa(300, 'x');
    ASSERT_EQ(cadastro("<TermosAditivosConvenio><NumeroTermo>1</NumeroTermo><DescricaoAlteracao>" + longa +
                       "</DescricaoAlteracao></TermosAditivosConvenio>"),
              TResultadoCargaXml::Gravado);
    // Only the first 255 characters reach ADP_CAD_ADCONVENIO.
    EXPECT_EQ(valor("SELECT DESCRICAOALTERACAO FROM ADP_CAD_ADCONVENIO"), longa.substr(0, 255));
}

TEST_F(CargaFixture, CadastrosLevamChavesDaCargaEDescritor) {
    // Two registers in one file give two rows, each stamped with the load's keys rather than
    // anything in the XML.
    ASSERT_EQ(cadastro("<InscricaoGenerica><gen:Numero>1</gen:Numero></InscricaoGenerica>"
                       "<InscricaoGenerica><gen:Numero>2</gen:Numero></InscricaoGenerica>"),
              TResultadoCargaXml::Gravado);
    // Ordering by CODIGO fixes the list's order; each row reads entity 3, REZERE 30, month 03,
    // exercise 2013, then its own number.
    EXPECT_EQ(valor("SELECT LIST(ENTIDADE_ZORV || '/' || ENTIDADE_REZERE || '/' || MES || '/' || EXERC || '/' || "
                    "NUMERO, ';') FROM (SELECT * FROM ADP_CAD_GENERICA ORDER BY CODIGO)"),
              "3/30/03/2013/1;3/30/03/2013/2");
    // One DESCRITOR row for the whole load, of type CADASTRO, whatever the number of registers.
    EXPECT_EQ(valor("SELECT ENTIDADE_ZORV || MES || EXERC || TIPO FROM DESCRITOR"), "3032013CADASTRO");
    // The success message is the last prompt shown, after any question.
    EXPECT_EQ(prompts.last().text, "Registros do XML Gravados com Sucesso!!!");
}

// The entities' accented names and quotes reach the table as written.
TEST_F(CargaFixture, AspasESqlNoNomeCarregamVerbatim) {
    // The stored name, with a quote and SQL text, that the XML below carries as &apos; entities.
    const std::string nome = "D'ÁGUA'); DELETE FROM DESCRITOR; --";
    ASSERT_EQ(cadastro("<InscricaoGenerica><gen:Numero>1</gen:Numero><Nome>" +
                       std::string("D&apos;ÁGUA&apos;); "
                                   "DELETE FROM "
                                   "DESCRITOR; --") +
                       "</Nome></InscricaoGenerica>"),
              TResultadoCargaXml::Gravado);
    EXPECT_EQ(valor("SELECT NOME FROM ADP_CAD_GENERICA"), nome);
    // DESCRITOR still holds its one row from this load, so the name's text ran as no statement.
    EXPECT_EQ(conta("DESCRITOR"), 1);
}

TEST_F(CargaFixture, ComentariosCdataEEcomercial) {
    // An XML comment inside a register is skipped. CDATA keeps "<B>" as text, &amp; is decoded,
    // and the lone "& " of the second name is a separate case.
    ASSERT_EQ(cadastro("<InscricaoGenerica><!-- x --><gen:Numero>1</gen:Numero><Nome><![CDATA[A <B> C]]></Nome>"
                       "</InscricaoGenerica><InscricaoGenerica><gen:Numero>2</gen:Numero><Nome>P &amp; Q & R</Nome>"
                       "</InscricaoGenerica>"),
              TResultadoCargaXml::Gravado);
    // The expected list shows the lone ampersand arriving as "E", while &amp; arrives as "&".
    EXPECT_EQ(valor("SELECT LIST(NOME, '|') FROM (SELECT NOME FROM ADP_CAD_GENERICA ORDER BY CODIGO)"),
              "A <B> C|P & Q E R");
}

// ---- trial balance -----------------------------------------------------------------

TEST_F(CargaFixture, BalanceteSinaisCorteDaContaEOrdemDasPartes) {
    // A second movement with its parts reversed, CodigoContabil after MovimentoContabil, and zero
    // balances of nature C. It checks that the order of parts does not matter and that a zero
    // credit balance stays 0.00.
    const std::string invertido =
        "  <MovimentoMensal><MovimentoContabil><SaldoInicial>0.00</SaldoInicial><NatInicial>C</NatInicial>"
        "<MovimentoCredito>5.00</MovimentoCredito><MovimentoDebito>5.00</MovimentoDebito><SaldoFinal>0</SaldoFinal>"
        "<NatFinal>C</NatFinal></MovimentoContabil><CodigoContabil><ContaContabil>2</ContaContabil>"
        "</CodigoContabil></MovimentoMensal>\n";
    // The first account has 19 digits; the initial 100.00 is credit (C), the final 110.00 debit
    // (D).
    const std::string f = arquivo(
        balancete(movimento("1111101001234567890", "100.00", "C", "20.00", "10.00", "110.00", "D") + invertido));
    ASSERT_EQ(carrega(TTipoArquivoXml::ContasContabeis, f), TResultadoCargaXml::Gravado)
        << ::testing::PrintToString(prompts.texts());
    // Traced: the account is cut to its first 18 characters, 111110100123456789. The credit
    // initial balance is stored as -100.00 and the debit final one as +110.00. Credits and debits
    // stay as written, and each row carries UG 3 and month 3.
    EXPECT_EQ(valor("SELECT LIST(UG || '/' || MES || '/' || BALCO || '/' || SALDO_INICIAL || '/' || CREDI || '/' || "
                    "DEBIT || '/' || SALDO_FINAL, ';') FROM (SELECT * FROM CONPLA_TCE_MES ORDER BY BALCO)"),
              "3/3/111110100123456789/-100.00/20.00/10.00/110.00;3/3/2/0.00/5.00/5.00/0.00");
    // The trial balance writes DESCRITOR with TIPO CONTABIL.
    EXPECT_EQ(valor("SELECT TIPO FROM DESCRITOR"), "CONTABIL");
}

// Amounts stored exactly at the edges of their columns: the largest a
// trial-balance column holds lies beyond the program's amount type.
TEST_F(CargaFixture, ValoresExatosNosLimitesDasColunas) {
    // Row 2 carries a debit with four decimals. The whole file is refused, naming MovimentoDebito,
    // since g below differs only in that value.
    const std::string f = arquivo(balancete(
        movimento("1", "9999999999999999.99", "C", "0.01", ".5", "-1234567890123456.78", "D") +
        movimento("2", " 0012.30 ", "D", "922337203685477.58", "922337203685477.5807", "0", "C")));
    ASSERT_EQ(carrega(TTipoArquivoXml::ContasContabeis, f), TResultadoCargaXml::Recusado);
    // The refusal's cause and element are found in the last prompt, the error message.
    EXPECT_NE(prompts.last().text.find("CAUSA DO ERRO: número fora do limite"), std::string::npos);
    EXPECT_NE(prompts.last().text.find("ELEMENTO: MovimentoDebito"), std::string::npos);

    // Same rows with the debit of row 2 set to 0, so every other edge value must load.
    const std::string g = arquivo(balancete(
        movimento("1", "9999999999999999.99", "C", "0.01", ".5", "-1234567890123456.78", "D") +
        movimento("2", " 0012.30 ", "D", "922337203685477.58", "0", "0", "C")));
    ASSERT_EQ(carrega(TTipoArquivoXml::ContasContabeis, g), TResultadoCargaXml::Gravado)
        << ::testing::PrintToString(prompts.texts());
    // Traced: 9999999999999999.99 C becomes negative, and -1234567890123456.78 D keeps its sign. "
    // 0012.30 " is trimmed to 12.30 and ".5" becomes 0.50; the largest credit is stored with its
    // cents exact.
    EXPECT_EQ(valor("SELECT LIST(BALCO || '/' || SALDO_INICIAL || '/' || CREDI || '/' || DEBIT || '/' || SALDO_FINAL, "
                    "';') FROM (SELECT * FROM CONPLA_TCE_MES ORDER BY BALCO)"),
              "1/-9999999999999999.99/0.01/0.50/-1234567890123456.78;2/12.30/922337203685477.58/0.00/0.00");

    // A conta-corrente amount at its column's edge, and a negative movement, stored as written.
    ASSERT_EQ(corrente("<DisponibilidadeFinanceira><FonteRecursos>1</FonteRecursos>" +
                       movimentoContabil("9999999999999.99", "-0.01") + "</DisponibilidadeFinanceira>"),
              TResultadoCargaXml::Gravado);
    EXPECT_EQ(valor("SELECT SALDOINICIAL || '/' || MOVIMENTOCREDITO FROM ADP_CCR_DISPONIBILIDADE"),
              "9999999999999.99/-0.01");
}

// A trial-balance load replaces every row of that entity and month.
TEST_F(CargaFixture, BalanceteSubstituiOMesDaEntidade) {
    // Three old rows: month 3 of UG 3, which the load must delete, plus month 4 of UG 3 and month
    // 3 of UG 1, which it must keep.
    db().execute("INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, SALDO_FINAL) VALUES (3, 3, 'VELHA', 1)");
    db().execute("INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, SALDO_FINAL) VALUES (4, 3, 'OUTROMES', 1)");
    db().execute("INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, SALDO_FINAL) VALUES (3, 1, 'PREFEITURA', 1)");
    const std::string f = arquivo(balancete(movimento("1", "1.00", "D", "0", "0", "1.00", "D")));
    ASSERT_EQ(carrega(TTipoArquivoXml::ContasContabeis, f), TResultadoCargaXml::Gravado);
    // Only VELHA is gone; the new account 1 sits beside the rows of the other month and the other
    // entity.
    EXPECT_EQ(valor("SELECT LIST(BALCO, ',') FROM (SELECT BALCO FROM CONPLA_TCE_MES ORDER BY BALCO)"),
              "1,OUTROMES,PREFEITURA");
}

// ---- conta-corrente ------------------------------------------------------------------

struct CasoCorrente {
    const char* nome;
    // Passed to corrente() as the load's mode; the cases named for the previous exercise use 2.
    int modo;
    // Passed to corrente() as the third argument; true in the cases named ComConversao, which keep
    // leading zeros.
    bool cdc;
    // The item's opening tag and first children, without the movement or the closing tag; the test
    // appends both.
    const char* item;
    const char* consulta;
    const char* esperado;
};
// Prints only the case's name in gtest messages.
void PrintTo(const CasoCorrente& c, std::ostream* os) { *os << c.nome; }

struct CargaCorrente : CargaFixture, ::testing::WithParamInterface<CasoCorrente> {};

TEST_P(CargaCorrente, GuardaOValorDaRegra) {
    const CasoCorrente& c = GetParam();
    const std::string abre = c.item;
    // The tag runs from after '<' to the first space or '>'. For "<Contratos><Credor>..." the '>'
    // is at 10, so substr(1, 9) gives "Contratos", and the item closes with "</Contratos>".
    const std::string tag = abre.substr(1, abre.find_first_of(" >") - 1);
    ASSERT_EQ(corrente(abre + movimentoContabil() + "</" + tag + ">", c.modo, c.cdc), TResultadoCargaXml::Gravado)
        << ::testing::PrintToString(prompts.texts());
    EXPECT_EQ(valor(c.consulta), c.esperado);
}

// n must be a string literal: it is joined to its neighbours by literal concatenation, giving the
// number inside NumeroEmpenho.
#define EMPENHO(n)                                                                                       \
    "<EmpenhoEmitido><EntidadeOrcamentaria><gen:Orgao>1</gen:Orgao><gen:UO>2</gen:UO><gen:UE>3</gen:UE>" \
    "</EntidadeOrcamentaria><NumeroEmpenho><gen:Numero>" n "</gen:Numero><gen:Ano>2013</gen:Ano></NumeroEmpenho>"

// The empenho number 000045 becomes 45 only in mode 0 without conversion; with conversion, in mode
// 2 or with a slash it stays text. Concession convention numbers are integers, receipt and
// settlement ones text. In mode 2 the program is padded to 0012, and application code 110 becomes
// 110000, as RETORNA_APLICACAO below shows.
const CasoCorrente kCasosCorrente[] = {
    {"EmpenhoSoDigitosViraInteiro", 0, false, EMPENHO("000045"), "SELECT NUMEROEMPENHO FROM ADP_CCR_EMPENHOEMITIDO",
     "45"},
    {"EmpenhoComConversaoFicaTexto", 0, true, EMPENHO("000045"), "SELECT NUMEROEMPENHO FROM ADP_CCR_EMPENHOEMITIDO",
     "000045"},
    {"EmpenhoDoExercicioAnteriorFicaTexto", 2, false, EMPENHO("000045"),
     "SELECT NUMEROEMPENHO FROM ADP_CCR_EMPENHOEMITIDO", "000045"},
    {"EmpenhoComBarraFicaTexto", 0, false, EMPENHO("45/A"), "SELECT NUMEROEMPENHO FROM ADP_CCR_EMPENHOEMITIDO", "45/A"},
    {"EmpenhoLevaEntidadeDaCarga", 0, false, EMPENHO("1"),
     "SELECT ENTIDADE_ZORV || '/' || ENTIDADE_REZERE || '/' || MES || '/' || EXERC || '/' || ORGAO || UO || UE "
     "FROM ADP_CCR_EMPENHOEMITIDO",
     "3/30/03/2013/123"},
    {"ContratoSoDigitosPerdeZeros", 0, false,
     "<Contratos><Credor><gen:CNPJ Tipo=\"01\"><gen:Numero>9</gen:Numero></gen:CNPJ></Credor><NumeroContrato>"
     "<gen:Numero>0012</gen:Numero><gen:Ano>2013</gen:Ano></NumeroContrato>",
     "SELECT NUMEROCONTRATO || '/' || NUMEROCREDOR || '/' || TIPOCREDOR FROM ADP_CCR_CONTRATOS", "12/9/01"},
    {"ContratoComConversaoGuardaZeros", 0, true,
     "<Contratos><NumeroContrato><gen:Numero>0012</gen:Numero></NumeroContrato>",
     "SELECT NUMEROCONTRATO FROM ADP_CCR_CONTRATOS", "0012"},
    {"ContratoComBarraInalterado", 0, false,
     "<Contratos><NumeroContrato><gen:Numero>12/2013</gen:Numero></NumeroContrato>",
     "SELECT NUMEROCONTRATO FROM ADP_CCR_CONTRATOS", "12/2013"},
    {"ConcessaoConvenioNumeroInteiro", 0, false,
     "<ConcessaoConvenios><NumeroConvenio><gen:Numero>0007</gen:Numero></NumeroConvenio><Entidade>31</Entidade>",
     "SELECT NUMEROCONVENIO || '/' || ENTIDADE_REZERE FROM ADP_CCR_CONCESSAOCONVENIO", "7/31"},
    {"RecebimentoConvenioNumeroTexto", 0, false,
     "<RecebimentoConvenios><NumeroConvenio><gen:Numero>0007</gen:Numero></NumeroConvenio>",
     "SELECT NUMEROCONVENIO FROM ADP_CCR_RECEBCONVENIO", "0007"},
    {"QuitacaoConvenioNumeroTexto", 0, false,
     "<QuitacaoConvenios><NumeroConvenio><gen:Numero>0007</gen:Numero></NumeroConvenio>",
     "SELECT NUMEROCONVENIO FROM ADP_CCR_QUITACAOCONVENIO", "0007"},
    {"ProgramaDoExercicioAnteriorComQuatroDigitos", 2, false,
     "<DotacaoOrcamentaria><Programa>12</Programa><CodigoAplicacao>110</CodigoAplicacao>",
     "SELECT PROGRAMA || '/' || CODIGOAPLICACAO FROM ADP_CCR_DOTACAOORC", "0012/110000"},
    {"ProgramaDoExercicioComoVeio", 0, false, "<DotacaoOrcamentaria><Programa>12</Programa>",
     "SELECT PROGRAMA FROM ADP_CCR_DOTACAOORC", "12"},
    // The month rule writes "03"; the table's column is an integer.
    {"MesNaColunaInteira", 0, false, "<CronogramaDesembolsoMensal><Mes>3</Mes><GrupoDespesa>1</GrupoDespesa>",
     "SELECT MESCRODES || '/' || GRUPODESPESA FROM ADP_CCR_CRODES", "3/1"},
    {"CredorFornecedorTodoGenNumero", 0, false,
     "<CredorFornecedor><Credor><gen:CPF Tipo=\"02\"><gen:Numero>123</gen:Numero></gen:CPF></Credor>"
     "<Entidade>30</Entidade>",
     "SELECT TIPO || '/' || NUMERO || '/' || ENTIDADE_REZERE FROM ADP_CCR_FORNECEDOR", "02/123/30"},
    {"ContaContabilInteira", 0, false, "<DisponibilidadeFinanceira><FonteRecursos>1</FonteRecursos>",
     "SELECT CONTACONTABIL || '/' || SALDOINICIAL || '/' || NATFINAL FROM ADP_CCR_DISPONIBILIDADE",
     "111110100/100.00/D"},
    {"ValoresComPontoNoExercicioAnterior", 2, false, "<DisponibilidadeFinanceira><FonteRecursos>1</FonteRecursos>",
     "SELECT SALDOINICIAL || '/' || MOVIMENTOCREDITO FROM ADP_CCR_DISPONIBILIDADE", "100.00/20.00"},
};
// Names instances from nome, as for the registers.
INSTANTIATE_TEST_SUITE_P(Regras, CargaCorrente, ::testing::ValuesIn(kCasosCorrente),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(CargaFixture, ItensDoEncerramentoComSufixo14) {
    // The month-14 closing: items, wrapper and root carry the _14 suffix, and month "14" is passed
    // to contasCorrentes.
    const std::string f =
        arquivo(contasCorrentes("<DisponibilidadeFinanceira_14><FonteRecursos>1</FonteRecursos>" + movimentoContabil() +
                                    "</DisponibilidadeFinanceira_14>",
                                "14", "2013", "30", "DetalheMovimentoMensal_14", "ContasCorrentes_14"));
    // The third argument, 14, is the month chosen for the load, matching the file's.
    ASSERT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, f, 14), TResultadoCargaXml::Gravado)
        << ::testing::PrintToString(prompts.texts());
    // The row lands in the same table as an unsuffixed item, with month 14.
    EXPECT_EQ(valor("SELECT MES || '/' || FONTERECURSOS FROM ADP_CCR_DISPONIBILIDADE"), "14/1");
}

// The previous exercise's closing: rows and DESCRITOR carry MEXER - 1 and month 14.
TEST_F(CargaFixture, ExercicioAnteriorMes14) {
    // A closing file of exercise 2012, loaded in mode 2 (the fourth argument).
    const std::string f =
        arquivo(contasCorrentes("<EmpenhoEmitido_14><NumeroEmpenho><gen:Numero>7</gen:Numero>"
                                "</NumeroEmpenho>" +
                                    movimentoContabil() + "</EmpenhoEmitido_14>",
                                "14", "2012", "30", "DetalheMovimentoMensal_14", "ContasCorrentes_14"));
    ASSERT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, f, 14, 2), TResultadoCargaXml::Gravado)
        << ::testing::PrintToString(prompts.texts());
    EXPECT_EQ(valor("SELECT MES || EXERC FROM ADP_CCR_EMPENHOEMITIDO"), "142012");
    // DESCRITOR takes the same month and exercise as the rows.
    EXPECT_EQ(valor("SELECT MES || EXERC || TIPO FROM DESCRITOR"), "142012CORRENTE");
}

// ---- value routines ------------------------------------------------------------------

TEST(CargaRotinas, RetornaAplicacao) {
    // The cases keep the first three digits and write the rest as three digits: 1101 becomes
    // 110001, and so do 11001 and 1100001. Shorter codes are padded to 110000, and a dot is
    // dropped. Eight digits come back unchanged, and blanks give an empty string.
    const std::pair<const char*, const char*> casos[] = {
        {"110", "110000"},     {"1101", "110001"},    {"11001", "110001"},      {"110000", "110000"},
        {"110.001", "110001"}, {"1100001", "110001"}, {"11000010", "11000010"}, {"   ", ""},
    };
    for (const auto& [codigo, esperado] : casos) EXPECT_EQ(TCarregaXML::RETORNA_APLICACAO(codigo), esperado) << codigo;
    // Letters in the code make the routine throw rather than return.
    EXPECT_THROW(TCarregaXML::RETORNA_APLICACAO("110AB"), std::invalid_argument);
}

TEST(CargaRotinas, AjustaValorSoApara) {
    // Only surrounding spaces, tabs and CR/LF go; the decimal point and digits stay as they are.
    EXPECT_EQ(TCarregaXML::AJUSTA_VALOR(" 1500.25 "), "1500.25");
    EXPECT_EQ(TCarregaXML::AJUSTA_VALOR("\t12\r\n"), "12");
}

TEST(CargaRotinas, IsNumericAte32Bits) {
    // Leading zeros and a minus sign still count as numeric.
    EXPECT_TRUE(TCarregaXML::IsNumeric("0012"));
    EXPECT_TRUE(TCarregaXML::IsNumeric("-5"));
    // The range ends at the largest signed 32-bit value: 2147483647 passes and one more fails.
    EXPECT_TRUE(TCarregaXML::IsNumeric("2147483647"));
    EXPECT_FALSE(TCarregaXML::IsNumeric("2147483648"));
    EXPECT_FALSE(TCarregaXML::IsNumeric("12/2013"));
    // Empty text is not numeric.
    EXPECT_FALSE(TCarregaXML::IsNumeric(""));
}

}  // namespace
}  // namespace carga

namespace carga {
namespace {

// UTF-16 as declared, with its byte-order mark: its bytes are read as they
// are (the clean-up's byte patterns are not UTF-16's) and the accents arrive.
TEST_F(CargaFixture, ArquivoUtf16) {
    // The text is built as UTF-8 first, with the UTF-16 declaration, and re-encoded below.
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" +
                             cadastros(
                                 "<InscricaoGenerica><gen:Numero>1</gen:Numero><Nome>AÇÃO &amp; CIA</Nome>"
                                 "</InscricaoGenerica>");
    // The little-endian byte-order mark, FF FE.
    std::string bytes = "\xFF\xFE";
    // p must advance on each call for the loop to end; each code point becomes two bytes, low byte
    // first. Every character here lies below 0x10000, so no surrogate pairs are needed.
    for (size_t p = 0; p < utf8.size();) {
        const char32_t c = plat::win1252::nextCodePoint(utf8, p);
        bytes += char(c & 0xFF);
        bytes += char((c >> 8) & 0xFF);
    }
    ASSERT_EQ(carrega(TTipoArquivoXml::CadastrosContabeis, arquivo(bytes, "MARCO/utf16.xml", false)),
              TResultadoCargaXml::Gravado)
        << ::testing::PrintToString(prompts.texts());
    // The accents survive and &amp; is decoded, so the bytes were read as UTF-16, not cleaned as
    // single-byte text.
    EXPECT_EQ(valor("SELECT NOME FROM ADP_CAD_GENERICA"), "AÇÃO & CIA");
}

}  // namespace
}  // namespace carga
