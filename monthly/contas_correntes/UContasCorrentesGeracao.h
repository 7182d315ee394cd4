#pragma once
// The conta-corrente detail document: the generation context the driver owns
// for one document, the routines the detail kinds share, the one engine that
// every kind runs on (a kind is a description, data), and the driver.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/monthly/UContasCorrentes.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/database.h"
#include "platform/money.h"

// A piece of SQL and the values its "?" take, in order.
struct TFiltroSql {
    std::string sql;
    plat::Params params;
};

struct TContextoContasCorrentes {
    TGeracaoMensal* janela = nullptr;
    std::string EXERCICIO;  // CADCLI.MEXER
    int mes = 0;            // 1 to 14
    std::string MM;         // "01" to "14"

    plat::Date DATA_INICIAL{};
    plat::Date DATA_FINAL{};
    TFiltroSql FILTRO_PERIODO;       // the month's query
    TFiltroSql FILTRO_IE_ANTERIOR;   // the opening balances, entity condition included
    TFiltroSql FILTRO_IE_MOVIMENTO;  // the month's query, entity condition included
    // The same entry-type conditions without the entity's, and the entity's
    // alone, for the one statement that reads both periods.
    TFiltroSql IE_ANTERIOR;
    TFiltroSql IE_MOVIMENTO;
    TFiltroSql FILTRO_ENTIDADE;
    // The window's filters with their values (the window holds the texts).
    TFiltroSql FILTRO_VERIFIC;
    TFiltroSql FILTRO_CONTA;
    TFiltroSql FILTRO_DETALHAMENTO;

    bool USA_VINCULO = false;
    bool USA_VINCULO_PREVRECORC = false;
    bool USA_VINCULO_CRODES = false;

    plat::Money SALDO_INICIAL;
    plat::Money MOVIMENTO_DEBITO;
    plat::Money MOVIMENTO_CREDITO;
    bool ERRO_ENCONTRADO = false;
    bool CODIGO_APLICACAO_VALIDO = false;
    std::string CODIGO_CLASSIFICACAO;
    // A group's values as a list (a null is not ""), encoded by CHAVE().
    std::string CHAVE_ATUAL;
    std::optional<std::string> CHAVE_ANTERIOR;

    UContasCorrentes::TXMLListaContasCorrentes_t* NO_CONTAS_CORRENTES = nullptr;
    xmlbinding::TXMLNode* NO_ITEM = nullptr;
    plat::Value TRAVADIARIO_ANTERIOR;

    // The journal's revenue codes as the engine groups them, from the
    // driver's summary of the journal (RESUME_DIARIO), each with its first
    // date and what the engine says of it; dropped once kind (4) rewrites codes.
    struct TCodigoDiario {
        plat::Value codigo;        // one of the group's texts, as the engine returned it
        plat::Value primeiraData;  // MIN(DATAE), null when no row has a date
        bool vazio = false;        // CODRE = ''
        bool comNove = false;      // CODRE LIKE '9%'
        bool reescreve = false;    // kind (4)'s test: a dot, or a tenth character
    };
    std::optional<std::vector<TCodigoDiario>> CODIGOS_DIARIO;

    // The court's revenue codes and expense categories (code -> TIPO), read
    // once per run.
    std::optional<std::unordered_map<std::string, std::string>> receitas;
    std::optional<std::unordered_map<std::string, std::string>> despesas;

    // Reads of the journal that several kinds of the run ask alike: how many
    // times each is still to be asked, and the engine's answer while a kind
    // is still to read it. Kinds whose month groups differ only in their
    // accounts read them together: `tipos` and `contas` name each kind and
    // its accounts, whose groups the engine marks.
    struct TLeituraPartilhada {
        int vezes = 0;
        std::shared_ptr<const plat::ResultSet> resultado;
        std::vector<int> tipos;
        std::vector<std::vector<std::string>> contas;
    };
    std::unordered_map<std::string, TLeituraPartilhada> LEITURAS_PARTILHADAS;
};

