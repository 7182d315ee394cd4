#pragma once
// The work behind the "Movimentos Contábeis" window, without a screen: the
// window's selections and fields, the values every monthly generator shares,
// the log of generation steps and the error log, the routines the generators
// call on the window (sql, Insere, CONTINUA, the entity lookups, the
// application-code and bank rules, CAMINHO) and the journal lock. The window
// (Tfrmmensais) shows what this class tells its TTelaMensal and implements
// the plat::Progress through which the bars move and "Cancela&r" is heard.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/database.h"
#include "platform/progress.h"
#include "platform/prompts.h"

class TDM;
namespace plat {
class ClientDataSet;
}
struct ProdutorLinhas;

// State images of the log rows (the legend under the log).
inline constexpr int ESTADO_DADOS_INCORRETOS = 0;  // "Dados incorretos no arquivo XML"
inline constexpr int ESTADO_GERADO = 1;            // "Arquivo Gerado com Sucesso"
inline constexpr int ESTADO_PREENCHENDO = 2;       // "Arquivo sendo Preenchido"
inline constexpr int ESTADO_PROBLEMAS = 3;         // "Problemas ao Recuperar os Dados"

// The log list, the error memo and the buttons of the window. Every
// operation does nothing by default, so the work also runs without a screen.
class TTelaMensal {
public:
    virtual ~TTelaMensal() = default;
    // lstArqs: a row added (state 2), a row's state changed, the list emptied.
    virtual void insereLinha(int linha, const std::string& nome, const std::string& regs,
                             const std::string& descricao) {}
    virtual void estadoLinha(int linha, int estado) {}
    virtual void limpaLog() {}
    // Memo1: a line appended, the memo emptied.
    virtual void acrescentaErro(const std::string& linha) {}
    virtual void limpaErros() {}
    // The tab in front: "Log Arquivos" or "Log Erros".
    virtual void mostraLogArquivos() {}
    virtual void mostraLogErros() {}
    // btngerar shown (idle) or hidden over "Cancela&r" (a run going).
    virtual void mostraGerar(bool visivel) {}
    // Timer1: the elapsed-time clock of a run.
    virtual void relogio(bool ligado) {}
    // COMBOTIPO's list dropped down and focused: no package type chosen.
    virtual void abreTipoPacote() {}
};

// The 34 conta-corrente detail tables, in the order of the kinds.
inline constexpr const char* TABELAS_DETALHE[34] = {
    "ADP_CCR_DISPONIBILIDADE",   "ADP_CCR_BANCARIO",         "ADP_CCR_FORNECEDOR",
    "ADP_CCR_IDENTRECEITA",      "ADP_CCR_ARRECRECEITA",     "ADP_CCR_PREVRECORC",
    "ADP_CCR_DOTACAOORC",        "ADP_CCR_ALTERACAODOTACAO", "ADP_CCR_EMISSAOEMPENHO",
    "ADP_CCR_REFORCOEMPENHO",    "ADP_CCR_ANULACAOEMPENHO",  "ADP_CCR_CRODES",
    "ADP_CCR_VENCIMENTOEMPENHO", "ADP_CCR_RPNPROCESSADO",    "ADP_CCR_PAGEMPENHO",
    "ADP_CCR_CANCELRP",          "ADP_CCR_ARRECADACAODIARIA", "ADP_CCR_CONCESSAOCONVENIO",
    "ADP_CCR_UTILADIANTAMENTO",  "ADP_CCR_DEVOLADIANTAMENTO", "ADP_CCR_CONCADIANTAMENTO",
    "ADP_CCR_RECEBCONVENIO",     "ADP_CCR_QUITACAOCONVENIO", "ADP_CCR_CONTRATOS",
    "ADP_CCR_PREEMPENHO",        "ADP_CCR_DOTACAOUTILIZADA", "ADP_CCR_EMPENHOEMITIDO",
    "ADP_CCR_LIQUIDACAOEMPENHO", "ADP_CCR_ORGAORECEBEDOR",   "ADP_CCR_TRANSFPREVIDENC",
    "ADP_CCR_ORGAOCONCESSOR",    "ADP_CCR_CROTRANFIN",       "ADP_CCR_CROTRANPREV",
    "ADP_CCR_ANTECRECEITA"};

class TGeracaoMensal;

// What the driver sets on a window it opens (the loader's Tag and
// XMLANTERIOR); the window reads nothing else from it.
struct TParametrosJanela {
    int Tag = 0;
    bool XMLANTERIOR = false;
};

