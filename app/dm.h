#pragma once
// The data module: the program's one point of access to its databases, the
// shared datasets every window and generator uses, and the program-wide
// values of the run.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clientdataset.h"
#include "platform/connection.h"
#include "platform/database.h"

// --- Program-wide values ---------------------------------------------------

extern std::string ANO_EXERCICIO;  // year of the configuration file
extern std::string ANO_XSD;        // layout year of the schemas
extern std::string XSD_PPA_INICIAL, XSD_LDO_INICIAL, XSD_LOA_INICIAL, XSD_PPA_ATUALIZADO,
    XSD_LDO_ATUALIZADA, XSD_LOA_ATUALIZADA, XSD_CADASTRO_PLANEJAMENTO, XSD_CADASTROSCONTABEIS,
    XSD_CONTASCORRENTES, XSD_CONTASCONTABEIS, XSD_CONTASCONTABEIS_13, XSD_CONTASCORRENTES_13,
    XSD_CONTASCONTABEIS_14, XSD_CONTASCORRENTES_14, XSD_CONCILIACOESBANCARIASMENSAIS, XSD_BALANCOS,
    XSD_CONTRATOSCONCESSAO, XSD_PRECATORIOS;
extern std::string NOME_USUARIO;
extern int VERSAO_EVENTO;
extern const char* const MASCARA_CONTA;
extern int NIVEIS_MASCARA;
// The open transaction of the writers (inactive when none) and of the loader.
extern plat::Transaction TRANSACAO;
extern plat::Transaction TRANSACAO_CARGA;
extern int ERROS_GRAVACAO;
extern std::string CGC_MUNICIPIO;  // CADCLI.CGC, set when the main window is shown
extern std::string DIRETORIO_ANUAL;  // output folder of the yearly file; the annual window's own
extern const char* const ANO_LAYOUT;

struct ArvoreRegistroQrb;  // app/qrb_xml.h

// Fills the schema base names for an exercise year (as ConexaoBeforeConnect
// does at every connect).
void DEFINE_NOMES_XSD(const std::string& anoExercicio);

class TDM {
public:
    TDM();  // runs DataModuleCreate
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    void DataModuleCreate();

    // --- Connections -------------------------------------------------------
    plat::Connection Conexao{"Conexao"};
    plat::Connection ConexaoPCASP{"ConexaoPCASP"};
    void ConexaoBeforeConnect(plat::Connection& c);
    void ConexaoPCASPBeforeConnect(plat::Connection& c);

    // --- Datasets of the start-up and of the module's own routines ----------
    plat::ClientDataSet qrAtualiza{"qrAtualiza"};
    plat::ClientDataSet QrCliente{"QrCliente"};
    plat::ClientDataSet CdsEntidade{"CdsEntidade"};
    plat::ClientDataSet CDS_UO{"CDS_UO"};
    plat::ClientDataSet CDS_UE{"CDS_UE"};
    plat::ClientDataSet CdsConpla_Tce{"CdsConpla_Tce"};
    plat::ClientDataSet CdsCatec{"CdsCatec"};
    plat::ClientDataSet CdsElemento{"CdsElemento"};
    plat::ClientDataSet CdsPCasp{"CdsPCasp"};
    plat::ClientDataSet CdsLogPcasp{"CdsLogPcasp"};
    plat::ClientDataSet cdsRecente{"cdsRecente"};

    // --- Generic datasets whose SQL callers set ------------------------------
    plat::ClientDataSet QrGeral{"QrGeral"};
    plat::ClientDataSet QrAux{"QrAux"};
    plat::ClientDataSet QRAUX2{"QRAUX2"};
    plat::ClientDataSet qraux3{"qraux3"};
    plat::ClientDataSet CdsAux{"CdsAux"};
    plat::ClientDataSet CdsAux2{"CdsAux2"};
    plat::ClientDataSet CdsAux3{"CdsAux3"};
    plat::ClientDataSet CdsTabela{"CdsTabela"};
    plat::ClientDataSet CdsTabAnt{"CdsTabAnt"};
    plat::ClientDataSet CdsConjunto{"CdsConjunto"};
    plat::ClientDataSet CdsProg{"CdsProg"};
    plat::ClientDataSet CdsLdo{"CdsLdo"};
    plat::ClientDataSet SQL{"SQL"};
    plat::ClientDataSet QrAtualiza2{"QrAtualiza2"};

    // --- Reference datasets ----------------------------------------------------
    plat::ClientDataSet CdsCliente{"CdsCliente"};
    plat::ClientDataSet CdsLocReceita{"CdsLocReceita"};
    plat::ClientDataSet CdsLocDespesa{"CdsLocDespesa"};

    // --- The viewer's report set and the planning sets --------------------------
    plat::ClientDataSet Qrb{"Qrb"};
    plat::ClientDataSet CdsDescontos{"CdsDescontos"};
    plat::ClientDataSet CdsRecorc{"CdsRecorc"};
    plat::ClientDataSet CdsPrograma{"CdsPrograma"};
    plat::ClientDataSet CdsMetasPPA{"CdsMetasPPA"};
    plat::ClientDataSet CdsAcao{"CdsAcao"};
    plat::ClientDataSet CdsDadosAcao{"CdsDadosAcao"};
    plat::ClientDataSet CdsReceita{"CdsReceita"};
    plat::ClientDataSet Sumario{"Sumario"};
    plat::ClientDataSet CdsCadIndicador{"CdsCadIndicador"};
    plat::ClientDataSet CdsCadIndicadorPai{"CdsCadIndicadorPai"};

