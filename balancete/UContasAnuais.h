#pragma once
// The work behind the "Contas Anuais" window, without a screen: the choice
// of the entity, the checks of a run, the yearly Balancos file
// (GERA_BALANCOS) and the log and print rows. The window only shows what
// this class tells its TTelaAnual and passes on the user's choices.

#include <optional>
#include <string>
#include <vector>

#include "app/tela_anual.h"
#include "platform/clientdataset.h"
#include "platform/money.h"
#include "platform/progress.h"
#include "platform/prompts.h"
#include "platform/report.h"

class TDM;

inline constexpr const char* PACOTE_ISOLADO = "ISOLADO";
inline constexpr const char* PACOTE_CONJUNTO = "CONJUNTO";

// How a writer or a run ended (database and file errors are raised).
enum class TResultadoAnual { Gerado, Recusado, Cancelado };

class TContasAnuais {
public:
    struct Entidade {
        std::string EMPRESA;
        std::string NOME;
        friend bool operator==(const Entidade&, const Entidade&) = default;
    };

    // Without prompts of its own the work asks plat::prompts() at each message;
    // without a progress it reports nowhere and is never cancelled.
    explicit TContasAnuais(TDM& dm, TTelaAnual* tela = nullptr, plat::Prompts* prompts = nullptr,
                           plat::Progress* progresso = nullptr);

    // --- state of the window -------------------------------------------------
    std::string TIPO_PACOTE;  // ComboTipo's text: "ISOLADO", "CONJUNTO" or empty
    std::string ENTIDADE;     // TABEMPRESA.EMPRESA of the chosen entity, or empty
    bool GERA_CODIGO_REZERE = false;
    std::string CODREZERE;
    std::string TCE = "0";
    std::string ANO;
    std::string SIAFI;
    std::string ENTXML;  // group heading of the print rows, kept from run to run
    bool BALANCOS_MARCADO = false;  // item "BALANÇOS" of CkAnual
    int i = 0;                      // index of the log row added last

    // Print rows: Entidade (155) and Descr (255), indexed on ENTIDADE.
    plat::ClientDataSet CdsImp{"CdsImp"};

    // --- the window's handlers, without the widgets ---------------------------
    // Show: the grouping flag from the parameter row.
    void FormShow();
    // "ISOLADO": the entities the user may choose among and the parameter
    // row's own entity, when it exists.
    struct EscolhaIsolado {
        bool varias = false;  // more than one entity to choose from
        std::optional<Entidade> propria;
    };
    EscolhaIsolado ESCOLHA_ISOLADO();
    // An entity the user typed: found among those that may be chosen?
    std::optional<Entidade> PROCURA_ENTIDADE(const std::string& numero);

    // "&Gerar Arquivos": the checks in order, the writer, the closing message.
    // The run starts with no cancel request and ends with none: a request
    // seen is answered with MSG_CANCELADA.
    TResultadoAnual GERAR();
    // The yearly Balancos file of the chosen package. The step text, the
    // step's position per value and the run's per log row go to the
    // progress, whose cancel poll follows each value; a cancel stops the
    // writer before anything is saved.
    TResultadoAnual GERA_BALANCOS();
    // A log row and, unless it is the descriptor's, a print row.
    void Insere(const std::string& descricao);
    void MARCA_FEITO();  // the row added last is done

    // Key of a section of "REZERE.INI" beside the program; empty when missing.
    static std::string CAMINHO(const std::string& secao, const std::string& chave);
    // The REZERE code of an entity with budget data; 0 when none.
    int RETORNA_ENTIDADE(const std::string& entidade);
    // The print rows as report groups, in the order of the index.
    std::vector<plat::ReportGroup> GRUPOS_IMPRESSAO();

    // The file the run writes into DIRETORIO_ANUAL.
    std::string NOME_ARQUIVO() const;

    // Where the run reports, and the cancel request it polls.
    plat::Progress& progresso() const { return *progresso_; }

    // Texts of the messages, shared with the tests.
    static const char* const MSG_SITE;
    static const char* const MSG_SUCESSO;
    static const char* const MSG_CANCELADA;
    static const char* const MSG_COLETOR;

    // How the values of one entity block are filtered (internal).
    struct Filtro;
    struct Bloco;

private:
    void aviso(const std::string& texto);
    void simples(const std::string& texto);
    bool verificacoes();
    void criaImpressao();
    void passo(int total, int posicao);
    void avancaExecucao();
    void recusaSemCodigo(const std::string& empresa, const std::string& nome);
    std::optional<std::vector<Bloco>> blocos();
    std::optional<int> entidadeDescritor();
    plat::Money valor(const std::string& sql, const Filtro& filtro);

    TDM& dm_;
    plat::Prompts& prompts() { return prompts_ ? *prompts_ : plat::prompts(); }
    plat::Prompts* prompts_;
    TTelaAnual semTela_;
    TTelaAnual* tela_;
    plat::Progress* progresso_;
    std::string status_;
    int totalPasso_ = 0;
    int totalExecucao_ = 0;
    int posicaoExecucao_ = 0;
    struct Datas {
        plat::Date inicio, fim;
    };
    Datas valoresAno_;  // 1 January and 31 December of the run's exercise
};
