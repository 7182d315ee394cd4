#pragma once
// The work behind the "Peças do Planejamento" window, without a screen: the
// window's choices, the values every planning writer reads, the file log and
// the error log, the routines the writers share (Insere, sql, the REZERE-code
// lookups, the function check, the digit filters, CAMINHO), the writers'
// frame, the planning register writer and the generation driver. The window
// (Tfrminicial) shows what this class tells its TTelaAnual and implements the
// plat::Progress through which the bar moves, the file name shows and
// "Cancela&r" is heard.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tela_anual.h"
#include "planning/FuncoesInicial.h"
#include "platform/database.h"
#include "platform/progress.h"
#include "platform/prompts.h"

class TDM;

// One row of lstArqs.
struct TLinhaPlanejamento {
    std::string nome;       // "Nome": lblarqatu when the row was added
    std::string regs;       // "Regs.": TotalParts when the row was added
    std::string descricao;  // "Descrição"
    int estado = IMAGEM_PROBLEMAS;
};

// How a run ended, for what the window shows after it.
struct TFimPlanejamento {
    enum class Foco { Nenhum, Documentos, Quadrimestre };
    bool logErros = false;  // tab "Log Erros" to the front
    Foco foco = Foco::Nenhum;
    int arquivos = 0;       // files written
};

class TGeracaoPlanejamento {
public:
    // Without prompts of its own the work asks plat::prompts() at each
    // message; without a progress it reports nowhere and is never cancelled.
    explicit TGeracaoPlanejamento(TDM& dm, TTelaAnual* tela = nullptr, plat::Prompts* prompts = nullptr,
                                  plat::Progress* progresso = nullptr);
    virtual ~TGeracaoPlanejamento();
    TGeracaoPlanejamento(const TGeracaoPlanejamento&) = delete;
    TGeracaoPlanejamento& operator=(const TGeracaoPlanejamento&) = delete;

    // --- the window's choices --------------------------------------------------------
    static const char* const TIPOS[2];          // COMBOTIPO: "INICIAL", "ATUALIZADO"
    static const char* const QUADRIMESTRES[3];  // RzMes
    static const char* const DOCUMENTOS[5];     // RzCheckList1
    static const char* const PPA_SEM_INICIAL;   // caption of item 1 under "INICIAL"
    int COMBOTIPO = -1;                         // -1: none chosen
    int RzMes = -1;
    std::array<bool, 5> RzCheckList1{};
    // "04", "08" or "12" for the chosen quadrimester; empty when none.
    std::string QUADRIMESTRE() const;

    // --- values the driver sets and the writers read --------------------------------
    std::string Ano;
    static inline std::string DIRETORIO_PLANEJAMENTO;
    static inline std::string CODIGO_MUNICIPIO_SIAFI;
    static inline std::string ENTIDADE_REZERE_PLANEJAMENTO;
    static void LIMPA_GLOBAIS();
    // The family's planning program, which must lie beside this one for the LDO.
    static inline std::string PROGRAMA_PPA_LDO = "KOVRA81.EXE";

    // --- the two logs ---------------------------------------------------------------------
    const std::vector<TLinhaPlanejamento>& lstArqs() const { return linhas_; }
    const std::vector<std::string>& Memo1() const { return erros_; }
    void AcrescentaErro(const std::string& linha);
    int i = -1;  // the row added last
    void EstadoLinha(int estado);  // of row i
    std::string lblarqatu;
    void DefineArquivo(const std::string& nome);  // lblarqatu, shown at once

    // --- progress: progresso.TotalParts / PartsComplete -------------------------------------
    void TotalParts(int n);
    void PartsComplete(int n);
    void AvancaParte();
    int totalParts() const { return total_; }
    int partsComplete() const { return completo_; }
    plat::Progress& progresso() const { return *progresso_; }