namespace contas_correntes {

// An unambiguous text of a list of values: a null differs from "", and no
// two lists give the same text.
std::string CHAVE(const std::vector<plat::Value>& valores);

// "D" or "C" of a balance; a zero takes the side of the account's class, and
// a class outside 1 to 8 gives no nature.
std::string DEVOLVE_NATUREZA(const std::string& conta, plat::Money valor);
plat::Money VALOR_ABSOLUTO(plat::Money valor);
void ZERA_MOVIMENTO_ANTERIOR(TContextoContasCorrentes& ctx);

// Whether a revenue code / expense category is usable; a false marks the
// current log row. The argument is never changed.
bool DEVOLVE_CODRE(TContextoContasCorrentes& ctx, const std::string& codigo);
bool DEVOLVE_CATEC(TContextoContasCorrentes& ctx, const std::string& codigo, bool testaTipo);

bool VERIFICA_RECEITA_DIARIO(TContextoContasCorrentes& ctx);
bool VERIFICA_DESPESA_DIARIO(TContextoContasCorrentes& ctx);
bool VERIFICA_ROTINA_DIARIO(TContextoContasCorrentes& ctx);
void CORRIGE_CODRE_DIARIO(TContextoContasCorrentes& ctx);

// The source the repairs give a journal row without a known one (the one
// whose number is 1); null when the register has none, and the source
// repairs then do not run.
plat::Value FONTE_DOS_REPAROS(plat::Database& db, plat::Transaction* tx = nullptr);

// One grouped read of the whole journal: keeps its revenue codes in
// CODIGOS_DIARIO and tells whether the source and application-code repairs
// find a row. Every comparison, grouping and pattern is the engine's.
bool RESUME_DIARIO(TContextoContasCorrentes& ctx);
// Kind (4)'s codes to rewrite (with dots, or a tenth character) on rows up to
// DATA_FINAL, one row each; from CODIGOS_DIARIO when read, which is dropped.
plat::ResultSet CODIGOS_RECEITA_A_REESCREVER(TContextoContasCorrentes& ctx);

// The period and the filters of the month (steps 3 to 5 and 8 of the
// driver); false with the message shown when month 13 or 14 has no final
// closing entry.
bool MONTA_PERIODO(TContextoContasCorrentes& ctx, TGeracaoMensal& g, plat::Database& db);

// ---- the description of a kind -----------------------------------------------------

// How a journal value becomes a stored column.
enum class Conversor {
    Texto,              // as it came, null stays null
    TextoNaoVazio,      // as it came when not blank; else the message
    NumeroComoLido,     // as it came when not blank, once read as an integer; else the message
    Inteiro,            // its integer when not blank; else the message
    Inteiro00,          // its integer with at least two digits
    ZerosEsquerda,      // ZEROS_ESQUERDA(largura, value) when not blank
    Data,               // "YYYY-MM-DD" when not null
    CodigoReceita,      // DEVOLVE_CODRE, the message when refused
    ClasseDespesa,      // DEVOLVE_CATEC (type tested)
    AplicacaoVerificada,  // group + split with both application-code checks
    AplicacaoSimples,     // group + split, no checks
    Banco,              // VALIDA_BANCO through CODIGO_BANCO
    ClassificacaoDotacao,  // CATEC without dots; without CONVERSAO_DIARIO its 9 characters and "00"
    // A code with no bidding (blank or in `isentas`): itself, `padrao` when blank; otherwise none.
    SemLicitacao,
    // A code with bidding (not blank, not in `isentas`): the last origin; `padrao` and the message when blank.
    ComLicitacao,
};

// When a piece of a description applies.
enum class Condicao { Sempre, Nunca, UsaVinculo, NaoUsaVinculo, UsaVinculoCrodes, NaoUsaVinculoCrodes,
                      UsaVinculoPrevRecOrc, NaoUsaVinculoPrevRecOrc, ConversaoDiario, NaoConversaoDiario };

// A column of the journal's grouped statements.
struct TColunaGrupo {
    std::string expressao;  // "{UG}" stands for the window's entity column
    std::string nome;       // its name in the result
    Condicao condicao = Condicao::Sempre;
    // In the zero-total check, when it takes the column by another rule.
    std::optional<Condicao> condicaoS2{};
};

// A stored column of the comparison key and when it takes part.
struct TColunaChave {
    std::string coluna;
    Condicao condicao = Condicao::Sempre;
    TColunaChave(const char* c, Condicao cond = Condicao::Sempre) : coluna(c), condicao(cond) {}
    TColunaChave(std::string c, Condicao cond = Condicao::Sempre) : coluna(std::move(c)), condicao(cond) {}
};

// A journal column the row check lists when empty.
struct TColunaS1 {
    std::string expressao;  // tested "IS NULL" and selected
    std::string nome;
    std::string linha;      // its "**Campo ... não pode ser vazio" line
    Condicao condicao = Condicao::Sempre;
    bool soLinha = false;   // listed under a row brought by another column, never a condition
};

// How a stored column is filled from the month's group. The members the
// tables' brace lists leave out carry a default, `{}` at least.
struct TRegraColuna {
    std::string coluna;                 // stored column
    std::vector<std::string> origens;   // result columns (two for the application code)
    Conversor conversor = Conversor::Texto;
    std::string mensagem;               // after the field prefix; "{UG}" = the group's entity
    bool marcaErro = true;              // whether the message sets ERRO_ENCONTRADO
    int largura = 0;                    // ZerosEsquerda
    Condicao condicao = Condicao::Sempre;
    std::string prefixo{};              // the message's own prefix; empty: the kind's field prefix
    // Application-code pairs (trimmed group + split) that take no check and no code.
    // A blank pair takes the rule's message when it has one; otherwise it is
    // checked as any other pair, and a blank group is no number.
    std::vector<std::string> isentas{};
    bool semAparar = false;  // Inteiro/Inteiro00: only an empty text is missing; blanks fail the conversion
    // CodigoReceita / ClasseDespesa: a refused code is stored all the same;
    // the category checked without its type test, without its points; a
    // blank category given its own line and no check.
    bool guardaRecusado = false;
    bool aceitaTipoS = false;
    bool semPontos = false;
    std::string mensagemVazio{};
    std::string padrao{};  // SemLicitacao / ComLicitacao
};

// Where a kind asks CONTINUA: before S1, between S2 and S3, inside S3 after
// the delete (before or after the opening balances).
enum class PontoCancelamento { AntesS1, EntreS2eS3, DentroS3, DentroS3AntesAbertura };
enum class LacoCancelamento { LeSinal, Pergunta };

// An element of the item, in written order.
enum class TipoElemento { Texto, Inteiro, Credor, Cadastral };
struct TElementoItem {
    std::string caminho;   // "FonteRecursos", "EntidadeOrcamentaria/gen:Orgao"
    std::string coluna;    // stored column (for Credor: the number; tipo in colunaTipo)
    TipoElemento tipo = TipoElemento::Texto;
    bool opcional = false;  // left out when blank
    std::string colunaTipo{};
    Condicao condicao = Condicao::Sempre;
};

struct TTipoContaCorrente;
using GanchoLinha = void (*)(TContextoContasCorrentes&, const TTipoContaCorrente&, const plat::ResultSet&, size_t);

struct TTipoContaCorrente {
    int numero = 0;
    std::string gerador;  // the kind's generator, "GERA_CC_REFORCO_EMPENHO"
    std::string tabela;
    std::string item;  // the item tag of ContasCorrentes
    int parte = 1;

