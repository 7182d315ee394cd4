/*
 * Drives the generation of the planning XML files. btngerarClick resets the run's counters.
 * verificacoes then checks the ticked documents, the REZERE codes, the year, the entity, the SIAFI
 * code and the output directory. documentos dispatches each ticked document to its writer
 * according to COMBOTIPO and the chosen quadrimester, and fechamento reports the outcome. Writers
 * share two logs: linhas_ holds file-log rows with i pointing at the last one, and erros_ holds
 * error lines. Both are mirrored to tela_, and the progress counts total_ and completo_ are pushed
 * to progresso_. sql, the REZERE-code lookups and the function check log their failures instead of
 * stopping the writer, except VALIDA_FUNCAO on a non-numeric code.
 */
#include "planning/GeracaoPlanejamento.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "app/codigos_rezere.h"
#include "app/configuracao.h"
#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/rezere_ini.h"
#include "app/trata_erro.h"
#include "platform/paths.h"
#include "platform/silentabort.h"
#include "platform/text.h"

namespace {

// Appended to both function-check messages in VALIDA_FUNCAO; it lists the same set that
// VALIDA_FUNCAO accepts: 1 to 28, and 99.
const char* const kFuncoesValidas =
    "(VÁLIDAS: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, "
    "28, 99)!";

}  // namespace

// Indexed by COMBOTIPO: documentos treats 0 as initial and 1 as updated, and -1 (none chosen) as
// neither.
const char* const TGeracaoPlanejamento::TIPOS[2] = {"INICIAL", "ATUALIZADO"};
const char* const TGeracaoPlanejamento::QUADRIMESTRES[3] = {"01 - QUADRIMESTRE", "02 - QUADRIMESTRE",
                                                            "03 - QUADRIMESTRE"};
// Indexed like RzCheckList1: documentos tests 0 register, 1 PPA, 2 LDO, 3 LOA, 4 register resend.
const char* const TGeracaoPlanejamento::DOCUMENTOS[5] = {"CADASTROS PLANEJAMENTO", "PPA", "LDO", "LOA",
                                                         "CADASTROS (REENVIO)"};
const char* const TGeracaoPlanejamento::PPA_SEM_INICIAL = "PPA (Arquivo Inicial não é necessário para 2011)";

const char* const TGeracaoPlanejamento::MSG_MARQUE =
    "Marque abaixo da palavra \"PLANEJAMENTO\" os arquivos que deseja criar!";
const char* const TGeracaoPlanejamento::MSG_SEM_ENTIDADE =
    "A entidade contábil não foi definida! Entre no módulo Orçamento ou Contas no menu \"Parametros\" "
    "\"Informações da Entidade\" e especifique a Entidade Contábil referente a este controle contábil!";
const char* const TGeracaoPlanejamento::MSG_SEM_SIAFI =
    "O código SIAFI do municipio não foi informado! Entre em \"Configurações Iniciais\" e informe!";
const char* const TGeracaoPlanejamento::MSG_SEM_DIRETORIO =
    "O diretório onde serão salvos os arquivos XML não foi especificado! Entre em \"configurações Iniciais\" e "
    "especifique!";
const char* const TGeracaoPlanejamento::MSG_QUADRIMESTRE = "Informe o Quadrimestre de referência!";
const char* const TGeracaoPlanejamento::MSG_ATUALIZE_PPA =
    "Geração do Arquivo XML não Permitida!!!\rEfetue a Atualização do Módulo PPA/LDO!!!";
const char* const TGeracaoPlanejamento::MSG_CONVERSAO_PPA =
    "Geração do Arquivo XML não Permitida!!!\rEntre no Módulo PPA\\LDO e efetue a Conversão dos Dados!!!";
const char* const TGeracaoPlanejamento::MSG_CONFIRA_METAS =
    "Efetue a conferencia das Metas Fiscais no Módulo PPA/LDO > Menu LDO > Digitação da LDO > Metas Fiscais, "
    "pois, após o armazenamento da LDO Inicial o mesmo não poderá ser alterado!";
const char* const TGeracaoPlanejamento::MSG_LOA_ENTIDADE =
    "Entre no Módulo Orçamento, Menu Parâmetros > Informações da Entidade e informe a Entidade!!!";
