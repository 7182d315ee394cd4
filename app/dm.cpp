/*
 * Holds the data module and the program-wide state its routines share: the exercise year, the XSD
 * names derived from it, the two transactions, and the global DM pointer that the constructor
 * sets. Before either connection opens, its hook resolves the database file through the
 * configuration and tests it. When the file cannot be used, the hook ends the program with a
 * reason in Portuguese. configuraDatasets wires each dataset to its connection, SQL, fields, and
 * save and error handlers. The routines that follow write the PCASP log, keep the recent-files
 * list, import the chart of accounts, run writes in one transaction or savepoint, and hold a read
 * snapshot.
 */
#include "app/dm.h"

#include <filesystem>
#include <optional>

#include "app/configuracao.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "app/erro_banco.h"
#include "app/trata_erro.h"
#include "app/versao.h"
#include "platform/database_file.h"
#include "platform/inifile.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "platform/prompts.h"

using plat::ClientDataSet;
using plat::FieldDef;
using plat::FieldType;
using plat::ReconcileAction;
using plat::UpdateKind;
using plat::Value;

// ANO_EXERCICIO is rewritten by both connection hooks, and ANO_XSD by DEFINE_NOMES_XSD.
std::string ANO_EXERCICIO, ANO_XSD;
// Set by DEFINE_NOMES_XSD, which the main connection's hook calls on every connect.
std::string XSD_PPA_INICIAL, XSD_LDO_INICIAL, XSD_LOA_INICIAL, XSD_PPA_ATUALIZADO, XSD_LDO_ATUALIZADA,
    XSD_LOA_ATUALIZADA, XSD_CADASTRO_PLANEJAMENTO, XSD_CADASTROSCONTABEIS, XSD_CONTASCORRENTES,
    XSD_CONTASCONTABEIS, XSD_CONTASCONTABEIS_13, XSD_CONTASCORRENTES_13, XSD_CONTASCONTABEIS_14,
    XSD_CONTASCORRENTES_14, XSD_CONCILIACOESBANCARIASMENSAIS, XSD_BALANCOS, XSD_CONTRATOSCONCESSAO,
    XSD_PRECATORIOS;
std::string NOME_USUARIO;
int VERSAO_EVENTO = 0;
const char* const MASCARA_CONTA = "!9.9.9.99.99.99;0;_";
// Derived from MASCARA_CONTA in DataModuleCreate.
int NIVEIS_MASCARA = 0;
// TRANSACAO is the transaction that GRAVA_EM_TRANSACAO starts and ends. The destructor rolls both
// back quietly.
plat::Transaction TRANSACAO;
plat::Transaction TRANSACAO_CARGA;
int ERROS_GRAVACAO = 0;
std::string CGC_MUNICIPIO;
std::string DIRETORIO_ANUAL;
const char* const ANO_LAYOUT = "2013";

// Set by the constructor. The destructor clears it only while it still points at that instance.
// TLeituraConsistente reads it.
TDM* DM = nullptr;