    // Texts, as the kind writes them.
    std::string rotulo;        // log row
    std::string tag;           // "ERRO TAG: (10)REFORCOEMPENHO"
    std::string tagS2;         // the S2 block's; empty: the tag and a blank
    std::string prefixoCampo;  // "(10)REFORÇOEMPENHO - ERRO: "
    std::string prefixoS5;     // "REFORCOEMPENHO(10): "
    std::string gravacao;      // the whole write-failure line
    // Templates: "{NAME}" is the new row's column, else the month group's;
    // {ANTERIOR} and {SALDOINICIAL} the two balances in "0.00".
    std::string linhaS2;               // one line per S2 group ({SALDO})
    std::string mensagemS5Diferenca;
    std::string mensagemS5Ausente;
    std::string rotulosIe[7];  // the IE labels of S1 ('1','2','4','10','32','33','34')
    // The texts used instead while `condicaoVariante` holds (a flag's other wording).
    Condicao condicaoVariante = Condicao::Sempre;
    std::string linhaS2Variante, mensagemS5DiferencaVariante, mensagemS5AusenteVariante;
    bool semProgressoS7 = false;
    bool s5ValorSimples = false;   // S5 amounts in their shortest plain text ("1000")

    std::vector<std::string> juncoes;
    std::vector<TColunaGrupo> grupo;  // the grouped statements' columns, UG and BALCO included
    std::vector<TColunaS1> s1;        // S1's detail columns in test order (BALCO and UG added)
    std::vector<TRegraColuna> regras;
    // The opening balance's key: result columns of the grouped statements.
    std::vector<std::string> chaveAbertura;
    bool pulaChaveRepetida = false;   // a repeated group key skips the lookup
    // S5: the stored key columns after CONTACONTABIL and ENTIDADE_ZORV.
    std::vector<TColunaChave> chaveS5;
    bool s6b = true;
    bool s5SoComSaldo = false;        // S5 only for a non-zero opening balance
    bool s1SemJuncoes = false;        // S1 reads the journal alone: a row of no known entity is listed too
    std::vector<int> orderByS1{1};    // S1's leading order: positions of its select list
    std::string linhaJaneiroSemAplicacao;  // January, blank CODIGOAPLICACAO: a line that is no error
    bool semS2 = false;
    bool semOrderBy = false;          // ordered by the group columns anyway
    std::vector<int> orderBy;         // 1-based positions in `grupo`, before the rest
    bool limpaErroAposS2 = false;
    PontoCancelamento cancelamento = PontoCancelamento::DentroS3;
    LacoCancelamento laco = LacoCancelamento::LeSinal;
    std::vector<TElementoItem> elementos;  // between Entidade/none and ContaContabil
    bool elementoEntidade = true;          // "Entidade" from ENTIDADE_REZERE first