const char* const TGeracaoPlanejamento::MSG_CANCELADA = "Operação Cancelada pelo Usuário!";
const char* const TGeracaoPlanejamento::MSG_COM_ERROS =
    "Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!";
const char* const TGeracaoPlanejamento::MSG_NENHUM =
    "Nenhum arquivo foi gerado, verifique os erros encontrados na aba \"Log Erros\"!";
const char* const TGeracaoPlanejamento::MSG_SUCESSO = "Arquivos gerados com sucesso!";
const char* const TGeracaoPlanejamento::MSG_TIPO_PACOTE = "Especifique primeiramente o tipo de pacote!";

// A null tela falls back to semTela_, which is declared before tela_ and so already exists here. A
// null progress falls back to plat::silentProgress(). funcoes_ gets a callback that polls this
// object's cancel flag.
TGeracaoPlanejamento::TGeracaoPlanejamento(TDM& dm, TTelaAnual* tela, plat::Prompts* prompts,
                                           plat::Progress* progresso)
    : dm_(dm),
      prompts_(prompts),
      tela_(tela ? tela : &semTela_),
      progresso_(progresso ? progresso : &plat::silentProgress()),
      funcoes_(dm, [this] { return cancelado(); }) {}

TGeracaoPlanejamento::~TGeracaoPlanejamento() = default;

// Resets the static values that every instance and writer share, restoring the default planning
// program name.
void TGeracaoPlanejamento::LIMPA_GLOBAIS() {
    DIRETORIO_PLANEJAMENTO.clear();
    CODIGO_MUNICIPIO_SIAFI.clear();
    ENTIDADE_REZERE_PLANEJAMENTO.clear();
    PROGRAMA_PPA_LDO = "KOVRA81.EXE";
}

// Maps RzMes 0, 1, 2 to the quadrimester's closing month; RzMes 1 gives "08". Any other value
// gives an empty string, which documentos counts as no quadrimester chosen.
std::string TGeracaoPlanejamento::QUADRIMESTRE() const {
    static const char* const q[3] = {"04", "08", "12"};
    return RzMes >= 0 && RzMes < 3 ? q[RzMes] : std::string();
}

// ---- logs and progress ----------------------------------------------------------------

void TGeracaoPlanejamento::AcrescentaErro(const std::string& linha) {
    // erros_ is what fechamento checks to choose between the success and the error messages.
    erros_.push_back(linha);
    tela_->acrescentaErro(linha);
}

void TGeracaoPlanejamento::EstadoLinha(int estado) {
    // Does nothing while i is out of range, e.g. -1 right after verificacoes clears the logs and
    // before the first Insere.
    if (i < 0 || i >= int(linhas_.size())) return;
    linhas_[size_t(i)].estado = estado;
    tela_->imagemLinha(i, estado);
}

// The name set here becomes the "Nome" of every row Insere adds until the next call.
void TGeracaoPlanejamento::DefineArquivo(const std::string& nome) {
    lblarqatu = nome;
    progresso_->setText(nome);
}

void TGeracaoPlanejamento::TotalParts(int n) {
    total_ = n;
    progresso_->setStep(total_, completo_);
}

void TGeracaoPlanejamento::PartsComplete(int n) {
    completo_ = n;
    progresso_->setStep(total_, completo_);
}

void TGeracaoPlanejamento::AvancaParte() { PartsComplete(completo_ + 1); }

bool TGeracaoPlanejamento::cancelado() { return progresso_->cancelRequested(); }

void TGeracaoPlanejamento::testaCancelamento() {
    if (cancelado()) throw plat::SilentAbort();
}

void TGeracaoPlanejamento::aviso(const std::string& texto) {
    prompts().message(CAPTION_ATENCAO, texto, plat::Icon::Warning, plat::Buttons::Ok);
}

// ---- shared routines ---------------------------------------------------------------------

void TGeracaoPlanejamento::Insere(const std::string& descricao) {
    // The row takes the current file name and total_ as its "Regs." and starts in the problems
    // state. i is taken from linhas_, not from insereLinha's result. Resetting completed parts to
    // 0 restarts the bar for each section.
    linhas_.push_back({lblarqatu, std::to_string(total_), descricao, IMAGEM_PROBLEMAS});
    const int linha = tela_->insereLinha(lblarqatu, std::to_string(total_), descricao);
    (void)linha;
    i = int(linhas_.size()) - 1;
    tela_->imagemLinha(i, IMAGEM_PROBLEMAS);
    PartsComplete(0);
}