    // --- The viewer's data report: the walk of a file into Qrb (app/qrb_xml.cpp) ---
    // The keep flag: 1 while the records of a trial balance are read, so that
    // the account and entity of one record carry to the next. It keeps its
    // value from one report to the next, as do the walk's texts.
    int Tag = 0;
    // A text the walk collected; a value for a number field remembers the
    // element it came from and that element's line, for the message.
    struct TextoQrb {
        std::string texto;
        std::string elemento;
        int linha = 0;
    };
    // CORRENTE and CAMPOS grow without limit in the rules but their fields
    // keep 200 characters: what lies beyond is never kept.
    struct TextoLongoQrb {
        std::string texto;
        size_t caracteres = 0;
        void acrescenta(std::string_view parte);
        void limpa() { texto.clear(); caracteres = 0; }
    };
    struct TextosQrb {
        TextoQrb entidade, conta;
        TextoLongoQrb corrente, campos;
        std::string tag;
        TextoQrb natInicial, natFinal, saldoInicial, credito, debito, saldoFinal;
    };
    TextosQrb textosQrb;

    // Closes Qrb, defines its twelve fields and creates it empty.
    void CRIA_QRB();
    // Closes Qrb and fills it from the records of the file `arquivo`, read as
    // a stream; its order (index field names) applies once the walk ends. A
    // file without records leaves Qrb closed. `referencia` is the file's
    // schema reference; without it the walk reads it from the file.
    // Throws ErroValorQrb for a value its field cannot take (the rows before
    // it stay) and plat::XmlError for a file that cannot be read.
    void CARREGA_XML_QRB(const std::string& arquivo);
    void CARREGA_XML_QRB(const std::string& arquivo, const std::string& referencia);
    // The rules' steps over one record (`no`: an element of the record's
    // expanded subtree).
    void CARREGA_NO_QRB(const ArvoreRegistroQrb& arvore, int no, bool paiRegistro);
    void LE_REGISTRO_QRB(const ArvoreRegistroQrb& arvore, int no);
    void LIMPA_REGISTRO_QRB();
    void COLETA_CAMPOS_QRB(const ArvoreRegistroQrb& arvore, int no);
    void GRAVA_REGISTRO_QRB();

    // --- Routines ---------------------------------------------------------------
    // Appends a PCASP_LOG row; never reports a failure.
    void GRAVA_LOG_PCASP(const std::string& REF, const std::string& TIPO_LANC);
    // Records a generated file in "ARQREZERERECENTE.XML" of the exercise folder.
    void XML_RECENTES(const std::string& ARQUIVO);
    // Whether the folder exists (after creating it with its parents when `cria`).
    bool diretorio(const std::string& diret, bool cria);
    // The chart-of-accounts loading run when CdsConpla_Tce opens.
    void CdsConpla_TceAfterOpen(plat::ClientDataSet& ds);
    // The application-wide exception handler.
    void AppException(std::exception_ptr e);
    // Runs `grava` (which returns the rows the database refused) as one unit
    // of work on Conexao, by the save protocol: in TRANSACAO, begun here and
    // committed when no row was refused, rolled back when any was or when
    // `grava` throws. When a transaction is already open the unit joins it
    // under a savepoint, taken back in the same cases, and its owner ends it.
    // Returns the refused rows.
    int GRAVA_EM_TRANSACAO(const std::function<int()>& grava);

    // The end of a generation run: closes the working sets the generators
    // filled (the generic command sets and CdsTabela, CdsTabAnt, CdsConjunto)
    // and gives the freed heap back to the system, so that a run that read
    // the year's journal does not keep its memory. The reference sets and
    // the parameter row stay as they are.
    void liberaMemoriaDaExecucao();

    // Opens a dataset if it is closed (a small convenience of the callers).
    static void abre(plat::ClientDataSet& ds) {
        if (!ds.active()) ds.open();
    }

private:
    void configuraDatasets();
    void reconcileMensagem(plat::ClientDataSet& ds);
    void reconcileTraduzido(plat::ClientDataSet& ds, bool cancelaExclusao);
    void organAfterPost(plat::ClientDataSet& ds);
    int importaPlano(plat::ClientDataSet& conpla, plat::ClientDataSet& plano);
};

extern TDM* DM;

// One view of the database for the reads of a document that sends rows other
// programs load (the other entities' registers, balances and details): a
// read-only snapshot on DM->Conexao, held while the object lives, so that a
// load another program commits meanwhile is wholly in the document or wholly
// out of it. The run's own writes keep their transactions and are not in the
// view: what the run wrote after it began is read the usual way. An inner
// scope uses the view of the outer one.
class TLeituraConsistente {
public:
    explicit TLeituraConsistente(bool abre = true);
    ~TLeituraConsistente();
    TLeituraConsistente(const TLeituraConsistente&) = delete;
    TLeituraConsistente& operator=(const TLeituraConsistente&) = delete;

    // The view open now, or nullptr when none.
    static plat::Transaction* ATUAL();

private:
    plat::Transaction vista_;
};

// Reads of `ds` go through the open view (when one is) while this lives.
class TLeituraNaVista {
public:
    explicit TLeituraNaVista(plat::ClientDataSet& ds) : ds_(ds), antes_(ds.readTransaction) {
        ds.readTransaction = TLeituraConsistente::ATUAL();
    }
    ~TLeituraNaVista() { ds_.readTransaction = antes_; }
    TLeituraNaVista(const TLeituraNaVista&) = delete;
    TLeituraNaVista& operator=(const TLeituraNaVista&) = delete;

private:
    plat::ClientDataSet& ds_;
    plat::Transaction* antes_;
};