// A window opened modally by the monthly work: created by its registered
// factory, shown, and freed when ShowModal returns.
class TJanelaModal {
public:
    virtual ~TJanelaModal() = default;
    virtual int ShowModal() = 0;
};
using TFabricaJanela =
    std::function<std::unique_ptr<TJanelaModal>(TGeracaoMensal& dono, const TParametrosJanela& valores)>;

// One row of lstArqs.
struct TLinhaLog {
    std::string nome;       // "Nome": lblarqatu when the row was added
    std::string regs;       // "Regs.": the step's record count
    std::string descricao;  // "Descrição"
    int estado = ESTADO_PREENCHENDO;
};

// The error log: lines appended by the generators, never edited. Any line
// keeps the later documents of the run from being generated and the run
// from being recorded.
class TMemoErros {
public:
    void Add(const std::string& linha);
    void Clear();
    const std::vector<std::string>& Lines() const { return linhas_; }
    bool empty() const { return linhas_.empty(); }

    // Lines added from here on reach the screen only at Solta, so that a
    // step whose findings are known later can still put them among them.
    void Retem();
    // Each line put before the line at its position (the count of lines
    // then, as taken from Lines().size()), at or after the retained ones;
    // lines of one position keep their order.
    void Intercala(std::vector<std::pair<size_t, std::string>> linhas);
    void Solta();

private:
    friend class TGeracaoMensal;
    std::vector<std::string> linhas_;
    TTelaMensal* tela_ = nullptr;
    std::optional<size_t> retidas_;  // the first line the screen has not been given
};

class TGeracaoMensal {
public:
    // Without prompts of its own the work asks plat::prompts() at each
    // message; without a progress it reports nowhere and is never cancelled.
    explicit TGeracaoMensal(TDM& dm, TTelaMensal* tela = nullptr, plat::Prompts* prompts = nullptr,
                            plat::Progress* progresso = nullptr);
    virtual ~TGeracaoMensal() = default;
    TGeracaoMensal(const TGeracaoMensal&) = delete;
    TGeracaoMensal& operator=(const TGeracaoMensal&) = delete;

    // --- selections ------------------------------------------------------------
    // RzMes: 1 to 12 for "Janeiro" to "Dezembro", 13 and 14 for the closings,
    // 0 when none is chosen.
    int Mes = 0;
    // COMBOTIPO: 0 "BALANCETE-ISOLADO", 1 "BALANCETE-CONJUNTO", -1 none.
    int TipoPacote = -1;
    // RzCheckList1, by item: registers, trial balance, conta-corrente,
    // reconciliation.
    std::array<bool, 4> Documentos{};
    // panelParte: check1, Check2 ... Check7, the Partes of the conta-corrente
    // detail; all ticked at start.
    std::array<bool, 7> Partes{true, true, true, true, true, true, true};

    static const char* const MESES[14];       // the items of RzMes
    static const char* const DOCUMENTOS[4];   // the items of RzCheckList1
    static const char* const TIPOS_PACOTE[2];  // the items of COMBOTIPO
    std::string MM() const;                   // the month in two digits
    std::string MES_TEXTO() const;            // RzMes's text; empty when none
    std::string TIPO_TEXTO() const;           // COMBOTIPO's text; empty when none

    // --- fields of the window read by the generators ----------------------------
    std::string Ano;  // the exercise year (CADCLI.MEXER, four characters)
    bool GERA_CODIGO_REZERE = false;
    std::string CODREZERE;
    std::string CAMPO_ENTIDADE_REZERE = " CONDIA_TCE.UG ";
    bool VERIFICA_DETALHAMENTO = false;
    std::string FILTRO_DETALHAMENTO;
    bool gravatabela = false;
    bool verificasaldo = false;
    bool CONVERSAO_DIARIO = false;
    std::string FILTRO_CONTA;
    std::string FILTRO_VERIFIC;
    int i = -1;  // lstArqs row added last by Insere
    bool marcado = false;
    std::string lblarqatu;  // the document being filled

    // --- the unit's values: one each for the program's run ----------------------
    // They outlive any window; the package-type choice and every run set them.
    static inline std::string EMPRESA_SELECIONADA;
    static inline bool BALANCETE_CONJUNTO = false;
    static inline bool VALIDA_LANCAMENTOS = false;
    static inline std::string DIRETORIO_XML;
    static inline std::string CODIGO_MUNICIPIO;
    static inline std::string ENTIDADE_DESCRITOR;
    static inline bool USA_CARREGA_XML = false;
    static inline bool USA_ANULAREPNUM = false;
    static inline std::string CODIGO_BANCO;
    // The application code written for the vínculo group "001".
    static inline const std::string CODIGO_APLICACAO_GRUPO_001 = "11000";
    // Back to their values at the program's start (tests).
    static void LIMPA_GLOBAIS();