// Opens QrGeral with the given statement and parameters, sets the part count to its row count and
// adds the section's row.
void TGeracaoPlanejamento::sql(const std::string& descricao, const std::string& comando, const plat::Params& params) {
    plat::ClientDataSet& q = dm_.QrGeral;
    try {
        q.close();
        q.commandText = comando;
        q.params = params;
        q.open();
        // Set before Insere so the new row's "Regs." shows this query's record count.
        TotalParts(q.recordCount());
        Insere(descricao);
        EstadoLinha(IMAGEM_PREENCHENDO);
    } catch (const plat::SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        // When open fails, Insere has not run yet, so this marks the previous row i, or nothing
        // while i is -1.
        EstadoLinha(IMAGEM_DADOS_INCORRETOS);
        const std::string texto = TEXTO_DO_ERRO(e);
        AcrescentaErro("ERRO: " + texto);
        aviso(texto);
        // The caller's loop finds no rows.
        q.close();
        // The placeholder field is defined only when QrGeral has no field definitions, so
        // createDataSet has a structure and yields an empty dataset.
        q.params.clear();
        if (q.fieldDefs().empty()) q.defineField({"SEM_DADOS", plat::FieldType::Integer});
        q.createDataSet();
    }
}

// Returns the entity's CODREZERE, or 0 after logging. The text must be a whole number: "12A"
// parses to 12 with pos 2, not 3, so it counts as not found. Text stoll rejects is caught the same
// way.
int TGeracaoPlanejamento::RETORNA_ENTIDADE(const std::string& entidade, const std::string& prefixo) {
    TDM::abre(dm_.CdsEntidade);
    if (entidade.empty()) {
        AcrescentaErro(prefixo + " SEM ESPECIFICAÇÃO DA ENTIDADE CONTÁBIL");
        return 0;
    }
    bool achou = false;
    try {
        size_t pos = 0;
        const long long n = std::stoll(entidade, &pos);
        achou = pos == entidade.size() && dm_.CdsEntidade.locate("EMPRESA", {plat::Value(n)});
    } catch (const std::exception&) {
        achou = false;
    }
    if (!achou) {
        AcrescentaErro(prefixo + "-> ENTIDADE: " + entidade + " NÃO ENCONTRADA NAS CONFIGURAÇÕES INICIAIS");
        return 0;
    }
    return int(dm_.CdsEntidade.fieldByName("CODREZERE").asInteger());
}

// Like RETORNA_UE: the unit's CODREZERE from CDS_UO, or 0 with a logged line.
int TGeracaoPlanejamento::RETORNA_UO(const std::string& uo, const std::string& prefixo) {
    TDM::abre(dm_.CDS_UO);
    // The key keeps the blanks units have always been found by.
    if (!dm_.CDS_UO.locate("UO", {plat::Value(plat::trimmed(uo, " \t\r\n"))})) {
        AcrescentaErro(prefixo + "-> UO:" + uo + " NÃO ENCONTRADA NAS CONFIGURAÇÕES INICIAIS");
        return 0;
    }
    return int(dm_.CDS_UO.fieldByName("CODREZERE").asInteger());
}

int TGeracaoPlanejamento::RETORNA_UE(const std::string& ue, const std::string& prefixo) {
    TDM::abre(dm_.CDS_UE);
    // The key keeps the blanks units have always been found by.
    if (!dm_.CDS_UE.locate("CODLO", {plat::Value(plat::trimmed(ue, " \t\r\n"))})) {
        AcrescentaErro(prefixo + "-> UE " + ue + " NÃO ENCONTRADA NAS CONFIGURAÇÕES INICIAIS");
        return 0;
    }
    return int(dm_.CDS_UE.fieldByName("CODREZERE").asInteger());
}

// Returns the action unchanged; modulo is not used.
std::string TGeracaoPlanejamento::VALIDA_ACAO(const std::string& modulo, const std::string& acao) { return acao; }

