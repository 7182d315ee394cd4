#pragma once
// The re-send file of another entity's registers: for one entity and one
// month, the loaded register rows (ADP_CAD_ tables) marked with that month,
// written as a CadastrosContabeis document that the entity's own user sends.
// Screenless: the window feeds the choice and shows the log rows, the bars
// and the messages this writer produces.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TDM;

namespace plat {
class Database;
class Progress;
class Prompts;
}  // namespace plat

namespace reenvio_entidade {

// The month list's items; index i stands for month i + 1. The file name
// carries the item's own text, the closing item's trailing blank included.
const std::array<const char*, 13>& MESES();

// An entity may be chosen when it exists, is not the municipality and does
// not generate its own files (GERA_REZERE null counts as not 'S').
extern const char* const CONDICAO_ADMISSAO;
// The lookup's statement: the admitted entities.
std::string SQL_PESQUISA_ENTIDADES();

struct EntidadeAdmitida {
    std::string empresa;
    std::string nome;
};
// The entity typed in the edit, when admitted; a text that is no entity
// number (letters, quotes) is refused without asking the database.
std::optional<EntidadeAdmitida> ADMITE(plat::Database& db, const std::string& texto);

// "CadastrosContabeis_A_Reenvio_entidade_zorv_" + entity + "_" + year + "_" + month item + ".XML".
std::string NOME_ARQUIVO(const std::string& entidade, const std::string& exercicio, int mesIndice);

// States of a log row's image.
enum EstadoLinha { ESTADO_FALHOU = 0, ESTADO_PRONTO = 1, ESTADO_PREENCHENDO = 2 };

struct LinhaLog {
    std::string nome;       // "Nome": lblarqatu when the row was added
    std::string regs;       // "Regs."
    std::string descricao;  // "Descrição"
    int estado = ESTADO_PREENCHENDO;
};

// One register kind of the file: its element and its table, in file order.
struct TipoCadastro {
    const char* elemento;
    const char* tabela;
};
const std::array<TipoCadastro, 9>& TIPOS();

inline constexpr const char* MSG_SEM_SIAFI =
    "O código SIAFI não foi definido! Entre nas configurações iniciais e informe o código SIAFI do município!";
inline constexpr const char* MSG_COLETOR =
    "Verifique se o coletor rezere esteja sendo executado! Feche-o e tente novamente!";
inline constexpr const char* MSG_SUCESSO = "Arquivo Gerado com Sucesso!!!";
inline constexpr const char* MSG_SEM_MES = "Informe o Mês de Referência!!! ";
inline constexpr const char* MSG_SEM_ENTIDADE = "Informe a Entidade a ser Gerada!!!";
inline constexpr const char* MSG_SEM_PASTA = "A pasta dos arquivos não foi definida nas configurações iniciais!";
std::string MSG_ENVIO(const std::string& labelempresa);
// A register's field that a number is written from holds none.
std::string MSG_NAO_NUMERO(const std::string& elemento, const std::string& coluna, const std::string& valor);

class Cadastros {
public:
    // `espera` shows the wait panel while the file is saved.
    Cadastros(TDM& dm, plat::Prompts& prompts, plat::Progress& espera);

    // --- the window's choice ---------------------------------------------------------
    int mesIndice = -1;        // RzMes
    std::string editempresa;   // the edit's text, which names the file
    std::string Entidade;      // the accepted entity
    std::string labelempresa;  // "number name", named by the closing message

    // --- what the window shows ------------------------------------------------------
    std::vector<LinhaLog> lstArqs;
    std::string lblarqatu;
    int progressoMax = 0, progresso = 0;
    int progtotalMax = 0, progtotal = 0;
    // Called whenever the state above changed (a log row, a bar step).
    std::function<void()> atualiza;

    // The file of the last run (full path), set before anything is written.
    std::string arquivo;

    // "Gerar arquivos": the checks, then the file. True when it was written.
    bool btngerarClick();
    // Writes the file; every failure ends in a message and leaves an older
    // file of the same name as it was.
    bool executa();

private:
    void Insere(const std::string& descricao);
    void avisa();
    int RETORNA_ENTIDADE(const std::string& numero);

    TDM& dm_;
    plat::Prompts& prompts_;
    plat::Progress& espera_;
};

}  // namespace reenvio_entidade