    // --- shared routines ------------------------------------------------------------------
    void Insere(const std::string& descricao);
    // Opens the statement on DM.QrGeral with its values bound and logs the
    // section; a failure is a log line, a box and row i in state 0, and
    // leaves QrGeral with no rows.
    void sql(const std::string& descricao, const std::string& comando, const plat::Params& params = {});
    int RETORNA_ENTIDADE(const std::string& entidade, const std::string& prefixo);
    int RETORNA_UO(const std::string& uo, const std::string& prefixo);
    int RETORNA_UE(const std::string& ue, const std::string& prefixo);
    std::string VALIDA_ACAO(const std::string& modulo, const std::string& acao);
    // A code that is not a whole number raises std::invalid_argument.
    std::string VALIDA_FUNCAO(const std::string& modulo, const std::string& funcao);
    static std::string SO_NUMEROS_INICIAL(const std::string& texto);
    static std::string SO_NUMEROS_VIRGULA(const std::string& texto);
    static std::string CAMINHO(const std::string& secao, const std::string& chave);

    // --- the data routines ---------------------------------------------------------------------
    FuncoesInicial& Funcoes() { return funcoes_; }

    // --- the writers ---------------------------------------------------------------------------
    // The planning register; errors and the cancel's abort leave it with
    // nothing saved.
    void CADASTRO_PLANEJAMENTO(const std::string& modo, const std::string& quadrimestre, const std::string& ano);
    virtual void PPA_ATUAL(const std::string& quadrimestre);
    virtual void LDO_INICIAL();
    virtual void LDO_ATUAL(const std::string& quadrimestre);
    virtual void LOA_INICIAL();
    virtual void LOA_ATUAL(const std::string& quadrimestre);
    // The frame of the PPA, LDO and LOA writers: `corpo` runs under one
    // handler for every error (an abort included): row i in state 0, "ERRO: "
    // + the text in the error log and a box; the driver goes on. True when
    // it ran to its end.
    bool EXECUTA_ESCRITOR(const std::function<void()>& corpo);
    // The LDO's year must be one of the plan's four; raises with the user's
    // message otherwise.
    void VERIFICA_ANO_LDO();
    // Budget lines of the reserve of contingency moved to their category's
    // "00" breakdown; each statement committed by itself.
    void CORRIGE_RESERVA_CONTINGENCIA();
    // The initial LOA's revenue deductions, once: in one transaction,
    // committed only when no row was refused.
    void DEDUCOES_RECEITA();
    // A writer that saved its file.
    void ArquivoGerado() { ++arquivos_; }

    // --- the driver ---------------------------------------------------------------------------
    // "&Gerar Arquivos". An error or the cancel's abort that leaves the
    // register is raised again after the closing report.
    TFimPlanejamento btngerarClick();
    // "Cancela&r" while a writer runs.
    bool cancelado();  // the cancel flag, polled
    void testaCancelamento();  // raises plat::SilentAbort when the flag is set

    // Texts of the driver's messages, shared with the tests.
    static const char* const MSG_MARQUE;
    static const char* const MSG_SEM_ENTIDADE;
    static const char* const MSG_SEM_SIAFI;
    static const char* const MSG_SEM_DIRETORIO;
    static const char* const MSG_QUADRIMESTRE;
    static const char* const MSG_ATUALIZE_PPA;
    static const char* const MSG_CONVERSAO_PPA;
    static const char* const MSG_CONFIRA_METAS;
    static const char* const MSG_LOA_ENTIDADE;
    static const char* const MSG_CANCELADA;
    static const char* const MSG_COM_ERROS;
    static const char* const MSG_NENHUM;
    static const char* const MSG_SUCESSO;
    static const char* const MSG_TIPO_PACOTE;

protected:
    TDM& dm_;
    void aviso(const std::string& texto);
    plat::Prompts& prompts() { return prompts_ ? *prompts_ : plat::prompts(); }

private:
    bool verificacoes(TFimPlanejamento& fim);
    void documentos(TFimPlanejamento& fim);
    void fechamento(TFimPlanejamento& fim, bool aposVerificacoes);

    plat::Prompts* prompts_;
    TTelaAnual semTela_;
    TTelaAnual* tela_;
    plat::Progress* progresso_;
    FuncoesInicial funcoes_;
    std::vector<TLinhaPlanejamento> linhas_;
    std::vector<std::string> erros_;
    int total_ = 0;
    int completo_ = 0;
    int arquivos_ = 0;
    bool sucesso_ = true;
    bool quadrimestreAvisado_ = false;
    bool semQuadrimestreFinal_ = false;  // every ticked document wanted a quadrimester
    int pedidos_ = 0;  // documents ticked that had something to do
};