namespace {

const char* const kCaptionErroBase = "Erro na Base de Dados";

// A four-digit year, or nothing: the database name and the layout year need one.
bool anoValido(const std::string& ano) {
    // "2013" passes; "13", "2O13" and "" fail.
    if (ano.size() != 4) return false;
    for (char c : ano)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string pastaPrograma() { return DIRETORIO_PROGRAMA(); }

// Key "ano" of section "ZORV" of the configuration file beside the program.
std::string anoDoPrograma(const std::string& padrao) {
    // Always the file beside the program, never the per-user copy that DIRETORIO_INI may choose.
    plat::IniFile ini(pastaPrograma() + "Zorv.ini");
    return ini.readString("ZORV", "ano", padrao);
}

void fimPorBaseAusente(const std::string& texto) {
    plat::prompts().message(kCaptionErroBase, texto, plat::Icon::Error);
    // The message is shown before the program is ended with status 1.
    plat::endProgram(1);
}

// The engine's reason why the database `banco` (a location as the folder
// resolver gives it) cannot be opened, as a line staff can act on: a missing
// file, a file that is no database, a read-only file and a file another
// program holds all read "não encontrada" in the message above it.
std::string motivoBaseAusente(const std::string& banco) {
    const plat::ConnectParams p = PARAMETROS_CONEXAO(banco);
    const std::optional<plat::DbError> erro = plat::Database::attachError(p);
    const std::string arquivo = "o arquivo " + p.database;
    // The database could not be attached, yet the engine gave no error to explain it, so the
    // general line is used.
    if (!erro) return "Motivo: " + arquivo + " não pôde ser aberto.";
    switch (plat::attachFailureOf(*erro)) {
        case plat::AttachFailure::MissingFile: return "Motivo: " + arquivo + " não existe.";
        case plat::AttachFailure::NotADatabase: return "Motivo: " + arquivo + " não é um banco de dados Firebird.";
        case plat::AttachFailure::ReadOnly: return "Motivo: " + arquivo + " só permite leitura.";
        case plat::AttachFailure::Locked: return "Motivo: " + arquivo + " está bloqueado por outro programa.";
        case plat::AttachFailure::ServerUnreachable:
            return "Motivo: o servidor de banco de dados não respondeu (" + p.database + ").";
        case plat::AttachFailure::Other: break;
    }
    std::string texto = erro->what();
    // Newlines become " - " so the engine's text fits on one bracketed line. The search resumes at
    // the replacement, which holds no newline.
    for (size_t i = texto.find('\n'); i != std::string::npos; i = texto.find('\n', i)) texto.replace(i, 1, " - ");
    // A shut-down, damaged or cut-short database says so in Portuguese; the
    // engine's own words follow for support.
    const std::string motivo = MOTIVO_ERRO_BANCO(erro->what());
    if (!motivo.empty()) return "Motivo: " + motivo + "\r(" + texto + ")";
    return "Motivo: " + arquivo + " não pôde ser aberto.\r(" + texto + ")";
}

// A file shorter than the database it holds opens, and fails only when a
// statement reaches the missing part: told at the start instead. Of a
// database in several files the later file that is short, or missing, is
// named; `soContinuacao` asks for that case alone.
std::string motivoBaseIncompleta(const std::string& banco, bool soContinuacao = false) {
    const plat::ConnectParams p = PARAMETROS_CONEXAO(banco);
    // Reports the short file, or a missing later file, with its size and the size needed. An empty
    // result means every file is whole.
    const std::optional<plat::ShortDatabaseFile> falta = plat::missingDatabaseBytes(p.database);
    // With soContinuacao set, a short first file is ignored, because the caller wants only the
    // reason that blocks attaching.
    if (!falta || (soContinuacao && !falta->continuation)) return {};
    const std::string restaure = ". Restaure a última cópia de segurança do banco de dados e chame o suporte.";
    // For example, a first file of 1000 bytes whose database needs 4096 reads "(tem 1000 bytes e o
    // banco de dados ocupa 4096)".
    const std::string tamanhos =
        "(tem " + std::to_string(falta->bytes) + " bytes e o banco de dados ocupa " + std::to_string(falta->needed);
    if (!falta->continuation)
        return "Motivo: o arquivo " + p.database + " está incompleto " + tamanhos + ")" + restaure;
    const std::string arquivo = "Motivo: o arquivo " + falta->file + ", continuação do banco de dados " + p.database;
    if (!falta->exists) return arquivo + ", não existe" + restaure;
    return arquivo + ", está incompleto " + tamanhos + " nele)" + restaure;
}

}  // namespace

void DEFINE_NOMES_XSD(const std::string& ano) {
    int n = 0;
    try {
        // A year that is not a number counts as 0, so the 2013 names are used.
        n = std::stoi(ano);
    } catch (...) {
        n = 0;
    }
    // Years up to 2013 share the 2013 schemas. From 2014 on, the year itself names them, so "2015"
    // gives "REZERE_LOA_ATUALIZADA_2015_A".
    ANO_XSD = n <= 2013 ? std::string("2013") : ano;
    auto nome = [](const char* base) { return std::string("REZERE_") + base + "_" + ANO_XSD + "_A"; };
    // The three initial-plan names are set only for years after 2006; otherwise they keep whatever
    // they held.
    if (n > 2006) {
        XSD_PPA_INICIAL = nome("PPA_INICIAL");
        XSD_LDO_INICIAL = nome("LDO_INICIAL");
        XSD_LOA_INICIAL = nome("LOA_INICIAL");
    }
    XSD_PPA_ATUALIZADO = nome("PPA_ATUALIZADO");
    XSD_LDO_ATUALIZADA = nome("LDO_ATUALIZADA");
    XSD_LOA_ATUALIZADA = nome("LOA_ATUALIZADA");
    XSD_CADASTRO_PLANEJAMENTO = nome("CADASTRO_PLANEJAMENTO");
    XSD_CADASTROSCONTABEIS = nome("CADASTROSCONTABEIS");
    XSD_CONTASCORRENTES = nome("CONTASCORRENTES");
    XSD_CONTASCONTABEIS = nome("CONTASCONTABEIS");
    XSD_CONTASCONTABEIS_13 = nome("CONTASCONTABEIS_13");
    XSD_CONTASCORRENTES_13 = nome("CONTASCORRENTES_13");
    XSD_CONTASCONTABEIS_14 = nome("CONTASCONTABEIS_14");
    XSD_CONTASCORRENTES_14 = nome("CONTASCORRENTES_14");
    XSD_CONCILIACOESBANCARIASMENSAIS = nome("CONCILIACOESBANCARIASMENSAIS");
    // The balance-sheet schema is named after the following year: ANO_XSD "2013" gives
    // "REZERE_BALANCOS_2014_A".
    XSD_BALANCOS = "REZERE_BALANCOS_" + std::to_string(std::stoi(ANO_XSD) + 1) + "_A";
    XSD_CONTRATOSCONCESSAO = nome("CONTRATOSCONCESSAO");
    XSD_PRECATORIOS = nome("PRECATORIOS");
}

TDM::TDM() {
    // DM points at the newest module. The destructor clears it only if it still does.
    DM = this;
    DataModuleCreate();
}

TDM::~TDM() {
    // The recent-list callback captures this, so it is removed before the module goes away.
    DEFINE_REGISTRO_RECENTES(nullptr);
    // A database gone by now (shut down, connection lost) was told already.
    TRANSACAO.rollbackQuietly();
    TRANSACAO_CARGA.rollbackQuietly();
    if (DM == this) DM = nullptr;
}

void TDM::DataModuleCreate() {
    // The exception handler is reached through AppException; the program's
    // main routes every exception that leaves an event handler there.
    // Amounts are written with a point: the money type never uses locale
    // separators, so nothing is set here.
    NIVEIS_MASCARA = 1;
    // One level plus one per dot: MASCARA_CONTA has five dots, so NIVEIS_MASCARA becomes 6.
    for (const char* p = MASCARA_CONTA; *p; ++p)
        if (*p == '.') ++NIVEIS_MASCARA;
    // The hooks run each time their connection opens, so the year and the database file are read
    // again on every connect.
    Conexao.beforeConnect = [this](plat::Connection& c) { ConexaoBeforeConnect(c); };
    ConexaoPCASP.beforeConnect = [this](plat::Connection& c) { ConexaoPCASPBeforeConnect(c); };
    // Sends recent-file registrations to XML_RECENTES until the destructor removes the callback.
    DEFINE_REGISTRO_RECENTES([this](const std::string& f) { XML_RECENTES(f); });
    configuraDatasets();
}

// ---------------------------------------------------------------------------
// Connections

void TDM::ConexaoBeforeConnect(plat::Connection& c) {
    // The year comes from the file beside the program; "2013" names ZORV2013.FDB.
    ANO_EXERCICIO = anoDoPrograma("");
    const std::string arquivo = "ZORV" + ANO_EXERCICIO + ".FDB";
    // Without a four-digit year there is no database to name: treat it as missing.
    const std::string ausente = "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.";
    if (!anoValido(ANO_EXERCICIO))
        fimPorBaseAusente(ausente + "\rMotivo: a chave Ano de ZORV.INI não traz um ano de quatro dígitos (\"" +
                          ANO_EXERCICIO + "\").");
    // The test uses "D", which TESTA_BANCO reads as the "B" folder, the same folder the reasons
    // and the connection use below.
    if (!TESTA_BANCO(arquivo, "D")) {
        // The engine opens no database a later file of which is missing or
        // lacks its header; that file is the reason, not the first one.
        const std::string continuacao = motivoBaseIncompleta(RETORNA_DIRETORIO("B") + arquivo, true);
        fimPorBaseAusente(ausente + "\r" +
                          (continuacao.empty() ? motivoBaseAusente(RETORNA_DIRETORIO("B") + arquivo) : continuacao));
    }
    // Even when the engine attaches, a short first file would only fail later, so the program ends
    // here.
    if (const std::string incompleta = motivoBaseIncompleta(RETORNA_DIRETORIO("B") + arquivo); !incompleta.empty())
        fimPorBaseAusente(ausente + "\r" + incompleta);
    c.params = PARAMETROS_CONEXAO(RETORNA_DIRETORIO("B") + arquivo);
    // The XSD names follow the year just read, on every connect.
    DEFINE_NOMES_XSD(ANO_EXERCICIO);
}

void TDM::ConexaoPCASPBeforeConnect(plat::Connection& c) {
    // Without key ano the year defaults to "2013" here, unlike the main connection. The chart's
    // file name does not depend on it.
    ANO_EXERCICIO = anoDoPrograma("2013");
    const std::string arquivo = "TCE_PCASP.FDB";
    // "TD" is tested as "TB", matching the folder used for the reasons and the connection.
    if (!TESTA_BANCO(arquivo, "TD")) {
        const std::string continuacao = motivoBaseIncompleta(RETORNA_DIRETORIO("TB") + arquivo, true);
        fimPorBaseAusente("Base de Dados com o plano de contas REZERE não encontrada " + arquivo +
                          "!!! O Sistema será finalizado.\r" +
                          (continuacao.empty() ? motivoBaseAusente(RETORNA_DIRETORIO("TB") + arquivo) : continuacao));
    }
    if (const std::string incompleta = motivoBaseIncompleta(RETORNA_DIRETORIO("TB") + arquivo); !incompleta.empty())
        fimPorBaseAusente("Base de Dados com o plano de contas REZERE não encontrada " + arquivo +
                          "!!! O Sistema será finalizado.\r" + incompleta);
    c.params = PARAMETROS_CONEXAO(RETORNA_DIRETORIO("TB") + arquivo);
    c.params.charset = "WIN1252";
}

// ---------------------------------------------------------------------------
// Datasets

void TDM::reconcileMensagem(ClientDataSet& ds) {
    // After telling the user, the handler returns Skip, which leaves the refused change pending.
    // GRAVA_CODIGO treats that pending row as the refusal.
    ds.onReconcileError = [](ClientDataSet&, const plat::DbError& e, UpdateKind, std::vector<Value>&) {
        plat::prompts().message("Atenção",
                                std::string("Atenção: O seguinte erro ocorreu: ") + "\r\r" + TEXTO_DO_ERRO(e) + "\r\r" +
                                    "Operação Cancelada !!!",
                                plat::Icon::Warning);
        return ReconcileAction::Skip;
    };
}

// Sends errors through TRATA_ERRO instead of showing the plain warning.
void TDM::reconcileTraduzido(ClientDataSet& ds, bool cancelaExclusao) {
    ds.onReconcileError = [cancelaExclusao](ClientDataSet&, const plat::DbError& e, UpdateKind k,
                                            std::vector<Value>&) {
        // With cancelaExclusao, a refused delete gets Cancel and any other refused change gets
        // Correct. Without it, every error is skipped.
        TRATA_ERRO(e.what());
        if (!cancelaExclusao) return ReconcileAction::Skip;
        return k == UpdateKind::Delete ? ReconcileAction::Cancel : ReconcileAction::Correct;
    };
}

// Saves an edited organ and sets the code of its unit "00" in the same transaction.
void TDM::organAfterPost(ClientDataSet& ds) {
    // A nonzero tag leaves saving to the caller, as with the other two grids.
    if (ds.tag != 0) return;
    // Key and code are read before applyUpdates, while the current row is still the posted one.
    const std::string poder = ds.fieldByName("PODER").asString();
    const std::string orgao = ds.fieldByName("ORGAO").asString();
    const bool semCodigo = ds.fieldByName("CODREZERE").asString().empty();
    // The unit "00" of an organ carries code 0 while its organ has a code:
    // the organ and its unit are saved together or not at all.
    try {
        GRAVA_EM_TRANSACAO([&] {
            // A refused organ row is returned as a count, which makes GRAVA_EM_TRANSACAO undo the
            // write. At that point the unit update has not run yet.
            const int recusadas = ds.applyUpdates(0);
            if (recusadas > 0) return recusadas;
            qrAtualiza.close();
            // An organ without a code clears the code of its unit "00"; an organ with any code
            // puts 0 on it.
            qrAtualiza.commandText =
                semCodigo ? "UPDATE TABUNIDADE SET CODREZERE= NULL  WHERE PODER=? AND  ORGAO=? AND UNIDADE='00' "
                          : "UPDATE TABUNIDADE SET CODREZERE=0  WHERE PODER=? AND  ORGAO=? AND UNIDADE='00' ";
            const plat::ScopedParams valores(qrAtualiza, {poder, orgao});
            qrAtualiza.execSQL();
            return 0;
        });
    } catch (...) {
        // The organ's row went back with its unit: show what the database holds.
        try {
            // A failing refresh is swallowed, so the original error is the one rethrown.
            ds.refresh();
        } catch (...) {
        }
        throw;
    }
}

void TDM::configuraDatasets() {
    ClientDataSet* onMain[] = {&qrAtualiza, &QrCliente, &CdsEntidade, &CDS_UO, &CDS_UE, &CdsConpla_Tce,
                               &CdsCatec, &CdsElemento, &CdsLogPcasp, &QrGeral, &QrAux, &QRAUX2, &qraux3,
                               &CdsAux, &CdsAux2, &CdsAux3, &CdsTabela, &CdsTabAnt, &CdsConjunto, &CdsProg,
                               &CdsLdo, &SQL, &QrAtualiza2, &CdsCliente, &CdsDescontos, &CdsRecorc};
    // Work and grid datasets read the exercise database. The three PCASP sets use the chart
    // connection, with quoted identifiers.
    for (ClientDataSet* ds : onMain) ds->connection = &Conexao;
    for (ClientDataSet* ds : {&CdsPCasp, &CdsLocReceita, &CdsLocDespesa}) {
        ds->connection = &ConexaoPCASP;
        ds->quoteIdentifiers = true;
    }

    QrCliente.commandText = "SELECT * FROM CADCLI";
    CdsCliente.commandText = "SELECT * FROM CADCLI";
    CdsCliente.updateTable = "CADCLI";

    // Entities, organs and units with budget data; they only take edits, and
    // an edited row is saved at once unless a caller saving in bulk set Tag.
    CdsEntidade.commandText =
        "SELECT TABEMPRESA.* FROM TABEMPRESA WHERE "
        "EXISTS (SELECT 1 FROM DESORC D WHERE D.EMPRESA = TABEMPRESA.EMPRESA) OR "
        "EXISTS (SELECT 1 FROM DESDIS D WHERE D.EMPRESA = TABEMPRESA.EMPRESA) OR "
        "EXISTS (SELECT 1 FROM DESCON D WHERE D.EMPRESA = TABEMPRESA.EMPRESA) OR "
        "EXISTS (SELECT 1 FROM PPA_ACOES D WHERE D.EMPRESA = TABEMPRESA.EMPRESA) "
        "ORDER BY EMPRESA";
    CdsEntidade.setKeyFields({"EMPRESA"});
    CDS_UO.commandText =
        "SELECT O.PODER || O.ORGAO AS UO, O.NOME, O.CODREZERE, O.PODER, O.ORGAO FROM TABORGAO O WHERE "
        "EXISTS (SELECT 1 FROM DESORC D WHERE D.PODER = O.PODER AND D.ORGAO = O.ORGAO) OR "
        "EXISTS (SELECT 1 FROM DESDIS D WHERE D.EXTRA = 'N' AND D.PODER = O.PODER AND D.ORGAO = O.ORGAO) OR "
        "EXISTS (SELECT 1 FROM PPA_ACOES D WHERE D.PODER = O.PODER AND D.ORGAO = O.ORGAO) OR "
        "EXISTS (SELECT 1 FROM CONDIA_TCE D WHERE D.CDPODER = O.PODER AND D.CDORGAO = O.ORGAO) "
        "ORDER BY O.PODER, O.ORGAO";
    CDS_UO.updateTable = "TABORGAO";
    CDS_UO.setKeyFields({"PODER", "ORGAO"});
    CDS_UO.setReadOnlyFields({"UO"});
    CDS_UE.commandText =
        "SELECT U.* FROM TABUNIDADE U WHERE "
        "EXISTS (SELECT 1 FROM DESORC D WHERE D.PODER = U.PODER AND D.ORGAO = U.ORGAO AND D.UNIDADE = U.UNIDADE) OR "
        "EXISTS (SELECT 1 FROM DESDIS D WHERE D.EXTRA = 'N' AND D.PODER = U.PODER AND D.ORGAO = U.ORGAO "
        "AND D.UNIDADE = U.UNIDADE) OR "
        "EXISTS (SELECT 1 FROM PPA_ACOES D WHERE D.PODER = U.PODER AND D.ORGAO = U.ORGAO AND D.UNIDADE = U.UNIDADE) OR "
        "EXISTS (SELECT 1 FROM CONDIA_TCE D WHERE D.CODLO = U.CODLO) "
        "ORDER BY U.PODER, U.ORGAO, U.UNIDADE";
    CDS_UE.updateTable = "TABUNIDADE";
    CDS_UE.setKeyFields({"PODER", "ORGAO", "UNIDADE"});
    for (ClientDataSet* ds : {&CdsEntidade, &CDS_UO, &CDS_UE}) {
        // Inserting is cancelled at once, so these grids take no new rows.
        ds->afterInsert = [](ClientDataSet& d) { d.cancel(); };
        reconcileMensagem(*ds);
    }
    CdsEntidade.afterPost = CDS_UE.afterPost = [](ClientDataSet& d) {
        // Each edited row is applied as soon as it is posted. With the tag set, changes wait for
        // the caller.
        if (d.tag == 0) d.applyUpdates(0);
    };
    CDS_UO.afterPost = [this](ClientDataSet& d) { organAfterPost(d); };

    CdsConpla_Tce.commandText = "SELECT * FROM CONPLA_TCE";
    // Fetched 50 rows at a time.
    CdsConpla_Tce.packetRecords = 50;
    CdsConpla_Tce.updateTable = "CONPLA_TCE";
    CdsConpla_Tce.setKeyFields({"BALCO"});
    CdsConpla_Tce.defineField({"BALCO", FieldType::VarChar, 18, true});
    CdsConpla_Tce.defineField({"TITCO", FieldType::VarChar, 90});
    CdsConpla_Tce.defineField({"D_C", FieldType::VarChar, 1});
    // CREDIT, DEBIT and SALDO are numerics with two decimals.
    for (const char* valor : {"CREDIT", "DEBIT", "SALDO"})
        CdsConpla_Tce.defineField({valor, FieldType::Numeric, 0, false, 2});
    CdsConpla_Tce.defineField({"TIPO", FieldType::VarChar, 1});
    CdsConpla_Tce.defineField({"GRUPO", FieldType::VarChar, 1});
    CdsConpla_Tce.defineField({"ESPECIFIC", FieldType::VarChar, 50});
    // Opening the chart may fill it from PLANO_REZERE.XML when the table is empty.
    CdsConpla_Tce.afterOpen = [this](ClientDataSet& d) { CdsConpla_TceAfterOpen(d); };
    reconcileTraduzido(CdsConpla_Tce, true);

    CdsCatec.commandText = "SELECT CATEGORIA,GRUPO,MODALIDADE,ELEMENTO,DESDOBRO,CATEC,NOME FROM  TABCATEC";
    CdsCatec.updateTable = "TABCATEC";
    CdsCatec.setKeyFields({"CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO"});
    CdsCatec.setReadOnlyFields({"CATEC"});
    CdsCatec.defineField({"CATEGORIA", FieldType::VarChar, 1, true});
    CdsCatec.defineField({"GRUPO", FieldType::VarChar, 1, true});
    CdsCatec.defineField({"MODALIDADE", FieldType::VarChar, 2, true});
    CdsCatec.defineField({"ELEMENTO", FieldType::VarChar, 2, true});
    CdsCatec.defineField({"DESDOBRO", FieldType::VarChar, 2, true});
    CdsCatec.defineField({"CATEC", FieldType::VarChar, 12});
    CdsCatec.defineField({"NOME", FieldType::VarChar, 60, true});
    CdsCatec.setIndexFieldNames("CATEGORIA;GRUPO;MODALIDADE;ELEMENTO;DESDOBRO");
    reconcileTraduzido(CdsCatec, true);

    CdsElemento.commandText = "SELECT ELEMENTO,NOME FROM  TABELEMENTO";
    CdsElemento.updateTable = "TABELEMENTO";
    CdsElemento.setKeyFields({"ELEMENTO"});
    CdsElemento.setIndexFieldNames("ELEMENTO");
    reconcileTraduzido(CdsElemento, true);
    reconcileTraduzido(CdsCliente, true);

    CdsLogPcasp.commandText = "SELECT * FROM PCASP_LOG WHERE SEQ = -1";
    CdsLogPcasp.quoteIdentifiers = true;
    CdsLogPcasp.updateTable = "PCASP_LOG";

    for (ClientDataSet* ds : {&QrGeral, &QrAux, &QRAUX2, &qraux3}) reconcileMensagem(*ds);
    // A statement with other fields must not open on the previous index.
    for (ClientDataSet* ds : {&QrAux, &CdsTabAnt})
        ds->beforeClose = [](ClientDataSet& d) { d.setIndexFieldNames(""); };
    CdsTabela.onReconcileError = [](ClientDataSet&, const plat::DbError& e, UpdateKind, std::vector<Value>&) {
        TRATA_ERRO(e.what());
        return ReconcileAction::Skip;
    };
    for (ClientDataSet* ds : {&CdsDescontos, &CdsRecorc}) {
        ds->onReconcileError = [](ClientDataSet&, const plat::DbError& e, UpdateKind, std::vector<Value>&) {
            TRATA_ERRO(e.what());
            return ReconcileAction::Skip;
        };
        // A failing post is passed to TRATA_ERRO and the row's edit is cancelled.
        ds->onPostError = [](ClientDataSet& d, const std::exception& e) {
            TRATA_ERRO(e.what());
            d.cancel();
            return true;
        };
    }
    CdsDescontos.commandText = "SELECT * FROM RECORC_DEDUCOES";
    {
        const auto T = FieldType::VarChar;
        CdsDescontos.defineField({"CODRE_REF", T, 13, true});
        FieldDef codre{"CODRE", T, 13, true};
        codre.editMask = "0000\\.00\\.00\\.00;1;_";
        CdsDescontos.defineField(codre);
        CdsDescontos.defineField({"VINGRUPO", T, 3, true});
        CdsDescontos.defineField({"VINCODIGO", T, 3, true});
        FieldDef valor{"VALOR", FieldType::Numeric, 0, false, 2};
        valor.currency = true;
        valor.displayFormat = "#,##0.00";
        valor.editFormat = "#0.00";
        CdsDescontos.defineField(valor);
        // TOTAL sums VALOR, using the same display format as the field.
        CdsDescontos.addAggregate({"TOTAL", "SUM(VALOR)", true, "#,##0.00"});
    }
    CdsDescontos.updateTable = "RECORC_DEDUCOES";
    // The revenue budget with the names of its codes, all joined loosely.
    CdsRecorc.commandText =
        "SELECT R.*, T.NOMRE, T.NIVEL, G.VINGRUPONOME, V.VINCODIGONOME, E.NOME AS NOMEEMPRESA, F.FONGRUPONOME, "
        "C.FONCODIGONOME, U.FONINDUSONOME FROM RECORC R LEFT JOIN RECTAB T ON T.CODRE = R.CODRE "
        "LEFT JOIN VINGRUPO G ON G.VINGRUPO = R.VINGRUPO "
        "LEFT JOIN VINCODIGO V ON V.VINGRUPO = R.VINGRUPO AND V.VINCODIGO = R.VINCODIGO "
        "LEFT JOIN TABEMPRESA E ON E.EMPRESA = R.EMPRESA LEFT JOIN FONGRUPO F ON F.FONGRUPO = R.FONGRUPO "
        "LEFT JOIN FONCODIGO C ON C.FONGRUPO = R.FONGRUPO AND C.FONCODIGO = R.FONCODIGO "
        "LEFT JOIN FONINDUSO U ON U.FONINDUSO = R.FONINDUSO ORDER BY 2";
    CdsRecorc.updateTable = "RECORC";
    // Updates find the RECORC row by CODIGO.
    CdsRecorc.setKeyFields({"CODIGO"});

    // In-memory planning sets. Amounts (V) are exact with two decimals;
    // targets and indicator values (Q) exact too, with the type's four;
    // counts are integers.
    auto campos = [](ClientDataSet& ds, std::initializer_list<FieldDef> defs) {
        for (const FieldDef& d : defs) ds.defineField(d);
    };
    const auto I = FieldType::Integer, T = FieldType::VarChar;
    auto V = [](const char* nome) { return FieldDef{nome, FieldType::Numeric, 0, false, 2}; };
    auto Q = [](const char* nome) { return FieldDef{nome, FieldType::Numeric, 0, false, plat::Money::kDecimals}; };
    campos(CdsPrograma, {{"CODPROG", I}, {"PROGRAMA", T, 4}, {"ORGAO", I}, {"UO", I}, {"UE", I},
                         {"NOMEPROGRAMA", T, 100}, {"OBJETIVO", T, 255}, {"JUSTIFICATIVA", T, 255},
                         V("TOTALPROG"), {"TIPOPROGRAMA", T, 1}, {"OPERACAO", T, 1}, {"EMPRESA", I},
                         {"LOCAL", T, 6}});
    campos(CdsMetasPPA, {{"CODPROG", I}, {"INDICADOR", T, 255}, {"UNIDADEMEDIDA", T, 5}, Q("INDICER"),
                         Q("INDICEF"), Q("ANO1"), Q("ANO2"), Q("ANO3"), Q("ANO4")});
    campos(CdsAcao, {{"PROJATIV", T, 4}, {"NOME", T, 100}, {"TIPOACAO", T, 20}, {"INDICADOR", T, 100},
                     {"UNIDADEMEDIDA", T, 5}, {"OPERACAO", T, 1}});
    campos(CdsDadosAcao, {{"ORGAO", I}, {"UO", I}, {"UE", I}, {"PROGRAMA", T, 4}, {"FUNCAO", T, 2},
                          {"SUBFUNCAO", T, 3}, {"PROJATIV", T, 4}, Q("META1"), V("VALOR1"), Q("META2"),
                          V("VALOR2"), Q("META3"), V("VALOR3"), Q("META4"), V("VALOR4"),
                          {"FUNCIONAL", T, 30}, {"OPERACAO", T, 1}, {"CODACAO", I}, {"EMPRESA", I},
                          {"UNIDORC", T, 6}});
    campos(CdsReceita, {{"CODIGO", T, 20}, {"RECEITADEDUCAO", T, 20}, {"TIPO", T, 20}, V("ANO1"), V("ANO2"),
                        V("ANO3"), V("ANO4")});
    campos(Sumario, {{"QTDPROGRAMAS", I}, {"QTDACAO", I}, {"QTDDADOSACAO", I}, V("TOTALRECEITA"),
                     V("TOTALPROGRAMA"), V("TOTALACAO")});
    campos(CdsCadIndicador, {{"NumeroPrograma", T, 4}, {"NomeIndicador", T, 100}, {"UnidadeMedida", T, 15}});
    campos(CdsCadIndicadorPai, {{"NumeroPrograma", T, 4}});
    // Programs are sorted on TIPOPROGRAMA.
    CdsPrograma.setSort({{"TIPOPROGRAMA", true, false}});
}

// ---------------------------------------------------------------------------
// Routines

void TDM::GRAVA_LOG_PCASP(const std::string& REF, const std::string& TIPO_LANC) {
    try {
        // Opened on first use and kept open for later rows.
        if (!CdsLogPcasp.active()) CdsLogPcasp.open();
        CdsLogPcasp.append();
        CdsLogPcasp.fieldByName("SEQ") = 0;
        CdsLogPcasp.fieldByName("REF") = REF;
        CdsLogPcasp.fieldByName("VRS_EVENTO") = VERSAO_EVENTO;
        CdsLogPcasp.fieldByName("VRS_EXE") = VERSAO_EXE();
        CdsLogPcasp.fieldByName("USUARIO") = NOME_USUARIO;
        CdsLogPcasp.fieldByName("TIPO_LANC") = TIPO_LANC;
        CdsLogPcasp.post();
        // Applied at once, without waiting for the caller.
        CdsLogPcasp.applyUpdates(-1);
    } catch (...) {
        // A log row is never worth stopping a generation for.
        try {
            // Dropping the half-built row and any pending change lets the next call start clean.
            CdsLogPcasp.cancel();
            CdsLogPcasp.cancelUpdates();
        } catch (...) {
        }
    }
}

namespace {

// The list as this program writes it: the two fields with their kinds.
bool listaRecentesLegivel(ClientDataSet& cds, const std::string& arquivo) {
    try {
        // A file that fails to load, or that lacks either field with its type, counts as
        // unreadable.
        cds.loadFromFile(arquivo);
    } catch (const std::exception&) {
        return false;
    }
    const int a = cds.fieldIndex("ARQUIVO"), d = cds.fieldIndex("DATAHORA");
    return a >= 0 && d >= 0 && cds.fieldDefs()[size_t(a)].type == FieldType::VarChar &&
           cds.fieldDefs()[size_t(d)].type == FieldType::Timestamp;
}

}  // namespace

// Records ARQUIVO as the most recent file in ARQREZERERECENTE.XML, creating the list when needed,
// and leaves cdsRecente closed.
void TDM::XML_RECENTES(const std::string& ARQUIVO) {
    cdsRecente.close();
    // The list lives in the exercise's "D" folder. An existing file is used in whatever case it is
    // spelled on disk.
    const std::string lista = plat::localPath(RETORNA_DIRETORIO("D") + "ARQREZERERECENTE.XML");
    const std::string existente = plat::findNoCase(lista).value_or("");
    const std::string arquivo = existente.empty() ? lista : existente;
    // A missing list is created. One that cannot be read (cut short by a full
    // disk, written over by another program) is started anew: it only holds
    // shortcuts to files that are still on the disk.
    if (existente.empty() || !listaRecentesLegivel(cdsRecente, arquivo)) {
        cdsRecente.close();
        cdsRecente.clearFieldDefs();
        cdsRecente.defineField({"ARQUIVO", FieldType::VarChar, 255});
        cdsRecente.defineField({"DATAHORA", FieldType::Timestamp});
        cdsRecente.createDataSet();
        cdsRecente.saveToFile(arquivo);
        cdsRecente.loadFromFile(arquivo);
    }
    // The name is compared as a value, so a path with an apostrophe works.
    cdsRecente.setFilter([&](const plat::RowView& r) { return r["ARQUIVO"].asString() == ARQUIVO; });
    while (!cdsRecente.isEmpty()) cdsRecente.deleteRecord();
    // Every earlier entry for this file has just been deleted, so after the append it appears
    // once, with the newest time.
    cdsRecente.clearFilter();
    // Merging before and after the append means the saved file holds the rows without any pending
    // changes.
    cdsRecente.mergeChangeLog();
    cdsRecente.first();
    cdsRecente.append();
    cdsRecente.fieldByName("ARQUIVO") = ARQUIVO;
    cdsRecente.fieldByName("DATAHORA") = plat::Timestamp::now();
    cdsRecente.post();
    cdsRecente.mergeChangeLog();
    cdsRecente.saveToFile(arquivo);
    // Closed after saving, so the next call reads the file again.
    cdsRecente.close();
}

bool TDM::diretorio(const std::string& diret, bool cria) { return VERIFICA_DIRETORIO(diret, cria); }

// After the chart opens, loads the state's chart of accounts and classifications into empty
// tables.
void TDM::CdsConpla_TceAfterOpen(ClientDataSet& conpla) {
    abre(QrCliente);
    // Only a client in state "SP" gets the import; for other states the chart stays as opened.
    if (MAIUSCULAS(QrCliente.fieldByName("EST").asString()) != "SP") return;
    // In server mode "TD" gives the TABDEF folder under Diretorio_Servidor. Without a server it
    // gives the TABDEF folder beside the database path.
    const std::string planoWin = RETORNA_DIRETORIO("TD") + "PLANO_REZERE.XML";
    abre(CdsCatec);
    // A chart already in the table is only indexed by account. The import runs only when the table
    // is empty.
    if (!conpla.isEmpty()) {
        conpla.setIndexFieldNames("BALCO");
        return;
    }
    const auto plano = plat::findNoCase(plat::localPath(planoWin));
    if (!plano) {
        plat::prompts().message("Atenção",
                                "O arquivo PLANO_REZERE.XML não foi encontrado no caminho " + planoWin +
                                    ". Atualize a o arquivo TABDEF (Definição de tabelas)!",
                                plat::Icon::Warning);
        return;
    }
    ClientDataSet cds("cdsPlano");
    cds.loadFromFile(*plano);
    // The chart, the classifications and their elements are saved together
    // or not at all: a chart left half loaded would never be completed, as
    // it is loaded only while empty.
    int recusadas = 0;
    try {
        recusadas = GRAVA_EM_TRANSACAO([&] { return importaPlano(conpla, cds); });
    } catch (...) {
        // After a failed import the three sets are closed, so none shows rows that the rollback
        // removed.
        for (ClientDataSet* d : {&CdsCatec, &CdsElemento, &conpla}) d->close();
        throw;
    }
    // Nothing was kept: the sets must not show rows the database lacks.
    if (recusadas > 0)
        for (ClientDataSet* d : {&CdsCatec, &CdsElemento, &conpla}) d->close();
}

// Copies the file's rows into the chart and, when the client's MEXER is 2006 or more, into the
// expense classifications and elements. Returns the number of rows the database refused, for
// GRAVA_EM_TRANSACAO to act on.
int TDM::importaPlano(ClientDataSet& conpla, ClientDataSet& cds) {
    int recusadas = 0;
    for (cds.first(); !cds.eof(); cds.next()) {
        conpla.append();
        conpla.fieldByName("BALCO") = cds.fieldByName("CONTA").value();
        conpla.fieldByName("TITCO") = cds.fieldByName("DESCR").value();
        conpla.fieldByName("D_C") = cds.fieldByName("NATUR").value();
        conpla.fieldByName("TIPO") = cds.fieldByName("TIPO").value();
        conpla.fieldByName("GRUPO") = cds.fieldByName("SISTEMA").value();
        conpla.fieldByName("ESPECIFIC") = cds.fieldByName("CONTACORRENTE").value();
        // FUNCAO is copied only when the chart table has that column.
        if (auto f = conpla.findField("FUNCAO")) *f = cds.fieldByName("FUNCAO").value();
        conpla.post();
    }
    // All accounts are applied in one go. Refused rows add to the count that makes
    // GRAVA_EM_TRANSACAO roll back.
    recusadas += conpla.applyUpdates(-1);

    // A client whose MEXER is below 2006 gets the chart only.
    if (QrCliente.fieldByName("MEXER").asInteger() < 2006) return recusadas;
    // Only accounts starting with "3" feed the classifications.
    cds.setFilter([](const plat::RowView& r) { return r["CONTA"].asString().rfind('3', 0) == 0; });
    abre(CdsElemento);
    for (cds.first(); !cds.eof(); cds.next()) {
        const std::string conta = cds.fieldByName("CONTA").asString();
        auto parte = [&](size_t pos, size_t n) { return pos < conta.size() ? conta.substr(pos, n) : std::string(); };
        // Positions 1 to 8 split the account: "331900100" gives categoria "3", grupo "1",
        // modalidade "90", elemento "01", desdobro "00" and key "3.1.90.01.00". A short account
        // gives empty parts.
        const std::string categoria = parte(1, 1), grupo = parte(2, 1), modalidade = parte(3, 2),
                          elemento = parte(5, 2), desdobro = parte(7, 2);
        // Accounts with both elemento and desdobro "00" are skipped.
        if (elemento == "00" && desdobro == "00") continue;
        const std::string chave = categoria + "." + grupo + "." + modalidade + "." + elemento + "." + desdobro;
        const std::string descr = cds.fieldByName("DESCR").asString();
        // An existing classification only gets the new name, with a leading space. A new
        // classification is appended, and so is its element when no element with that code exists.
        if (CdsCatec.locate("CATEC", {chave})) {
            CdsCatec.edit();
            CdsCatec.fieldByName("NOME") = " " + descr;
            CdsCatec.post();
        } else {
            CdsCatec.append();
            CdsCatec.fieldByName("CATEGORIA") = categoria;
            CdsCatec.fieldByName("GRUPO") = grupo;
            CdsCatec.fieldByName("MODALIDADE") = modalidade;
            CdsCatec.fieldByName("ELEMENTO") = elemento;
            CdsCatec.fieldByName("DESDOBRO") = desdobro;
            CdsCatec.fieldByName("NOME") = " " + descr;
            CdsCatec.post();
            if (!CdsElemento.locate("ELEMENTO", {elemento})) {
                CdsElemento.append();
                CdsElemento.fieldByName("ELEMENTO") = elemento;
                CdsElemento.fieldByName("NOME") = descr;
                CdsElemento.post();
                // Each new element is applied as soon as it is posted, and its refusals are
                // counted.
                recusadas += CdsElemento.applyUpdates(-1);
            }
        }
    }
    // The classifications are applied together at the end.
    recusadas += CdsCatec.applyUpdates(-1);
    return recusadas;
}

// Releases the work datasets between runs.
void TDM::liberaMemoriaDaExecucao() {
    for (ClientDataSet* ds : {&QrGeral, &QrAux, &QRAUX2, &qraux3, &CdsAux, &CdsAux2, &CdsAux3, &CdsTabela,
                              &CdsTabAnt, &CdsConjunto, &SQL, &QrAtualiza2}) {
        // Closing and clearing parameters lets go of their rows before the platform releases freed
        // memory.
        ds->close();
        ds->params.clear();
    }
    plat::releaseFreedMemory();
}

namespace {
// One snapshot per process: nested readers share it, and only the reader that opened it ends it.
plat::Transaction* vistaAtual = nullptr;
}

// Starts a snapshot on the main connection, so the reads in its scope see one state.
TLeituraConsistente::TLeituraConsistente(bool abre) {
    // Nothing opens when not asked, when a snapshot is already current, or when no data module
    // exists.
    if (!abre || vistaAtual || !DM) return;
    vista_ = DM->Conexao.database().startSnapshot();
    vistaAtual = &vista_;
}

// Only the object that opened the snapshot ends it.
TLeituraConsistente::~TLeituraConsistente() {
    if (vistaAtual != &vista_) return;
    vistaAtual = nullptr;
    // It only read: ending it either way changes nothing. Quietly, as a
    // database that went away during the reads is the error being told.
    vista_.rollbackQuietly();
}

// A snapshot that is no longer active counts as none, so callers get null.
plat::Transaction* TLeituraConsistente::ATUAL() { return vistaAtual && vistaAtual->active() ? vistaAtual : nullptr; }

// Runs grava in one transaction and returns its count of refused rows. A positive count undoes its
// writes; an exception undoes them and propagates.
int TDM::GRAVA_EM_TRANSACAO(const std::function<int()>& grava) {
    plat::Database& db = Conexao.database();
    // A transaction already open on the database, such as one from an outer call, is joined rather
    // than a second one started.
    if (db.inTransaction()) {
        // Joined: its owner ends the transaction; this unit answers for its
        // own writes only, under a savepoint.
        static uint64_t unidades = 0;
        const std::string ponto = "DM_GRAVA_" + std::to_string(++unidades);
        db.execute("SAVEPOINT " + ponto);
        int recusadas = 0;
        try {
            recusadas = grava();
        } catch (...) {
            try {
                // A failing rollback is swallowed, so the original error is the one rethrown.
                db.execute("ROLLBACK TO SAVEPOINT " + ponto);
            } catch (...) {
            }
            throw;
        }
        // Refused rows undo only this unit's writes and leave the outer transaction running; the
        // count is passed back to the caller.
        if (recusadas > 0) db.execute("ROLLBACK TO SAVEPOINT " + ponto);
        db.execute("RELEASE SAVEPOINT " + ponto);
        return recusadas;
    }
    TRANSACAO = db.startTransaction();
    try {
        const int recusadas = grava();
        // Any refused row rolls back the whole write, so callers see all or nothing. TRANSACAO is
        // reset to empty after either outcome.
        if (recusadas == 0)
            TRANSACAO.commit();
        else
            TRANSACAO.rollback();
        TRANSACAO = plat::Transaction();
        return recusadas;
    } catch (...) {
        TRANSACAO.rollbackQuietly();
        TRANSACAO = plat::Transaction();
        throw;
    }
}

void TDM::AppException(std::exception_ptr e) {
    // A lost connection is reopened for the user to go on.
    TRATA_EXCECAO(e, [this] {
        // Reopening runs the before-connect hook again, so the year and the database file are
        // checked anew.
        Conexao.close();
        Conexao.open();
    });
}
