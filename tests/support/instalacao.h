#pragma once
// A complete installation in a temporary folder, as the program finds one:
// ZORV.INI beside the "program", the exercise's database under
// ZORV_8/DADOS/ARQ<year>/ and the court's chart-of-accounts database under
// ZORV_8/TABDEF/, in local mode. The program folder is pointed at it for the
// life of the object, and a data module can be created over it.

#include <memory>
#include <string>

#include "app/dm.h"
#include "support/testdb.h"

namespace testsupport {

class Instalacao {
public:
    explicit Instalacao(const std::string& ano = "2013");
    ~Instalacao();

    const TempDir& dir() const { return dir_; }
    std::string programa() const;  // folder with its trailing "/"
    std::string dados() const;     // Caminho_Base_Dados
    std::string bancoExercicio() const;
    std::string bancoPcasp() const;

    // Attached connections for setting up fixtures directly.
    plat::Database& db() { return db_; }
    plat::Database& pcasp() { return pcasp_; }

    // The parameter row and the structure number most tests want.
    void cliente(const std::string& mexer = "2013", int cicloPpa = 2, const std::string& est = "SP");

    // The exercise's database spread over two files (emDoisArquivos), its
    // first file holding `paginas` pages and the rest continuacaoExercicio().
    // Before the data module connects; false when this machine cannot.
    bool exercicioEmDoisArquivos(int paginas = 200);
    std::string continuacaoExercicio() const;

    // A data module over this installation (created on first call).
    TDM& dm();
    void fechaDm();

private:
    TempDir dir_;
    std::string ano_;
    plat::Database db_, pcasp_;
    std::unique_ptr<TDM> dm_;
};

}  // namespace testsupport