    // Hooks for the few kinds with logic of their own.
    void (*antesS1)(TContextoContasCorrentes&, const TTipoContaCorrente&) = nullptr;
    bool (*pulaGrupo)(TContextoContasCorrentes&, const TTipoContaCorrente&, const plat::ResultSet&, size_t) = nullptr;
    GanchoLinha aposLinha = nullptr;
    void (*aposS6b)(TContextoContasCorrentes&, const TTipoContaCorrente&) = nullptr;
    void (*porItem)(TContextoContasCorrentes&, const TTipoContaCorrente&, const plat::Cursor&) = nullptr;
};

// The descriptions built so far, in the order of the document.
const std::vector<TTipoContaCorrente>& TIPOS();
// The kinds described apart, by Parte: 4 to 9, 12 and 14 to 17; 18 to 27;
// 28 to 35.
std::vector<TTipoContaCorrente> TIPOS_PARTES_1_A_4();
std::vector<TTipoContaCorrente> TIPOS_PARTE_5();
std::vector<TTipoContaCorrente> TIPOS_PARTES_6_E_7();
const TTipoContaCorrente* TIPO(int numero);
// A kind by its generator's name; none when no kind has it.
const TTipoContaCorrente* TIPO(const std::string& gerador);

// Runs one kind: S1 to S7 with S6b.
void GERA_TIPO(TContextoContasCorrentes& ctx, const TTipoContaCorrente& tipo);

// Before the kinds of a run: which of their reads of the journal are asked
// alike by more than one of them, so that the engine answers each once.
void PLANEJA_LEITURAS(TContextoContasCorrentes& ctx, const std::vector<const TTipoContaCorrente*>& tipos);

// Told the time of each statement of a kind when set; the benchmark's.
using MedidorPasso = void (*)(int tipo, const char* passo, double segundos);
void DEFINE_MEDIDOR(MedidorPasso m);

// A journal value that is no number where the kind reads one: the run ends
// with the kind's table as it was.
struct ErroConversao : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text of that failure: the kind, the column and the value.
std::string MENSAGEM_CONVERSAO(const TTipoContaCorrente& tipo, const std::string& coluna, const std::string& valor);

// Runs `converte`, which reads `valor` of the journal's `coluna` as a
// number; its failure to do so becomes ErroConversao naming them. Any other
// failure is left as it is.
template <class F>
auto CONVERTENDO(const TTipoContaCorrente& tipo, const std::string& coluna, const std::string& valor, F&& converte) {
    try {
        return converte();
    } catch (const std::invalid_argument&) {
        throw ErroConversao(MENSAGEM_CONVERSAO(tipo, coluna, valor));
    } catch (const std::out_of_range&) {
        throw ErroConversao(MENSAGEM_CONVERSAO(tipo, coluna, valor));
    }
}

// The driver: Tfrmmensais.contasCorrentes. True when the file was written.
bool GERA_CONTAS_CORRENTES(TGeracaoMensal& g);

}  // namespace contas_correntes