    // --- the two logs ------------------------------------------------------------
    const std::vector<TLinhaLog>& lstArqs() const { return linhas_; }
    TMemoErros Memo1;
    // A row's state icon (0 to 3).
    void ESTADO_LINHA(int linha, int estado);
    void LIMPA_LOGS();  // Memo1 and lstArqs emptied, the run's bar at 0

    // --- progress ---------------------------------------------------------------------
    // Progresso: the records of the step; Progtotal: the steps of the run.
    void Progresso(int total, int posicao);
    void AVANCA_PROGRESSO();  // Progresso one record further
    void Progtotal(int total, int posicao = 0);
    int totalProgresso() const { return totalPasso_; }
    plat::Progress& progresso() const { return *progresso_; }

    // --- routines the generators share ---------------------------------------------
    // A log row for a step: caption lblarqatu, the step's record count, the
    // description; state 2; it becomes row `i` and the run's bar moves on.
    void Insere(const std::string& descricao);
    // Opens `texto` on DM.QrGeral with `params` bound and logs the step. A
    // failing query is not raised: row `i` gets state 0, "ERRO: " + the
    // message goes to Memo1 and the message is shown. The step counts the
    // query's rows, or what `registros` counts in them.
    void sql(const std::string& descricao, const std::string& texto, const plat::Params& params = {},
             const std::function<int(plat::ClientDataSet&)>& registros = {});
    // The cancel poll: true to go on. With a cancel requested it asks
    // "Cancelar?"; No clears the request, Yes keeps it (later polls ask again).
    bool CONTINUA();
    // A month's file saved whole under DIRETORIO_XML as a "Salvando
    // Arquivo..." step; a failure other than a silent abort shows
    // MSG_COLETOR (the collector may hold the file), then goes on up.
    void SALVA_ARQUIVO(const std::vector<std::string>& linhas, const std::string& arquivo,
                       const std::string& sufixo);
    // The same from a producer of the lines, never holding the text whole.
    void SALVA_ARQUIVO(const ProdutorLinhas& linhas, const std::string& arquivo, const std::string& sufixo);
    // REZERE code of an entity with budget data; 0 for "", "0" or none.
    int RETORNA_ENTIDADE(const std::string& entidade);
    // Entity of a REZERE code, one of TIPO 1 first; 0 for "", "0" or none.
    int RETORNA_ENTIDADE_ZORV(const std::string& codigo);
    // The application-code rules: on failure row `i` gets state 0 and one
    // line goes to Memo1. A group that is not an integer raises
    // std::invalid_argument.
    bool VERIFICA_CODIGO_APLICACAO(const std::string& grupo, const std::string& cabecalho);
    bool VERIFICA_DESDOBRO_CODIGO_APLICACAO(const std::string& grupo, const std::string& desdobro,
                                            const std::string& cabecalho);
    // Whether the code occurs in the list of known banks (a containment
    // test); an empty code becomes "001" in the caller's variable.
    static bool VALIDA_BANCO(std::string& codigo);
    static const char* const BANCOS;
    // A key of "REZERE.INI" beside the program; empty when missing.
    static std::string CAMINHO(const std::string& secao, const std::string& chave);

    // --- the journal lock (CADCLI.TRAVADIARIO) ---------------------------------------
    // Runs the caller's journal statements with the lock lifted: lift,
    // statements and restore are one unit of work, so a failure (an
    // exception out of `comandos`) leaves the lock and the journal as they
    // were. The statements run in the transaction given, which is the
    // connection's current one; inside an open TRANSACAO the unit joins it
    // under a savepoint.
    void SEM_TRAVA_DIARIO(const std::function<void(plat::Transaction&)>& comandos);
    // After a clean run: the lock moves to the end of the generated month
    // (31 December for month 13) when that is on or after the stored date,
    // never backwards; an absent lock is set for months 1 to 12 only; month
    // 14 changes nothing. A lock that was set and moved is announced in the
    // "SEGURANÇA REZERE" box.
    void TRAVA_DIARIO();

    // --- the trial-balance document ----------------------------------------------
    // Writes the month's conta-contábil file of the package; true when the
    // file was written. Refusals, cancels and failures leave any older file.
    virtual bool ContasContabeis();
    // "C" or "D" for a balance of the account (its D_C and code).
    static std::string DEVOLVE_NATUREZA_BALANCETE(const std::string& dc, const std::string& conta,
                                                  plat::Money valor);