// Always returns the original text, untrimmed. An empty code or one outside the valid set, e.g.
// "30", marks row i and logs an error, and the writer goes on. "7a", or a number too large for
// stoi, raises std::invalid_argument.
std::string TGeracaoPlanejamento::VALIDA_FUNCAO(const std::string& modulo, const std::string& funcao) {
    const std::string t = plat::apara(funcao);
    if (t.empty()) {
        EstadoLinha(IMAGEM_PROBLEMAS);
        AcrescentaErro("ERRO: MÓDULO " + modulo +
                       " - FUNÇÃO NÃO FOI INFORMADA, ENTRE NO MÓDULO E INFORME UMA FUNÇÃO VÁLIDA " + kFuncoesValidas);
        return funcao;
    }
    int n = 0;
    try {
        size_t pos = 0;
        n = std::stoi(t, &pos);
        if (pos != t.size()) throw std::invalid_argument(t);
    } catch (const std::exception&) {
        throw std::invalid_argument("'" + funcao + "' não é um número inteiro válido (a função deve ter só algarismos)");
    }
    if (!((n >= 1 && n <= 28) || n == 99)) {
        EstadoLinha(IMAGEM_PROBLEMAS);
        AcrescentaErro("ERRO: MÓDULO " + modulo + " - FUNÇÃO INVÁLIDA PARA REZERE ->" + funcao + " " + kFuncoesValidas);
    }
    return funcao;
}

