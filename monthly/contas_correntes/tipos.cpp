// The detail kinds as descriptions for the engine: their tables, texts,
// statements' columns, checks, keys and items. Texts are the kinds' own,
// each written out, never derived from another.

#include "app/configuracao.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "monthly/contas_correntes/tipos_comum.h"

namespace contas_correntes {

namespace {

const char* const kIeCurto[7] = {"SALDO DE BALANÇO",      "LANÇ.INICIAL ORÇAMENTARIO", "LANÇ.ROTINA MENSAL",
                                 "INDEP.EXECUÇÃO (MENSAL)", "INDEP.EXECUÇÃO (13º)",      "LANÇ.ROTINA 13º",
                                 "LANÇ.ROTINA 14º"};

// Kind (1)'s closing check of the row's application-code group.
void fechamentoDisponibilidade(TContextoContasCorrentes& ctx, const TTipoContaCorrente& tipo, const plat::ResultSet& rs,
                               size_t i) {
    // The column is looked up by name on every call, so the row's query must select it under the
    // alias VINGRUPO, as t.grupo below does.
    const plat::Value& v = rs.rows[i][size_t(rs.indexOf("VINGRUPO"))];
    // A NULL group is read as an empty string instead of through asString, so the check below
    // still runs for that row.
    const std::string grupo = v.isNull() ? std::string() : v.asString();
    // The check's answer goes through CONVERTENDO with the kind and the column name, and is kept
    // on the shared context as CODIGO_APLICACAO_VALIDO.
    ctx.CODIGO_APLICACAO_VALIDO = CONVERTENDO(tipo, "VINGRUPO", grupo, [&] {
        return ctx.janela->VERIFICA_CODIGO_APLICACAO(grupo, "ERRO: MÓDULO CONTAS - CÓDIGO DE APLICAÇÃO INVÁLIDO");
    });
    // Only a failure touches ERRO_ENCONTRADO. A later valid row never clears it, so one bad group
    // leaves the run marked as having an error.
    if (!ctx.CODIGO_APLICACAO_VALIDO) ctx.ERRO_ENCONTRADO = true;
}

// Builds kind (1), part 1. Its texts are written out here, and its grouping, checks, conversion
// rules, keys and elements name the same diary aliases.
TTipoContaCorrente disponibilidade() {
    TTipoContaCorrente t;
    t.numero = 1;
    t.parte = 1;
    t.tabela = "ADP_CCR_DISPONIBILIDADE";
    t.item = "DisponibilidadeFinanceira";
    t.rotulo = "(1)DisponibilidadeFinanceira";
    t.tag = "ERRO TAG: (1)DISPONIBILIDADEFINANCEIRA ";
    t.tagS2 = "ERRO TAG: (1)DISPONIBILIDADEFINANCEIRA ";
    t.prefixoCampo = "(1)DISPONIBILIDADEFINANCEIRA - ERRO: ";
    t.prefixoS5 = "DISPONIBILIDADE(1): ";
    t.gravacao = "DISPONIBILIDADE(1): ERRO AO GRAVAR A TABELA DE DISPONIBILIDADE (ADP_CCR_DISPONIBILIDADE)!";
    // Placeholders in braces name the aliases of t.grupo, plus SALDO. For example, {FONGRUPO}
    // takes the value selected as CONDIA_TCE.FONGRUPO.
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTABIL: {BALCO}; FONTE: {FONGRUPO}; VINCULO: {VINGRUPO}.{VINCODIGO}"
                " == SALDO: {SALDO}";
    // The S5 texts use the rules' output columns, such as FONTERECURSOS and CODIGOAPLICACAO, not
    // the raw diary aliases. They add ANTERIOR and SALDOINICIAL for the two balances compared.
    t.mensagemS5Diferenca = "DISPONIBILIDADE(1): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) (UG: {UG}, CONTA: {CONTACONTABIL}, FONTE: {FONTERECURSOS}, VINCULO: "
                            "{CODIGOAPLICACAO})!";
    t.mensagemS5Ausente = "DISPONIBILIDADE(1): AGRUPAMENTO (UG: {UG}, CONTA: {CONTACONTABIL}, FONTE: "
                          "{FONTERECURSOS}, VINCULO: {CODIGOAPLICACAO}) COM SALDO: {SALDOINICIAL} E NÃO "
                          "ENCONTRANDO NO XML ANTERIOR!";
    // Kind (1) is the only kind in this document that takes the seven short labels. The others
    // pass IE_ROTULOS_LONGOS.
    rotulosIe(t, kIeCurto);
    t.juncoes = {JUNCAO_TABEMPRESA};
    // Each pair is an SQL expression and its alias. "{UG}" is a placeholder rather than a column,
    // and the aliases are what later fields and texts refer to.
    t.grupo = {{"CONDIA_TCE.BALCO", "BALCO"},
               {"{UG}", "UG"},
               {"CONDIA_TCE.FONGRUPO", "FONGRUPO"},
               {"CONDIA_TCE.VINGRUPO", "VINGRUPO"},
               {"CONDIA_TCE.VINCODIGO", "VINCODIGO"}};
    // Both orderings list positions 1 to 5, the same count as the five grouping entries above.
    t.orderBy = {1, 2, 3, 4, 5};
    t.orderByS1 = {1, 2, 3, 4, 5};
    t.s1SemJuncoes = true;
    // Each entry is an expression, its alias and the message for an empty value. Only the three
    // code fields are checked here; BALCO and UG are not.
    t.s1 = {{"CONDIA_TCE.VINGRUPO", "VINGRUPO", "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"},
            {"CONDIA_TCE.VINCODIGO", "VINCODIGO",
             "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"},
            {"CONDIA_TCE.FONGRUPO", "FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"}};
    // FONTERECURSOS is produced from the single source column FONGRUPO with Inteiro00. The message
    // is the one used when FONGRUPO is empty.
    TRegraColuna fonte{"FONTERECURSOS", {"FONGRUPO"}, Conversor::Inteiro00,
                       "CAMPO \"FONGRUPO\" DO DIÁRIO NÃO PODE SER VAZIO", false};
    // CODIGOAPLICACAO combines two source columns, VINGRUPO and VINCODIGO. It is the only rule in
    // this kind with the trailing flag set to true.
    TRegraColuna aplicacao{"CODIGOAPLICACAO", {"VINGRUPO", "VINCODIGO"}, Conversor::AplicacaoVerificada,
                           "CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO", true};
    t.regras = {fonte, aplicacao};
    // The opening key lists the same five aliases in the same order as t.grupo.
    t.chaveAbertura = {"BALCO", "UG", "FONGRUPO", "VINGRUPO", "VINCODIGO"};
    // The S5 comparison keys on converted values, so a change to a rule's output name must also be
    // made here, in t.elementos and in the S5 texts.
    t.chaveS5 = {"FONTERECURSOS", "CODIGOAPLICACAO"};
    t.cancelamento = PontoCancelamento::DentroS3;
    // Each element pairs an XML element name with the rule column it is filled from.
    // CodigoAplicacao is given TipoElemento::Texto explicitly, with the extra flag true.
    t.elementos = {{"FonteRecursos", "FONTERECURSOS"}, {"CodigoAplicacao", "CODIGOAPLICACAO", TipoElemento::Texto, true}};
    // Per-row hook. Of the kinds built in this document, only kind (1) sets it.
    t.aposLinha = fechamentoDisponibilidade;
    return t;
}

// Builds kind (2), part 1, keyed on the bank domicile fields of the diary.
TTipoContaCorrente bancario() {
    TTipoContaCorrente t;
    t.numero = 2;
    t.parte = 1;
    t.tabela = "ADP_CCR_BANCARIO";
    t.item = "DomicilioBancario";
    t.rotulo = "(2)DomicilioBancario";
    t.tag = "ERRO TAG: (2)DOMICILIOBANCARIO ";
    t.tagS2 = "ERRO TAG: (2)DOMICILIOBANCARIO ";
    t.prefixoCampo = "(2)DOMICILIOBANCARIO - ERRO: ";
    t.prefixoS5 = "DOMICILIOBANCARIO(2): ";
    t.gravacao = "DOMICILIOBANCARIO(2): ERRO AO GRAVAR A TABELA DE DOMICILIO BANCÁRIO (ADP_CCR_BANCARIO)!";
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; BANCO: {BANCO}; AGENCIA: {AGENCIA}; DIG. "
                "AGENCIA: {DVAGENCIA}; CONTA: {CONTA_XML}; DIG. CONTA: {DVCONTA_XML} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "DOMICILIOBANCARIO(2): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O DOMICILIO BANCÁRIO >= BANCO: {CODIGOBANCO}, AGENCIA: "
                            "{CODIGOAGENCIA}, CONTA CORRENTE: {CONTACORRENTE}, CONTA CONTABIL: {CONTACONTABIL}, "
                            "ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "DOMICILIOBANCARIO(2): DOMICILIO BANCÁRIO >= BANCO: {CODIGOBANCO}, AGENCIA: "
                          "{CODIGOAGENCIA}, CONTA CORRENTE: {CONTACORRENTE}, CONTA CONTABIL: {CONTACONTABIL}, "
                          "ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML "
                          "ANTERIOR!";
    rotulosIe(t, IE_ROTULOS_LONGOS);
    t.juncoes = {JUNCAO_TABEMPRESA};
    // Here UG comes first and BALCO last. The opening key below starts with BALCO instead, so the
    // two lists do not share an order.
    t.grupo = {{"{UG}", "UG"},
               {"CONDIA_TCE.BANCO", "BANCO"},
               {"CONDIA_TCE.AGENCIA", "AGENCIA"},
               {"CONDIA_TCE.DVAGENCIA", "DVAGENCIA"},
               {"CONDIA_TCE.CONTA_XML", "CONTA_XML"},
               {"CONDIA_TCE.DVCONTA_XML", "DVCONTA_XML"},
               {"CONDIA_TCE.BALCO", "BALCO"}};
    // This kind sets no orderBy, and fornecedor below does the same.
    t.semOrderBy = true;
    t.s1SemJuncoes = true;
    t.s1 = {{"CONDIA_TCE.BANCO", "BANCO", "**Campo Código do Banco (BANCO) não pode ser vazio"},
            {"CONDIA_TCE.AGENCIA", "AGENCIA", "**Campo Código da Agência (AGENCIA) não pode ser vazio"},
            {"CONDIA_TCE.CONTA_XML", "CONTA_XML", "**Campo Conta Corrente (CONTA_XML) não pode ser vazio"}};
    t.regras = {
        {"CODIGOBANCO", {"BANCO"}, Conversor::Banco, "MÓDULO CONTAS - CONTA CORRENTE - {CONTA_XML} BANCO INVÁLIDO->{BANCO}",
         false},
        {"CODIGOAGENCIA", {"AGENCIA"}, Conversor::TextoNaoVazio, "CAMPO \"AGENCIA\" DO DIÁRIO NÃO PODE SER VAZIO", false},
        {"DVAGENCIA", {"DVAGENCIA"}, Conversor::TextoNaoVazio, "", false},
        {"CONTACORRENTE", {"CONTA_XML"}, Conversor::TextoNaoVazio, "CAMPO \"CONTA_XML\" DO DIÁRIO NÃO PODE SER VAZIO",
         false},
        {"DVCONTACORRENTE", {"DVCONTA_XML"}, Conversor::TextoNaoVazio, "", false}};
    t.chaveAbertura = {"BALCO", "UG", "BANCO", "AGENCIA", "DVAGENCIA", "CONTA_XML", "DVCONTA_XML"};
    // Five converted columns form the S5 key. Bank, agency and account each keep their check digit
    // as a separate key part.
    t.chaveS5 = {"CODIGOBANCO", "CODIGOAGENCIA", "DVAGENCIA", "CONTACORRENTE", "DVCONTACORRENTE"};
    t.cancelamento = PontoCancelamento::DentroS3;
    // The two check-digit elements are marked as text with the extra flag true. The other three
    // use the element defaults.
    t.elementos = {{"Banco", "CODIGOBANCO"},
                   {"Agencia", "CODIGOAGENCIA"},
                   {"DVAgencia", "DVAGENCIA", TipoElemento::Texto, true},
                   {"ContaCorrente", "CONTACORRENTE"},
                   {"DVContaCorrente", "DVCONTACORRENTE", TipoElemento::Texto, true}};
    return t;
}

// Builds kind (3), part 1, grouped by supplier document and document type.
TTipoContaCorrente fornecedor() {
    TTipoContaCorrente t;
    t.numero = 3;
    t.parte = 1;
    t.tabela = "ADP_CCR_FORNECEDOR";
    t.item = "CredorFornecedor";
    t.rotulo = "(3)Credor/Fornecedor";
    t.tag = "ERRO TAG: (3)CREDORFORNECEDOR ";
    t.tagS2 = "ERRO TAG: (3)CREDORFORNECEDOR ";
    t.prefixoCampo = "(3)CREDORFORNECEDOR - ERRO: ";
    t.prefixoS5 = "CREDOR/FORNECEDOR(3): ";
    t.gravacao = "CREDOR/FORNECEDOR(3): ERRO AO GRAVAR A TABELA DE CREDOR/FORNECEDOR (ADP_CCR_FORNECEDOR)!";
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; DOCUMENTO: {FORN_IDENT}; TIPO DOCUMENTO: "
                "{FORN_TIPO} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "CREDOR/FORNECEDOR(3): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O CREDOR/FORNECEDOR >= NUMERO: {NUMERO}, TIPO: {TIPO}, CONTA "
                            "CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "CREDOR/FORNECEDOR(3): CREDOR/FORNECEDOR >= NUMERO: {NUMERO}, TIPO: {TIPO}, CONTA "
                          "CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E "
                          "NÃO ENCONTRANDO NO XML ANTERIOR!";
    rotulosIe(t, IE_ROTULOS_LONGOS);
    t.juncoes = {JUNCAO_TABEMPRESA};
    t.grupo = {{"{UG}", "UG"},
               {"CONDIA_TCE.BALCO", "BALCO"},
               {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT"},
               {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO"}};
    t.semOrderBy = true;
    t.s1SemJuncoes = true;
    t.s1 = {{"CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "**Campo Tipo do Fornecedor (FORN_TIPO) não pode ser vazio"},
            {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "**Campo Documento do Fornecedor (FORN_IDENT) não pode ser vazio"}};
    // TIPO uses Inteiro00, like FONTERECURSOS in kind (1), while the document number stays text
    // and must not be empty.
    t.regras = {{"TIPO", {"FORN_TIPO"}, Conversor::Inteiro00, "CAMPO \"FORN_TIPO\" DO DIÁRIO NÃO PODE SER VAZIO", false},
                {"NUMERO", {"FORN_IDENT"}, Conversor::TextoNaoVazio, "CAMPO \"FORN_IDENT\" DO DIÁRIO NÃO PODE SER VAZIO",
                 false}};
    // In the opening key, FORN_TIPO comes before FORN_IDENT, the reverse of their order in
    // t.grupo.
    t.chaveAbertura = {"BALCO", "UG", "FORN_TIPO", "FORN_IDENT"};
    t.chaveS5 = {"TIPO", "NUMERO"};
    t.cancelamento = PontoCancelamento::DentroS3;
    // One Credor element carries both keys: NUMERO as its value and TIPO as the extra column named
    // last.
    t.elementos = {{"Credor", "NUMERO", TipoElemento::Credor, false, "TIPO"}};
    return t;
}

// Kinds (10) and (11): the same generator with their own texts, each
// written out whole; the family gives them its columns and checks.
void eventoEmpenho(TTipoContaCorrente& t, const std::string& colunaData, const std::string& elementoData) {
    // Sets only the family's structure and leaves the texts the caller wrote untouched. This is
    // why the kinds can set their texts before calling it.
    rotulosIe(t, IE_ROTULOS_LONGOS);
    // The grouping and s1 read columns of TABEMPRESA, TABORGAO and TABUNIDADE as well as
    // CONDIA_TCE. Unlike kinds (1) to (3), s1SemJuncoes is not set here.
    t.juncoes = {JUNCOES_LOCAL[0], JUNCOES_LOCAL[1], JUNCOES_LOCAL[2]};
    t.grupo = {{"{UG}", "UG"},
               {"CONDIA_TCE.NDOC", "NDOC"},
               {"CONDIA_TCE.ANO_DOC", "ANO_DOC"},
               {"CONDIA_TCE.DATA_XML", "DATA_XML"},
               {"TABEMPRESA.CODREZERE", "ORGAO"},
               {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO"},
               {"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE)", "UE"},
               {"CONDIA_TCE.BALCO", "BALCO"}};
    // Position 2 of this grupo is NDOC.
    t.orderBy = {2};
    t.s1 = {{"TABEMPRESA.CODREZERE", "ORGAO", "**Campo Orgão (UG) não pode ser vazio"},
            {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO",
             "**Campo Unidade Orçamentária (UO) não pode ser vazio"},
            {"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE)", "UE", "**Campo Unidade Executora (UE) não pode ser vazio"},
            {"CONDIA_TCE.DATA_XML", "DATA_XML", "**Campo Data de Emissão (DATA_XML) não pode ser vazio"},
            {"CONDIA_TCE.NDOC", "NDOC", "**Campo Número do Empenho (NDOC) não pode ser vazio"},
            {"CONDIA_TCE.ANO_DOC", "ANO_DOC", "**Campo Ano do Empenho (ANO_DOC) não pode ser vazio"}};
    // These rules leave the trailing flag to its default. The date column's name comes from the
    // caller, so each kind writes its own date output.
    t.regras = {
        {"ORGAO", {"ORGAO"}, Conversor::Inteiro,
         "CAMPO \"COD. REZERE\" DA ENTIDADE {UG} NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"},
        {"UO", {"UO"}, Conversor::Inteiro,
         "CAMPO \"COD. REZERE\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"},
        {"UE", {"UE"}, Conversor::Inteiro,
         "CAMPO \"COD. REZERE\" DA UNIDADE EXECUTORA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"},
        {"NUMEROEMPENHO", {"NDOC"}, Conversor::TextoNaoVazio, "CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"ANOEMPENHO", {"ANO_DOC"}, Conversor::TextoNaoVazio,
         "CAMPO \"ANO_DOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {colunaData, {"DATA_XML"}, Conversor::Data, "CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"}};
    t.chaveAbertura = {"UG", "ORGAO", "UO", "UE", "NDOC", "ANO_DOC", "DATA_XML", "BALCO"};
    t.pulaChaveRepetida = true;
    // colunaData appears in the regras, in this key and in the elements. The caller's S5 texts
    // must use the same placeholder, for example {DATAEMISSAOREFORCO} for kind (10).
    t.chaveS5 = {"ORGAO", "UO", "UE", "NUMEROEMPENHO", "ANOEMPENHO", colunaData};
    t.limpaErroAposS2 = true;
    // Kinds (1), (2) and (3) use DentroS3 instead.
    t.cancelamento = PontoCancelamento::EntreS2eS3;
    t.elementoEntidade = false;
    // The element names here are paths, so Orgao, UO and UE sit under EntidadeOrcamentaria, and
    // Numero and Ano sit under NumeroEmpenho.
    t.elementos = {{"EntidadeOrcamentaria/gen:Orgao", "ORGAO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UO", "UO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UE", "UE", TipoElemento::Inteiro},
                   {"NumeroEmpenho/gen:Numero", "NUMEROEMPENHO"},
                   {"NumeroEmpenho/gen:Ano", "ANOEMPENHO"},
                   {elementoData, colunaData}};
}

// Kind (10), part 2. Unlike kinds (1) to (3), it sets no tagS2.
TTipoContaCorrente reforcoEmpenho() {
    TTipoContaCorrente t;
    t.numero = 10;
    t.parte = 2;
    t.tabela = "ADP_CCR_REFORCOEMPENHO";
    t.item = "ReforcoEmpenho";
    t.rotulo = "(10)ReforçoEmpenho";
    t.tag = "ERRO TAG: (10)REFORCOEMPENHO";
    t.prefixoCampo = "(10)REFORÇOEMPENHO - ERRO: ";
    t.prefixoS5 = "REFORCOEMPENHO(10): ";
    t.gravacao = "REFORÇOEMPENHO(10): ERRO AO GRAVAR A TABELA DE REFORÇO DE EMPENHO (ADP_CCR_REFORCOEMPENHO)!";
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; EMPENHO: {NDOC}; ANO: {ANO_DOC}; ORGÃO.: {ORGAO}; "
                "UO: {UO}; UE: {UE}; DATA: {DATA_XML} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "REFORCOEMPENHO(10): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O REFORÇO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, EMPENHO: "
                            "{NUMEROEMPENHO}, ANO EMPENHO: {ANOEMPENHO}, DATA: {DATAEMISSAOREFORCO}, CONTA CONTABIL: "
                            "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "REFORCOEMPENHO(10): REFORÇO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, EMPENHO: "
                          "{NUMEROEMPENHO}, ANO EMPENHO: {ANOEMPENHO}, DATA: {DATAEMISSAOREFORCO}, CONTA CONTABIL: "
                          "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO "
                          "ENCONTRANDO NO XML ANTERIOR!";
    // The date column passed here matches {DATAEMISSAOREFORCO} in the two S5 texts above.
    eventoEmpenho(t, "DATAEMISSAOREFORCO", "DataEmissaoReforco");
    return t;
}

TTipoContaCorrente anulacaoEmpenho() {
    TTipoContaCorrente t;
    t.numero = 11;
    t.parte = 2;
    t.tabela = "ADP_CCR_ANULACAOEMPENHO";
    t.item = "AnulacaoEmpenho";
    t.rotulo = "(11)AnulaçãoEmpenho";
    t.tag = "ERRO TAG: (11)ANULACAOEMPENHO";
    t.prefixoCampo = "(11)ANULAÇÃOEMPENHO - ERRO: ";
    t.prefixoS5 = "ANULACAOEMPENHO(11): ";
    t.gravacao = "ANULACAOEMPENHO(11): ERRO AO GRAVAR A TABELA DE ANULAÇÃO DE EMPENHO (ADP_CCR_ANULACAOEMPENHO)!";
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; EMPENHO: {NDOC}; ANO: {ANO_DOC}; ORGÃO.: {ORGAO}; "
                "UO: {UO}; UE: {UE}; DATA: {DATA_XML} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "ANULACAOEMPENHO(11): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O REFORÇO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, EMPENHO: "
                            "{NUMEROEMPENHO}, ANO EMPENHO: {ANOEMPENHO}, DATA: {DATAEMISSAOANULACAO}, CONTA CONTABIL: "
                            "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "ANULACAOEMPENHO(11): REFORÇO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, EMPENHO: "
                          "{NUMEROEMPENHO}, ANO EMPENHO: {ANOEMPENHO}, DATA: {DATAEMISSAOANULACAO}, CONTA CONTABIL: "
                          "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO "
                          "ENCONTRANDO NO XML ANTERIOR!";
    // The date column passed here matches {DATAEMISSAOANULACAO} in this kind's S5 texts.
    eventoEmpenho(t, "DATAEMISSAOANULACAO", "DataEmissaoAnulacao");
    return t;
}

// The five kinds built here are pushed first, then every kind from the three group functions, in
// that order. TIPO returns the first match, so among equal numbers or generator names the earlier
// entry wins.
std::vector<TTipoContaCorrente> monta() {
    std::vector<TTipoContaCorrente> v;
    v.push_back(gerador("GERA_CC_DISPONIBILIDADE_FINANCEIRA", disponibilidade()));
    v.push_back(gerador("GERA_CC_DOMICILIO_BANCARIO", bancario()));
    v.push_back(gerador("GERA_CC_CREDOR_FORNECEDOR", fornecedor()));
    v.push_back(gerador("GERA_CC_REFORCO_EMPENHO", reforcoEmpenho()));
    v.push_back(gerador("GERA_CC_ANULACAO_EMPENHO", anulacaoEmpenho()));
    // Each group function is called once. Its returned vector lives through the inner loop, so its
    // kinds can be moved out rather than copied.
    for (auto* grupo : {TIPOS_PARTES_1_A_4, TIPOS_PARTE_5, TIPOS_PARTES_6_E_7})
        for (TTipoContaCorrente& t : grupo()) v.push_back(std::move(t));
    return v;
}

}  // namespace

const std::vector<TTipoContaCorrente>& TIPOS() {
    // The list is built once, on the first call, and C++11 initializes a function-local static
    // only once even with concurrent callers. Pointers that TIPO returns stay valid for the rest
    // of the program.
    static const std::vector<TTipoContaCorrente> tipos = monta();
    return tipos;
}

const TTipoContaCorrente* TIPO(int numero) {
    // This is a linear scan over every kind. If no kind has the number, it falls through to
    // nullptr, so callers must check the result.
    for (const TTipoContaCorrente& t : TIPOS())
        if (t.numero == numero) return &t;
    return nullptr;
}

const TTipoContaCorrente* TIPO(const std::string& gerador) {
    // The name must equal t.gerador exactly, with no case folding. If nothing matches, it returns
    // nullptr, as the numeric lookup does.
    for (const TTipoContaCorrente& t : TIPOS())
        if (t.gerador == gerador) return &t;
    return nullptr;
}

}  // namespace contas_correntes