    static const char* const MSG_CANCELAR;

    // --- the generation ---------------------------------------------------------------
    // "&Gerar Arquivos": the checks, then the ticked documents in order, the
    // end message, the register of what was generated and the journal lock.
    // However the run ends (an exception or a silent abort included) the
    // screen is back to idle, the cancel request is cleared and an open
    // TRANSACAO is rolled back.
    void btngerarClick();

    // The other writers the driver calls (ContasContabeis above); each
    // returns whether it wrote its file and reports every problem as lines
    // of Memo1. A writer not yet present writes no file, marks its log row 3
    // and says so in Memo1.
    virtual bool cadastros(const std::string& reenvio);  // "N": the month; "S": the re-send file
    virtual bool Conciliacao(const std::string& DATA);  // DATA: the month's last day, dd.mm.yyyy
    // The conta-corrente detail: the generator registered by the program.
    bool contasCorrentes();
    static void REGISTRA_CONTAS_CORRENTES(std::function<bool(TGeracaoMensal&)> gerador);

    // Windows the monthly work opens modally by name ("TFrmCarregaXML",
    // "TfrmReenvio", "TFrmReenvioEntidade"); an unregistered one opens
    // nothing. An empty factory unregisters.
    static void REGISTRA_JANELA(const std::string& nome, TFabricaJanela fabrica);
    void ABRE_JANELA(const std::string& nome, const TParametrosJanela& valores = {});

    // The step of a writer that is not available yet.
    bool GERACAO_INDISPONIVEL(int documento);

    // --- what the conta-corrente driver calls on the window (its own unit) --------
    bool CANCELA();                       // the cancel flag, never asking
    void VER_ERRO(const std::string& E);  // "ERRO DE ESTRUTURA" box and the log line
    plat::Prompts& usuario() { return prompts(); }

    // Texts of the driver's messages, shared with the tests.
    static const char* const MSG_SEM_MES;
    static const char* const MSG_SEM_ENTIDADE;
    static const char* const MSG_SEM_TIPO;
    static const char* const MSG_SUCESSO;
    static const char* const MSG_COM_ERROS;
    static const char* const MSG_NENHUM_ARQUIVO;
    static const char* const MSG_CANCELADA;
    static const char* const MSG_ERRO_DESCRITOR;
    static const char* const MSG_ANO_ANTERIOR;
    static const char* const MSG_COLETOR;

private:
    // The four steps nested in the driver; D is the period-end date.
    void ETAPA_CONTA_CONTABIL();
    void ETAPA_CONTA_CORRENTE();
    void ETAPA_CONCILIACAO();
    void VERIFICA_ENCERRAMENTO_13();
    bool verificacoes();
    bool cancelado();
    bool faltamEntidades(const std::string& tipo, const std::string& rotulo, bool incluiSemCodigo);
    void apagaDescritor(const std::string& tipo, bool porCodigoRezere);
    void fechaPcasp() noexcept;
    bool gravaDescritor();
    plat::Value empresaSelecionada() const;
    plat::Value codigoRezere() const;

    std::string mexer_;  // CADCLI.MEXER of the run
    plat::Date D_{};
    std::array<bool, 4> gerados_{};  // the ticked documents whose file was written
    int arquivosGravados_ = 0;        // files of the run saved, re-send file included

    // Lifts the lock inside `tx`: the stored date (null when none).
    plat::Value TIRA_TRAVADIARIO(plat::Transaction& tx);
    // Puts a lifted lock back inside `tx`; a null value writes nothing.
    void POE_TRAVADIARIO(plat::Transaction& tx, const plat::Value& salvo);

    void aviso(const std::string& texto);
    // `grava` as the save step of SALVA_ARQUIVO, with its message on a failure.
    void salvaComAviso(const std::function<void()>& grava);
    // A step that failed: its log row marked, "ERRO: " + the reason in the
    // error log, and the reason shown.
    void falhaPasso(const std::string& motivo);
    plat::Prompts& prompts() { return prompts_ ? *prompts_ : plat::prompts(); }

    TDM& dm_;
    plat::Prompts* prompts_;
    TTelaMensal semTela_;
    TTelaMensal* tela_;
    plat::Progress* progresso_;
    std::vector<TLinhaLog> linhas_;
    int totalPasso_ = 0;
    int posicaoPasso_ = 0;
    int totalExecucao_ = 0;
    int posicaoExecucao_ = 0;
};
