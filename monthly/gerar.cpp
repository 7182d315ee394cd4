// The generation driver of the monthly package: the checks of a run, the
// documents in their order, the end of the run and the register of what was
// generated (DESCRITOR).

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "app/codigos_rezere.h"
#include "app/configuracao.h"
#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/rezere_ini.h"
#include "app/rotinas.h"
#include "app/trata_erro.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/silentabort.h"
#include "platform/text.h"
#include "platform/quietly.h"

// Runs one monthly generation of up to four documents: the registers, the accounting accounts, the
// current-account detail and the bank reconciliation. Each is picked by Documentos[k], and
// DOCUMENTOS, kTipos and gerados_ share that index k. btngerarClick first calls verificacoes,
// which refuses with a message before anything is touched. After that, a guard object restores the
// screen and rolls back TRANSACAO on every way out. Each stage deletes the month's DESCRITOR rows
// of its kind, runs its generator and records in gerados_ whether it wrote. A stage is skipped
// once Memo1 holds any error line, and only a run whose Memo1 stays empty registers its kinds in
// DESCRITOR through gravaDescritor. The current-account generator and the windows are supplied
// through registration seams held in function-local statics.
const char* const TGeracaoMensal::DOCUMENTOS[4] = {"CADASTROS-CONTABEIS", "CONTA-CONTABIL",
                                                   "CONTA-CORRENTE (Detalhamento das Contas Contabeis)",
                                                   "CONCILIAÇÃO BANCÁRIA"};
const char* const TGeracaoMensal::MSG_SEM_MES = "Informe o mês de referência!";
const char* const TGeracaoMensal::MSG_SEM_ENTIDADE = "Selecione a Entidade para Gerar o Movimento Isolado!!!";
const char* const TGeracaoMensal::MSG_SEM_TIPO = "Informe o tipo de pacote a ser gerado!";
const char* const TGeracaoMensal::MSG_SUCESSO = "Arquivos gerados com sucesso!";
// Chosen over MSG_NENHUM_ARQUIVO when the run left error lines but still wrote at least one file,
// the re-send file included.
const char* const TGeracaoMensal::MSG_COM_ERROS =
    "Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!";
const char* const TGeracaoMensal::MSG_NENHUM_ARQUIVO =
    "Nenhum arquivo foi gerado, verifique os erros encontrados na aba \"Log Erros\"!";
const char* const TGeracaoMensal::MSG_CANCELADA = "Operação cancelada pelo usuário!";
const char* const TGeracaoMensal::MSG_ERRO_DESCRITOR = "Erro ao Gravar a Tabela Descritor!";
// Shown by ETAPA_CONTA_CORRENTE when the entity has no month "14" row in DESCRITOR for the year
// before and CONSIDERA_ANOANT is not "N".
const char* const TGeracaoMensal::MSG_ANO_ANTERIOR =
    "Existem XMLs (Conta-Corrente) da Entidade referente ao exercício anterior que não foram carregados!";
const char* const TGeracaoMensal::MSG_COLETOR =
    "Verifique se o coletor rezere esteja sendo executado! Feche-o e tente novamente!";