// Keeps only ASCII digits: "12.345-6" gives "123456".
std::string TGeracaoPlanejamento::SO_NUMEROS_INICIAL(const std::string& texto) {
    std::string r;
    for (char c : texto)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

// Keeps digits and commas: "R$ 1.234,56" gives "1234,56".
std::string TGeracaoPlanejamento::SO_NUMEROS_VIRGULA(const std::string& texto) {
    std::string r;
    for (char c : texto)
        if ((c >= '0' && c <= '9') || c == ',') r += c;
    return r;
}

std::string TGeracaoPlanejamento::CAMINHO(const std::string& secao, const std::string& chave) {
    return TRezereIni::LE(secao, chave);
}

// ---- the PPA, LDO and LOA writers ---------------------------------------------------------

bool TGeracaoPlanejamento::EXECUTA_ESCRITOR(const std::function<void()>& corpo) {
    // Only std::exception is caught; anything else propagates to the driver. The text is taken
    // inside the handler and reported after it, and the driver goes on to the next document.
    std::string texto;
    try {
        corpo();
        return true;
    } catch (const std::exception& e) {
        // A cancel (SilentAbort) too: its own text passes unchanged.
        texto = TEXTO_DO_ERRO(e);
    }
    EstadoLinha(IMAGEM_DADOS_INCORRETOS);
    AcrescentaErro("ERRO: " + texto);
    aviso(texto);
    return false;
}



// ---- the driver ---------------------------------------------------------------------------

TFimPlanejamento TGeracaoPlanejamento::btngerarClick() {
    // Each run starts with a cleared cancel flag, success assumed, and zero files and requests.
    TFimPlanejamento fim;
    progresso_->clearCancel();
    sucesso_ = true;
    quadrimestreAvisado_ = false;
    arquivos_ = 0;
    pedidos_ = 0;
    // A refusal skips the data cleanup and fechamento. The logs of the previous run stay, since
    // verificacoes clears them only once every check passes.
    if (!verificacoes(fim)) {
        // A refusal (or step 4's error) is its own closing word.
        tela_->mostraGerar(true);
        progresso_->clearCancel();
        return fim;
    }
    try {
        documentos(fim);
    } catch (...) {
        funcoes_.INICIO();
        dm_.liberaMemoriaDaExecucao();
        fechamento(fim, true);
        throw;
    }
    // What the data routines and the working sets kept for the writers' loops
    // is not kept past the run.
    funcoes_.INICIO();
    dm_.liberaMemoriaDaExecucao();
    fechamento(fim, true);
    return fim;
}

// Checks run in a fixed order and the first failure refuses the run: ticked documents, REZERE
// codes, year, entity, SIAFI code, directory. The logs and i are reset only after all pass.
bool TGeracaoPlanejamento::verificacoes(TFimPlanejamento& fim) {
    if (std::none_of(RzCheckList1.begin(), RzCheckList1.end(), [](bool b) { return b; })) {
        aviso(MSG_MARQUE);
        fim.foco = TFimPlanejamento::Foco::Documentos;
        return false;
    }
    // A non-null message from CODIGO_REZERE_AUSENTE means some company lacks its REZERE code.
    if (const char* mensagem = CODIGO_REZERE_AUSENTE(
            dm_, "Existem empresas sem especificação do codigo Rezere fornecido pelo TCE. Entre na opção "
                 "\"Configurações Iniciais\" e informe o codigo Rezere de cada uma das entidades existentes!")) {
        aviso(mensagem);
        return false;
    }

    try {
        dm_.QrGeral.close();
        dm_.QrGeral.params.clear();
        dm_.QrGeral.commandText = "SELECT MEXER FROM CADCLI";
        dm_.QrGeral.open();
        // The year is the first four characters of CADCLI.MEXER; shorter text is kept whole.
        Ano = dm_.QrGeral.fieldByName("MEXER").asString().substr(0, 4);
    } catch (const std::exception& e) {
        const std::string texto = TEXTO_DO_ERRO(e);
        AcrescentaErro("ERRO: " + texto);
        aviso(texto);
        fim.logErros = true;
        return false;
    }

    dm_.QrCliente.close();
    dm_.QrCliente.open();
    const std::string empresa = plat::apara(dm_.QrCliente.fieldByName("EMPRESA").asString());
    if (empresa.empty()) {
        aviso(MSG_SEM_ENTIDADE);
        return false;
    }

    // The directory key is built from the year, e.g. "DIR2011" in the CGC_MUNICIPIO section.
    DIRETORIO_PLANEJAMENTO = CAMINHO(CGC_MUNICIPIO, "DIR" + Ano);
    CODIGO_MUNICIPIO_SIAFI = TRezereIni::CODIGO_SIAFI(CAMINHO(CGC_MUNICIPIO, "SIAFI_CODIGO"));
    ENTIDADE_REZERE_PLANEJAMENTO = std::to_string(RETORNA_ENTIDADE(empresa, "MODULO CONTAS:"));

    if (plat::apara(CODIGO_MUNICIPIO_SIAFI).empty()) {
        aviso(MSG_SEM_SIAFI);
        return false;
    }
    if (DIRETORIO_PLANEJAMENTO.empty()) {
        aviso(MSG_SEM_DIRETORIO);
        return false;
    }
    // Refuses when dm_.diretorio reports false for the configured directory.
    if (!dm_.diretorio(DIRETORIO_PLANEJAMENTO, false)) {
        aviso("O diretório " + DIRETORIO_PLANEJAMENTO + " onde serão salvos os arquivos XML não existe!");
        return false;
    }
    linhas_.clear();
    erros_.clear();
    i = -1;
    tela_->limpaLog();
    return true;
}

// Runs the ticked documents in a fixed order: register, resend, PPA, LDO, LOA. Each writer run
// counts in pedidos_ and hides the generate button. A document that needs a quadrimester and has
// none only adds to semQuadrimestre.
void TGeracaoPlanejamento::documentos(TFimPlanejamento& fim) {
    const std::string q = QUADRIMESTRE();
    const bool inicial = COMBOTIPO == 0, atualizado = COMBOTIPO == 1;
    int semQuadrimestre = 0, marcados = 0;
    auto escritor = [&](const std::function<void()>& f) {
        tela_->mostraGerar(false);
        ++pedidos_;
        f();
    };

    if (RzCheckList1[0]) {
        ++marcados;
        if (inicial)
            escritor([&] { CADASTRO_PLANEJAMENTO("I", "", ""); });
        else if (!q.empty())
            escritor([&] { CADASTRO_PLANEJAMENTO("A", q, Ano); });
        else
            ++semQuadrimestre;
    }
    // Any type other than updated, including none chosen, resends without quadrimester or year.
    if (RzCheckList1[4]) {
        ++marcados;
        if (!atualizado)
            escritor([&] { CADASTRO_PLANEJAMENTO("R", "", ""); });
        else if (!q.empty())
            escritor([&] { CADASTRO_PLANEJAMENTO("R", q, Ano); });
        else
            ++semQuadrimestre;
    }
    // True only when every document ticked so far lacked a quadrimester. With LDO and LOA ticked
    // as updated and no quadrimester, 2 of 2 gives true.
    auto todosSemQuadrimestre = [&] { return marcados > 0 && semQuadrimestre == marcados; };
    // A missing quadrimester for the PPA stops every later document at once. quadrimestreAvisado_
    // keeps fechamento from warning a second time.
    if (RzCheckList1[1] && !inicial) {
        ++marcados;
        if (q.empty()) {
            ++semQuadrimestre;
            aviso(MSG_QUADRIMESTRE);
            quadrimestreAvisado_ = true;
            fim.foco = TFimPlanejamento::Foco::Quadrimestre;
            semQuadrimestreFinal_ = todosSemQuadrimestre();
            return;
        }
        escritor([&] { PPA_ATUAL(q); });
    }
    // The LDO needs PROGRAMA_PPA_LDO in the program directory, matched without regard to case.
    // Failing stops later documents and clears sucesso_, which suppresses the success message.
    if (RzCheckList1[2]) {
        ++marcados;
        const std::string programa = JUNTA_PASTA(DIRETORIO_PROGRAMA(), PROGRAMA_PPA_LDO);
        if (!plat::findNoCase(plat::localPath(programa))) {
            aviso(MSG_ATUALIZE_PPA);
            sucesso_ = false;
            return;
        }
        dm_.CdsAux.close();
        dm_.CdsAux.params.clear();
        dm_.CdsAux.commandText = "SELECT * FROM PPAPROG";
        dm_.CdsAux.open();
        const bool antigos = !dm_.CdsAux.isEmpty();
        dm_.CdsAux.close();
        dm_.CdsAux.commandText = "SELECT * FROM PPA_PROGRAMA";
        dm_.CdsAux.open();
        const bool convertidos = !dm_.CdsAux.isEmpty();
        dm_.CdsAux.close();
        // Rows in PPAPROG with none in PPA_PROGRAMA mean the PPA data was never converted.
        if (antigos && !convertidos) {
            aviso(MSG_CONVERSAO_PPA);
            sucesso_ = false;
            return;
        }
        if (inicial) {
            prompts().message(TITULO_APLICACAO, MSG_CONFIRA_METAS, plat::Icon::None, plat::Buttons::Ok);
            escritor([&] { LDO_INICIAL(); });
        } else if (!q.empty()) {
            escritor([&] { LDO_ATUAL(q); });
        } else {
            ++semQuadrimestre;
        }
    }
    if (RzCheckList1[3]) {
        ++marcados;
        if (inicial) {
            escritor([&] { LOA_INICIAL(); });
        } else {
            dm_.CdsAux.close();
            dm_.CdsAux.params.clear();
            // For the updated LOA, any CADCLI row with a null EMPRESA refuses the LOA and stops
            // the run.
            dm_.CdsAux.commandText = "SELECT * FROM CADCLI WHERE EMPRESA IS NULL";
            dm_.CdsAux.open();
            const bool semEntidade = !dm_.CdsAux.isEmpty();
            dm_.CdsAux.close();
            if (semEntidade) {
                aviso(MSG_LOA_ENTIDADE);
                sucesso_ = false;
                return;
            }
            if (!q.empty())
                escritor([&] { LOA_ATUAL(q); });
            else
                ++semQuadrimestre;
        }
    }
    // Recomputed after all documents so fechamento can warn when every ticked document wanted a
    // quadrimester.
    semQuadrimestreFinal_ = todosSemQuadrimestre();
    if (semQuadrimestreFinal_) fim.foco = TFimPlanejamento::Foco::Quadrimestre;
}

// Precedence runs cancelled, then files written (errors notice or success), then errors only, then
// the quadrimester warning. Success is shown only when files were written, no error was logged and
// sucesso_ held. The second parameter is not used.
void TGeracaoPlanejamento::fechamento(TFimPlanejamento& fim, bool) {
    tela_->mostraGerar(true);
    fim.arquivos = arquivos_;
    if (cancelado()) {
        aviso(MSG_CANCELADA);
    } else if (arquivos_ > 0) {
        if (!erros_.empty()) {
            aviso(MSG_COM_ERROS);
            fim.logErros = true;
        } else if (sucesso_) {
            prompts().message("OK", MSG_SUCESSO, plat::Icon::Information, plat::Buttons::Ok);
        }
    } else if (!erros_.empty()) {
        aviso(MSG_NENHUM);
        fim.logErros = true;
    } else if (semQuadrimestreFinal_ && !quadrimestreAvisado_) {
        aviso(MSG_QUADRIMESTRE);
    }
    // Reset so the next run does not inherit the warning, and the cancel flag is cleared for it.
    semQuadrimestreFinal_ = false;
    progresso_->clearCancel();
}
