/*
 * Builds a throwaway installation inside a TempDir: the folder tree, a ZORV.INI naming the year
 * and data folder, and copies of the two database templates. It then attaches a fixture connection
 * to each database. The program folder points at the temp folder from the constructor until the
 * destructor clears it. dm() creates the data module on first use, and fechaDm closes its two
 * connections and drops it. Steps that need a database file free of connections detach db_ first
 * and attach it again afterwards.
 */
#include "support/instalacao.h"

#include <filesystem>

#include "app/configuracao.h"

namespace fs = std::filesystem;

namespace testsupport {

Instalacao::Instalacao(const std::string& ano) : ano_(ano) {
    // The folders must exist before freshDatabaseFile copies the templates into them.
    fs::create_directories(dir_.path() / "ZORV_8" / "DADOS" / ("ARQ" + ano));
    fs::create_directories(dir_.path() / "ZORV_8" / "TABDEF");
    // The INI uses "\r\n" line ends, and its Ano key takes the same year that names the ARQ folder
    // and the database file.
    writeFile(dir_.path() / "ZORV.INI",
              "[ZORV]\r\nAno=" + ano + "\r\n" + chavesServidorIni(dados()) + "Caminho_Base_Dados=" + dados() + "\r\n");
    DEFINE_DIRETORIO_PROGRAMA(programa());
    freshDatabaseFile(dir_.path() / "ZORV_8" / "DADOS" / ("ARQ" + ano), Schema::Entity, "ZORV" + ano + ".FDB");
    freshDatabaseFile(dir_.path() / "ZORV_8" / "TABDEF", Schema::Pcasp, "TCE_PCASP.FDB");
    db_ = plat::Database::attach(paramsFor(bancoExercicio()));
    pcasp_ = plat::Database::attach(paramsFor(bancoPcasp()));
}

Instalacao::~Instalacao() {
    // The data module's connections close before the fixture connections detach, and the program
    // folder is cleared last, after nothing is attached.
    fechaDm();
    db_.detach();
    pcasp_.detach();
    DEFINE_DIRETORIO_PROGRAMA("");
}

std::string Instalacao::programa() const { return dir_.str() + "/"; }
std::string Instalacao::dados() const { return dir_.str() + "/ZORV_8/DADOS/"; }
std::string Instalacao::bancoExercicio() const { return dados() + "ARQ" + ano_ + "/ZORV" + ano_ + ".FDB"; }
std::string Instalacao::bancoPcasp() const { return dir_.str() + "/ZORV_8/TABDEF/TCE_PCASP.FDB"; }

std::string Instalacao::continuacaoExercicio() const { return dados() + "ARQ" + ano_ + "/ZORV" + ano_ + ".FD2"; }

bool Instalacao::exercicioEmDoisArquivos(int paginas) {
    // The file is split by a backup and restore, which needs it free of connections.
    db_.detach();
    const bool feito = emDoisArquivos(bancoExercicio(), continuacaoExercicio(), paginas);
    // If the restore failed after the original was removed, no file is left, and db_ stays
    // detached.
    if (fs::exists(bancoExercicio())) db_ = plat::Database::attach(paramsFor(bancoExercicio()));
    return feito;
}

void Instalacao::cliente(const std::string& mexer, int cicloPpa, const std::string& est) {
    // Deleting first keeps exactly one CADCLI row, even when cliente is called twice.
    db_.execute("DELETE FROM CADCLI");
    db_.execute("INSERT INTO CADCLI (EMPRESA, MEXER, CLNT1, CGC, EST, CICLO_PPA) VALUES (1, ?, ?, ?, ?, ?)",
                {mexer, "PREFEITURA MUNICIPAL DE TESTE", "12.345.678/0001-90", est, cicloPpa});
    db_.execute("DELETE FROM VERSAO");
    db_.execute("INSERT INTO VERSAO (NROSCRIPT) VALUES (3711)");
    pcasp_.execute("DELETE FROM VERSAO");
    pcasp_.execute("INSERT INTO VERSAO (NROVERSAO) VALUES (55)");
}

TDM& Instalacao::dm() {
    // Created lazily, so a test can change the files, the mode or the rows before the module opens
    // its connections.
    if (!dm_) dm_ = std::make_unique<TDM>();
    return *dm_;
}

void Instalacao::fechaDm() {
    if (dm_) {
        dm_->Conexao.close();
        dm_->ConexaoPCASP.close();
        dm_.reset();
    }
}

}  // namespace testsupport