namespace {

// The register tables whose rows can be marked for re-sending.
const char* const kTabelasReenvio[8] = {"DESFOR",   "DESCON",  "VINCODIGO",           "CONTRATOS",
                                        "CADCONV",  "CONTRATOSADITAMENTO", "CADCONVADITAMENTO", "DESPES"};

// TIPO values kept in DESCRITOR; kTipos[k] belongs to Documentos[k] and gerados_[k], so the order
// must match DOCUMENTOS.
const char* const kTipos[4] = {"CADASTRO", "CONTABIL", "CORRENTE", "CONCILIA"};

// An entity number or REZERE code as bound; null (matching nothing) for a
// text that is no number.
plat::Value numeroOuNulo(const std::string& texto) {
    // Only plain digits are accepted, with no sign or spaces inside, and at most 18 of them, so
    // std::stoll cannot overflow. For example " 0042 " gives 42, while "" or "4a" gives null.
    const std::string t = plat::apara(texto);
    if (t.empty() || t.size() > 18 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return plat::Value();
    return plat::Value(static_cast<long long>(std::stoll(t)));
}

// A version as the opening log keeps it: digits and dots only; none for
// anything else, which reads as too old.
std::optional<long long> versaoSemPontos(const plat::Value& v) {
    if (v.isNull()) return std::nullopt;
    std::string digitos;
    for (char c : plat::apara(v.asString())) {
        if (c == '.') continue;
        if (c < '0' || c > '9') return std::nullopt;
        digitos += c;
    }
    if (digitos.empty() || digitos.size() > 18) return std::nullopt;
    return std::stoll(digitos);
}

std::map<std::string, TFabricaJanela>& janelas() {
    // A function-local static, so the registry exists on first use whatever the order of static
    // initialisation; it is keyed by window name.
    static std::map<std::string, TFabricaJanela> j;
    return j;
}

std::function<bool(TGeracaoMensal&)>& geradorContasCorrentes() {
    // Empty until REGISTRA_CONTAS_CORRENTES sets it; contasCorrentes tests it before calling.
    static std::function<bool(TGeracaoMensal&)> g;
    return g;
}

}  // namespace

// ---- seams --------------------------------------------------------------------------

void TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(std::function<bool(TGeracaoMensal&)> gerador) {
    // Replaces any earlier generator; passing an empty function makes contasCorrentes fall back to
    // GERACAO_INDISPONIVEL again.
    geradorContasCorrentes() = std::move(gerador);
}

bool TGeracaoMensal::contasCorrentes() {
    if (const auto& g = geradorContasCorrentes()) return g(*this);
    // Without a generator the document is logged as unavailable and reported as not generated. The
    // Memo1 line this adds then blocks the DESCRITOR register for the whole run.
    return GERACAO_INDISPONIVEL(2);
}

void TGeracaoMensal::REGISTRA_JANELA(const std::string& nome, TFabricaJanela fabrica) {
    // An empty factory unregisters the name instead of storing a factory that could not be called.
    if (fabrica)
        janelas()[nome] = std::move(fabrica);
    else
        janelas().erase(nome);
}

void TGeracaoMensal::ABRE_JANELA(const std::string& nome, const TParametrosJanela& valores) {
    auto it = janelas().find(nome);
    if (it == janelas().end()) return;
    // An unknown name or a factory that returns no window shows nothing. The window is modal and
    // is destroyed when j leaves scope after ShowModal returns.
    if (std::unique_ptr<TJanelaModal> j = it->second(*this, valores)) j->ShowModal();
}

// documento indexes DOCUMENTOS, so it must be 0 to 3. It always returns false, so a caller can
// store the result straight into gerados_.
bool TGeracaoMensal::GERACAO_INDISPONIVEL(int documento) {
    lblarqatu = DOCUMENTOS[documento];
    Progresso(0, 0);
    Insere("Geração não disponível");
    ESTADO_LINHA(i, ESTADO_PROBLEMAS);
    Memo1.Add(std::string("XML ") + DOCUMENTOS[documento] + " não foi gerado: geração não disponível.");
    return false;
}

// ---- the driver -------------------------------------------------------------------------

bool TGeracaoMensal::cancelado() { return progresso_->cancelRequested(); }

// A value that is not a number binds as null, so the statements using it match no row instead of
// failing.
plat::Value TGeracaoMensal::empresaSelecionada() const { return numeroOuNulo(EMPRESA_SELECIONADA); }
plat::Value TGeracaoMensal::codigoRezere() const { return numeroOuNulo(CODREZERE); }

void TGeracaoMensal::btngerarClick() {
    // Per-run results are reset before the checks so that a refused run cannot carry an earlier
    // run's state into its messages.
    gerados_ = {};
    arquivosGravados_ = 0;
    bool reenvioGravado = false;
    // A refused run returns before the guard exists, so the clock and the Gerar button are left as
    // they were.
    if (!verificacoes()) return;

    // From here on every way out ends the run the same way.
    struct FimDaExecucao {
        TGeracaoMensal& g;
        ~FimDaExecucao() {
            TRANSACAO.rollbackQuietly();
            TRANSACAO = plat::Transaction();
            g.tela_->relogio(false);
            g.tela_->mostraGerar(true);
            g.progresso_->clearCancel();
            // What the run read (the year's journal, the registers) is not kept.
            plat::quietly([&] { g.dm_.liberaMemoriaDaExecucao(); });
        }
    } fim{*this};
    tela_->relogio(true);
    tela_->mostraGerar(false);

    plat::Database& db = dm_.Conexao.database();
    // Registers: the normal file ("N") is always written. The re-send file ("S") is offered only
    // when one of kTabelasReenvio has a row marked with this month, and the question defaults to
    // No.
    if (!cancelado() && Documentos[0]) {
        apagaDescritor("CADASTRO", GERA_CODIGO_REZERE);
        gerados_[0] = cadastros("N");
        bool marcados = false;
        for (const char* t : kTabelasReenvio) {
            if (!db.select(std::string("SELECT FIRST 1 * FROM ") + t + " WHERE REENVIO = ?", {Mes}).empty()) {
                marcados = true;
                break;
            }
        }
        if (marcados &&
            prompts().ask(CAPTION_ATENCAO,
                          "Deseja Gerar o Arquivo de Reenvio dos Cadastros Contábeis referente ao Mês de " +
                              MES_TEXTO() + "?",
                          plat::Icon::Warning, plat::Buttons::YesNo, plat::Answer::No) == plat::Answer::Yes)
            reenvioGravado = cadastros("S");
    }

    // Reopened so the stages below read the client row as it is now.
    dm_.QrCliente.close();
    dm_.QrCliente.open();
    const int ano = STR_TO_INT(mexer_.substr(0, 4));
    // D_ is the reference date: the month end from ULTIMO_DIA_MES for months 1 to 12, and 31
    // December of the MEXER year for 13 and 14.
    D_ = Mes <= 12 ? plat::Date{ano, Mes, ULTIMO_DIA_MES(Mes, ano)} : plat::Date{ano, 12, 31};

    auto contabil = [&] {
        if (!cancelado() && Documentos[1]) ETAPA_CONTA_CONTABIL();
    };
    auto corrente = [&] {
        if (!cancelado() && Documentos[2]) ETAPA_CONTA_CORRENTE();
    };
    // In month 14 the current-account stage runs first. Since each stage stops once Memo1 holds a
    // line, an error in the first stage also keeps the second from running.
    if (Mes == 14) {
        corrente();
        contabil();
    } else {
        contabil();
        corrente();
    }
    // A confirmed cancel skips the reconciliation too.
    if (Documentos[3] && !cancelado()) {
        // Recomputed so the reconciliation gets the month end whatever the earlier stages left in
        // D_.
        D_ = Mes <= 12 ? plat::Date{ano, Mes, ULTIMO_DIA_MES(Mes, ano)} : plat::Date{ano, 12, 31};
        ETAPA_CONCILIACAO();
    }
    // Acts only in month 13; any line it adds to Memo1 keeps the run from writing DESCRITOR.
    if (Documentos[1] || Documentos[2]) VERIFICA_ENCERRAMENTO_13();

    // A cancelled run writes nothing to DESCRITOR and does not lock the journal.
    if (cancelado()) {
        aviso(MSG_CANCELADA);
        return;
    }
    if (!Memo1.empty()) {
        // A run that wrote nothing must not read as one that did: files of
        // the same names from an earlier run may lie in the folder.
        const bool escreveu = reenvioGravado || arquivosGravados_ > 0 ||
                              std::find(gerados_.begin(), gerados_.end(), true) != gerados_.end();
        aviso(escreveu ? MSG_COM_ERROS : MSG_NENHUM_ARQUIVO);
        tela_->mostraLogErros();
        return;
    }
    // DESCRITOR is written only for a run with no error lines; a failure here also skips
    // TRAVA_DIARIO.
    if (!gravaDescritor()) {
        prompts().message("Erro", MSG_ERRO_DESCRITOR, plat::Icon::Error, plat::Buttons::Ok);
        return;
    }
    aviso(MSG_SUCESSO);
    // The journal is locked only after a clean run that included the accounting or current-account
    // document.
    if (Documentos[1] || Documentos[2]) TRAVA_DIARIO();
}

// Steps 1 to 17: every refusal shows its message and nothing of the run is done.
bool TGeracaoMensal::verificacoes() {
    plat::Database& db = dm_.Conexao.database();
    dm_.QrCliente.close();
    dm_.QrCliente.open();
    // The month reaches file names and statements: refused before anything.
    if (Mes < 1 || Mes > 14) {
        aviso(MSG_SEM_MES);
        return false;
    }
    if (plat::apara(EMPRESA_SELECIONADA).empty()) {
        aviso(MSG_SEM_ENTIDADE);
        return false;
    }
    // The first four characters of mexer_ are taken as the year throughout the run.
    mexer_ = plat::apara(dm_.QrCliente.fieldByName("MEXER").asString());

    CAMPO_ENTIDADE_REZERE = " CONDIA_TCE.UG ";
    // With "G", entities are grouped by their REZERE code. If there is no row or the code is null,
    // CODREZERE is empty, so codigoRezere() is null and the grouped statements match nothing.
    GERA_CODIGO_REZERE = plat::apara(dm_.QrCliente.fieldByName("ADP_TIPOBALANC").asString()) == "G";
    if (GERA_CODIGO_REZERE) {
        CAMPO_ENTIDADE_REZERE = " TABEMPRESA.CODREZERE ";
        const plat::ResultSet r =
            db.select("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = ? ", {empresaSelecionada()});
        CODREZERE = r.empty() || r.at(0, "CODREZERE").isNull() ? std::string() : r.at(0, "CODREZERE").asString();
    }

    // Closings dated on another day than 31 December go before any check.
    const plat::Date fimAno{STR_TO_INT(mexer_.substr(0, 4)), 12, 31};
    // The deletion is committed through its own transaction, so it stays even when a later check
    // refuses the run.
    SEM_TRAVA_DIARIO([&](plat::Transaction& tx) {
        if (GERA_CODIGO_REZERE)
            db.execute("DELETE FROM CONDIA_TCE WHERE IE IN (33,34) AND DATAE <> ? AND EXISTS "
                       "(SELECT TABEMPRESA.EMPRESA FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = CONDIA_TCE.UG AND "
                       "TABEMPRESA.CODREZERE = ?) ",
                       {fimAno, codigoRezere()}, &tx);
        else
            db.execute("DELETE FROM CONDIA_TCE WHERE IE IN (33,34) AND DATAE <> ? AND UG = ? ",
                       {fimAno, empresaSelecionada()}, &tx);
    });

    try {
        // Any error reading the flag, a missing column for instance, counts as "not used".
        USA_CARREGA_XML = plat::apara(db.scalar("SELECT CARREGA_XML FROM CADCLI").asString()) == "S";
    } catch (const std::exception&) {
        USA_CARREGA_XML = false;
    }

    // Weights of each chosen document's steps; for example registers plus reconciliation gives 9 +
    // 1 = 10.
    Progtotal((Documentos[0] ? 9 : 0) + (Documentos[1] ? 2 : 0) + (Documentos[2] ? 34 : 0) +
                  (Documentos[3] ? 1 : 0),
              0);
    tela_->mostraLogArquivos();

    try {
        Ano = plat::apara(db.scalar("SELECT MEXER FROM CADCLI").asString()).substr(0, 4);
    } catch (const plat::ProgramTerminated&) {
        throw;
    } catch (const std::exception& e) {
        if (i >= 0) ESTADO_LINHA(i, ESTADO_DADOS_INCORRETOS);
        const std::string texto = TEXTO_DO_ERRO(e);
        Memo1.Add("ERRO: " + texto);
        aviso(texto);
        return false;
    }

    // Returns the message to show, or null when every entity has its code.
    if (const char* mensagem = CODIGO_REZERE_AUSENTE(
            dm_, "Existem empresas sem especificação do codigo rezere fornecido pelo TCE. Entre na opção "
                 "\"Configurações Iniciais\" e informe o codigo Rezere de cada uma das entidades existentes!")) {
        aviso(mensagem);
        return false;
    }

    // Both values come from the configuration kept under CGC_MUNICIPIO; the folder key is "DIR"
    // followed by the four year characters.
    DIRETORIO_XML = CAMINHO(CGC_MUNICIPIO, "DIR" + Ano);
    CODIGO_MUNICIPIO = TRezereIni::CODIGO_SIAFI(CAMINHO(CGC_MUNICIPIO, "SIAFI_CODIGO"));
    if (plat::apara(CODIGO_MUNICIPIO).empty()) {
        aviso("O código SIAFI não foi definido! Entre nas configurações iniciais e informe o código SIAFI do "
              "município!");
        return false;
    }

    TDM::abre(dm_.QrCliente);
    USA_ANULAREPNUM = plat::apara(dm_.QrCliente.fieldByName("ANULAREPNUM").asString()) == "S";
    if (plat::apara(dm_.QrCliente.fieldByName("EMPRESA").asString()).empty()) {
        aviso("A entidade contábil não foi definida! Entre no módulo Orçamento ou Contas no menu \"Parametros\" "
              "\"Informações da Entidade\" e especifique a Entidade Contábil referente a este controle contábil!");
        return false;
    }

    ENTIDADE_DESCRITOR = std::to_string(RETORNA_ENTIDADE(plat::apara(EMPRESA_SELECIONADA)));

    if (DIRETORIO_XML.empty()) {
        aviso("O diretório  onde serão salvos os arquivos XML não foi especificado! Entre na opção "
              "\"Configurações Iniciais\" e  especifique!");
        return false;
    }
    // A missing folder is created only if the user answers Yes and VERIFICA_DIRETORIO then
    // succeeds; otherwise the run is refused.
    if (!dm_.diretorio(DIRETORIO_XML, false)) {
        const plat::Answer a = prompts().ask(
            CAPTION_ATENCAO, "O diretório " + DIRETORIO_XML + " onde serão salvos os arquivos XML não existe! Deseja criar?",
            plat::Icon::Warning, plat::Buttons::YesNo, plat::Answer::No);
        if (a != plat::Answer::Yes || !VERIFICA_DIRETORIO(DIRETORIO_XML, true)) {
            aviso("Operação cancelada, devido o diretório onde serão salvos os arquivos xml, não existir!");
            return false;
        }
    }

    // The logs are cleared only after the folder is known to exist.
    LIMPA_LOGS();

    // 0 and 1 are the only package types; 1 makes the stages check the other entities through
    // faltamEntidades.
    if (TipoPacote < 0 || TipoPacote > 1) {
        aviso(MSG_SEM_TIPO);
        tela_->abreTipoPacote();
        return false;
    }

    const int ano = STR_TO_INT(mexer_.substr(0, 4));
    // December needs the closing entries dated 31 December, the only ones the deletion above
    // keeps.
    if (Mes == 12 && db.select("SELECT FIRST 1 * FROM CONDIA_TCE WHERE IE IN (33,34) AND DATAE = ?",
                               {plat::Date{ano, 12, 31}})
                         .empty()) {
        aviso("Efetue a Finalização do Diário antes de efetuar o envio do mês de dezembro!");
        return false;
    }

    FILTRO_DETALHAMENTO.clear();
    VERIFICA_DETALHAMENTO = Mes > 12;

    if (Mes == 1 && (Documentos[1] || Documentos[2])) {
        const char* const logs[] = {
            "SELECT FIRST 1 * FROM PCASP_LOG WHERE REF = '00' AND TIPO_LANC LIKE '%INICIAL%' ORDER BY SEQ DESC ",
            "SELECT FIRST 1 * FROM PCASP_LOG WHERE REF = '00' AND TIPO_LANC LIKE 'ORCAMENTO' ORDER BY SEQ DESC"};
        auto simples = [&](const std::string& t) {
            prompts().message(TITULO_APLICACAO, t, plat::Icon::None, plat::Buttons::Ok);
        };
        for (const char* consulta : logs) {
            const plat::ResultSet r = db.select(consulta);
            if (r.empty()) {
                simples("Devido a mudanças de Estrutura e Acertos de Eventos Contábeis efetue a atualização do "
                        "\"Diário PCASP\" e dos \"Eventos Contábeis\" e efetue novamente o lançamento de abertura "
                        "do Rezere!!!");
                return false;
            }
            const plat::Value evento = r.at(0, "VRS_EVENTO");
            if (evento.isNull() || evento.asInt() < 55) {
                simples("A Abertura do Rezere foi efetuada com uma Versão dos Eventos Contábeis inferior ao "
                        "recomendado!!!\rEfetue a atualização dos Eventos Contábeis para a Vrs. 8.21.16.55 ou "
                        "superior e efetue a abertura novamente!!!");
                return false;
            }
            const std::optional<long long> exe = versaoSemPontos(r.at(0, "VRS_EXE"));
            if (!exe || *exe < 8211647) {
                simples("A Abertura do Rezere foi efetuada com uma Versão do Diário PCASP inferior ao "
                        "recomendado!!!\rEfetue a atualização dos Diário PCASP para a Vrs. 8.21.16.47 ou superior "
                        "e efetue a abertura novamente!!!");
                return false;
            }
        }
    }
    return true;
}

// The month's rows of a kind in DESCRITOR, at once: of the REZERE code's
// entities, or of the selected one.
void TGeracaoMensal::apagaDescritor(const std::string& tipo, bool porCodigoRezere) {
    plat::Database& db = dm_.Conexao.database();
    // By REZERE code, the rows of every entity sharing the selected entity's code go; otherwise
    // only the selected entity's rows go.
    if (porCodigoRezere)
        db.execute("DELETE FROM DESCRITOR WHERE MES = ? AND EXERC = ? AND TIPO = ? AND EXISTS (SELECT "
                   "TABEMPRESA.EMPRESA FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = DESCRITOR.ENTIDADE_ZORV AND "
                   "TABEMPRESA.CODREZERE = ?) ",
                   {MM(), mexer_, tipo, codigoRezere()});
    else
        db.execute("DELETE FROM DESCRITOR WHERE ENTIDADE_ZORV = ? AND MES = ? AND EXERC = ? AND TIPO = ? ",
                   {empresaSelecionada(), MM(), mexer_, tipo});
}

// Each close is wrapped on its own so that one failing does not skip the others. It is noexcept
// because the Fecha guards call it from destructors.
void TGeracaoMensal::fechaPcasp() noexcept {
    plat::quietly([&] { dm_.ConexaoPCASP.close(); });
    plat::quietly([&] { dm_.CdsLocDespesa.close(); });
    plat::quietly([&] { dm_.CdsLocReceita.close(); });
}

// The joint package: the other entities active at D without their file of
// the month in DESCRITOR, one error line each. True when any is missing.
bool TGeracaoMensal::faltamEntidades(const std::string& tipo, const std::string& rotulo, bool incluiSemCodigo) {
    plat::Database& db = dm_.Conexao.database();
    plat::ResultSet entidades;
    // Candidates are entities other than TIPO 1 and the CADCLI entity, not extinct before D_. With
    // REZERE codes they also need a different code, and incluiSemCodigo admits entities with no
    // code as well.
    if (GERA_CODIGO_REZERE)
        entidades = db.select(
            std::string("SELECT * FROM TABEMPRESA WHERE TABEMPRESA.TIPO <> 1 AND TABEMPRESA.EMPRESA NOT IN (SELECT "
                        "CADCLI.EMPRESA FROM CADCLI) AND (TABEMPRESA.DATA_EXT IS NULL or TABEMPRESA.DATA_EXT >= ? ) ") +
                (incluiSemCodigo ? "AND ((TABEMPRESA.CODREZERE <> ?) OR (TABEMPRESA.CODREZERE IS NULL)) "
                                 : "AND TABEMPRESA.CODREZERE <> ? ") +
                "ORDER BY TABEMPRESA.EMPRESA ",
            {D_, codigoRezere()});
    else
        entidades = db.select(
            "SELECT * FROM TABEMPRESA WHERE TIPO <> 1 AND EMPRESA NOT IN (SELECT EMPRESA FROM CADCLI) AND "
            "(TABEMPRESA.DATA_EXT IS NULL or TABEMPRESA.DATA_EXT >= ? ) ORDER BY EMPRESA ",
            {D_});
    bool falta = false;
    for (size_t r = 0; r < entidades.rows.size(); ++r) {
        const plat::Value empresa = entidades.at(r, "EMPRESA");
        // An entity that already has the month's row of this kind is skipped; each remaining one
        // adds one Memo1 line.
        if (!db.select("SELECT FIRST 1 * FROM DESCRITOR WHERE EXERC = ? AND MES = ? AND ENTIDADE_ZORV = ? AND "
                       "TIPO = ? ",
                       {mexer_, MM(), empresa, tipo})
                 .empty())
            continue;
        const plat::Value tipoEnt = entidades.at(r, "TIPO");
        const bool geradoAqui = (!tipoEnt.isNull() && tipoEnt.asInt() == 1) ||
                                plat::apara(entidades.at(r, "GERA_REZERE").asString()) == "S";
        Memo1.Add("XML " + rotulo + " Isolado da Entidade " + empresa.asString() + "-" +
                  entidades.at(r, "NOME").asString() +
                  (geradoAqui ? " não foi gerado para o Mês de Referencia" : " não foi carregado para o Mês de Referencia"));
        falta = true;
    }
    return falta;
}

void TGeracaoMensal::ETAPA_CONTA_CONTABIL() {
    // The joint package's check adds its lines to Memo1 before the test below, so a missing entity
    // stops this stage.
    if (TipoPacote == 1) faltamEntidades("CONTABIL", "Conta-Contábil", false);
    // Any line in Memo1, from this stage or an earlier one, stops here before DESCRITOR is
    // touched.
    if (!Memo1.empty()) {
        tela_->mostraLogErros();
        return;
    }
    apagaDescritor("CONTABIL", GERA_CODIGO_REZERE);
    gerados_[1] = ContasContabeis();
}

void TGeracaoMensal::ETAPA_CONTA_CORRENTE() {
    plat::Database& db = dm_.Conexao.database();
    dm_.QrCliente.close();
    dm_.QrCliente.open();
    const std::string anterior = std::to_string(STR_TO_INT(mexer_.substr(0, 4)) - 1);
    // The previous year counts as closed when the selected entity has a month "14" row for it in
    // DESCRITOR.
    const bool encerrado =
        !db.select("SELECT DISTINCT MES FROM DESCRITOR WHERE EXERC = ? AND ENTIDADE_ZORV = ? AND MES = ?",
                   {anterior, empresaSelecionada(), "14"})
             .empty();
    if (encerrado) {
        if (TipoPacote == 1) faltamEntidades("CORRENTE", "Conta-Corrente", true);
    } else if (plat::apara(dm_.QrCliente.fieldByName("CONSIDERA_ANOANT").asString()) != "N") {
        aviso(MSG_ANO_ANTERIOR);
        TParametrosJanela v;
        v.Tag = 2;
        v.XMLANTERIOR = true;
        ABRE_JANELA("TFrmCarregaXML", v);
        // No file this run: the month must not count as generated.
        Memo1.Add(MSG_ANO_ANTERIOR);
        return;
    }
    if (!Memo1.empty()) {
        tela_->mostraLogErros();
        return;
    }
    apagaDescritor("CORRENTE", false);
    // Closes the PCASP connection and the expense and revenue sets once the generator returns or
    // throws.
    struct Fecha {
        TGeracaoMensal& g;
        ~Fecha() { g.fechaPcasp(); }
    } fecha{*this};
    gerados_[2] = contasCorrentes();
}

void TGeracaoMensal::ETAPA_CONCILIACAO() {
    dm_.QrCliente.close();
    dm_.QrCliente.open();
    if (!Memo1.empty()) {
        tela_->mostraLogErros();
        return;
    }
    apagaDescritor("CONCILIA", false);
    struct Fecha {
        TGeracaoMensal& g;
        ~Fecha() { g.fechaPcasp(); }
    } fecha{*this};
    char data[16];
    // Passed on as day.month.year, with two-digit day and month and a four-digit year.
    std::snprintf(data, sizeof data, "%02d.%02d.%04d", D_.day, D_.month, D_.year);
    gerados_[3] = Conciliacao(data);
}

void TGeracaoMensal::VERIFICA_ENCERRAMENTO_13() {
    if (Mes != 13) return;
    plat::Database& db = dm_.Conexao.database();
    TDM::abre(dm_.QrCliente);
    const bool filtra = !EMPRESA_SELECIONADA.empty();
    // Each detail table's accounts of the partial closing that keep a
    // balance, when the journal's entries of the same account and entity,
    // as the engine matches them, sum to zero; per table in its order, then
    // by the journal's account. One statement; the journal is reached by its
    // index for each account of the details, never summed whole.
    const std::string diario =
        "FROM CONDIA_TCE J WHERE J.UG = D.ENTIDADE_ZORV AND D.CONTACONTABIL = J.BALCO AND J.IE < 34 AND "
        "EXTRACT(YEAR FROM J.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI)";
    plat::Params p;
    std::string q;
    int t = 0;
    // One SELECT per detail table, numbered from 1 in T so the outer ORDER BY keeps the table
    // order. Each adds its exercise parameter, then the entity when filtering, in the order their
    // placeholders appear.
    for (const char* tabela : TABELAS_DETALHE) {
        if (t++ > 0) q += " UNION ALL ";
        q += "SELECT " + std::to_string(t) +
             " AS T, D.ENTIDADE_ZORV AS UG, (SELECT MIN(J.BALCO) " + diario + ") AS BALCO FROM (SELECT DISTINCT "
             "A.CONTACONTABIL, A.ENTIDADE_ZORV FROM " + tabela + " A WHERE A.MES = '13' AND A.EXERC = ? " +
             (filtra ? "AND A.ENTIDADE_ZORV = ? " : "") +
             "AND A.SALDOFINAL <> 0) D WHERE (SELECT CAST(SUM(J.DEBIT) AS NUMERIC(14,2)) - CAST(SUM(J.CREDI) AS "
             "NUMERIC(14,2)) " + diario + ") = 0";
        p.push_back(mexer_);
        if (filtra) p.push_back(empresaSelecionada());
    }
    const plat::ResultSet r = db.select("SELECT V.BALCO FROM (" + q + ") V ORDER BY V.T, V.BALCO, V.UG", p);
    // Nothing found leaves Memo1 untouched; any row makes btngerarClick skip DESCRITOR.
    if (r.rows.empty()) return;
    const std::string linha(126, '=');
    Memo1.Add(linha);
    for (const auto& l : r.rows)
        Memo1.Add("CONTA CONTÁBIL " + l[0].asString() +
                  " COM SALDO 0.00 POSSUI DETALHAMENTO COM SALDO QUE DEVE SER ZERADA ANTES DE ENVIAR O "
                  "ENCERRAMENTO 13. ");
    Memo1.Add(linha);
}

// The kinds whose file this run wrote, for each entity concerned, in one
// transaction; a row already there is left alone. False when it failed.
bool TGeracaoMensal::gravaDescritor() {
    plat::Database& db = dm_.Conexao.database();
    dm_.QrCliente.close();
    dm_.QrCliente.open();
    ERROS_GRAVACAO = 0;
    std::vector<plat::Value> entidades;
    // With REZERE codes, the register covers every entity sharing the code; otherwise it covers
    // only the selected entity.
    if (GERA_CODIGO_REZERE) {
        const plat::ResultSet r =
            db.select("SELECT EMPRESA FROM TABEMPRESA WHERE CODREZERE = ? ORDER BY EMPRESA", {codigoRezere()});
        for (size_t k = 0; k < r.rows.size(); ++k) entidades.push_back(r.at(k, "EMPRESA"));
    } else {
        entidades.push_back(empresaSelecionada());
    }
    try {
        ERROS_GRAVACAO += dm_.GRAVA_EM_TRANSACAO([&] {
            for (int k = 0; k < 4; ++k) {
                // A kind is registered only when it was both chosen and reported as generated by
                // its stage.
                if (!Documentos[size_t(k)] || !gerados_[size_t(k)]) continue;
                for (const plat::Value& e : entidades) {
                    const plat::Params chave{e, MM(), mexer_, kTipos[k]};
                    if (!db.select("SELECT FIRST 1 * FROM DESCRITOR WHERE ENTIDADE_ZORV = ? AND MES = ? AND "
                                   "EXERC = ? AND TIPO = ? ",
                                   chave)
                             .empty())
                        continue;
                    db.execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (?, ?, ?, ?)", chave);
                }
            }
            return 0;
        });
    } catch (const plat::ProgramTerminated&) {
        throw;
    } catch (const std::exception&) {
        // Any other error inside the transaction counts as one recording error, so the method
        // returns false.
        ERROS_GRAVACAO += 1;
    }
    return ERROS_GRAVACAO == 0;
}
