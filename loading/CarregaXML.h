#pragma once
// Loading another entity's monthly REZERE file (registers, trial balance or
// conta-corrente detail) into the program's own tables, and removing a loaded
// month again. The engine has no screen: messages and questions go through
// plat::prompts(), captions, counts and "Cancelar" through plat::Progress.
//
// A load is all or nothing. The chosen file is read once into a private
// snapshot that nothing rewrites; the first pass over it writes nothing and
// refuses the file at its first fault, the second pass writes every row in one
// transaction (TRANSACAO_CARGA) that ends before the call returns, committed
// or rolled back. The chosen file itself is never opened for writing.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/progress.h"

namespace plat {
struct XmlStreamEvents;
}

class TDM;

// The items of the window's "Tipo de Arquivo", in order.
enum class TTipoArquivoXml { CadastrosContabeis = 0, ContasContabeis = 1, ContasCorrentes = 2 };

// "CADASTROS CONTÁBEIS", "CONTAS CONTÁBEIS", "CONTAS CORRENTES".
const std::vector<std::string>& TIPOS_ARQUIVO_XML();
// "JANEIRO" ... "DEZEMBRO", "13º ENCERRAMENTO PARCIAL", "14º ENCERRAMENTO FINAL".
const std::vector<std::string>& MESES_CARGA_XML();
// DESCRITOR.TIPO of a type: 'CADASTRO', 'CONTABIL', 'CORRENTE'.
std::string TIPO_DESCRITOR(TTipoArquivoXml tipo);

struct TParametrosCargaXml {
    int modo = 0;  // the window's Tag: 0 current exercise, 2 previous exercise
    TTipoArquivoXml tipo = TTipoArquivoXml::CadastrosContabeis;
    int mes = 1;                           // 1 to 14
    std::string entidade;                  // the entity number as typed (compared as text)
    std::string nomeEntidade;              // for the questions; empty: TABEMPRESA.NOME
    bool conversaoDiarioConjunto = false;  // CADCLI.CONVERSAO_DIARIO_CONJUNTO = 'S'
};

enum class TResultadoCargaXml {
    Gravado,    // committed; the success message was shown
    Desistiu,   // a question answered No: nothing written, no message
    Recusado,   // the file or the input refused with its message; nothing written
    Falhou,     // a write failed: rolled back, its message shown
    Cancelado,  // "Cancelar" during the load: rolled back, its message shown
};

class TCarregaXML {
public:
    TCarregaXML(TDM& dm, const TParametrosCargaXml& parametros, plat::Progress& progresso = plat::silentProgress());
    ~TCarregaXML();
    TCarregaXML(const TCarregaXML&) = delete;
    TCarregaXML& operator=(const TCarregaXML&) = delete;

    // CADCLI.CONVERSAO_DIARIO_CONJUNTO = 'S', read when a confirmation starts.
    static bool LE_CONVERSAO_DIARIO_CONJUNTO(TDM& dm);

    // --- the two confirmations --------------------------------------------------
    // Insert mode, from the path of "Arquivo XML": validation, the question,
    // the registers file's month in its path, the two passes, DESCRITOR, commit.
    TResultadoCargaXml INSERE(const std::string& caminho);
    // Delete mode: the question, then the month's rows and DESCRITOR row.
    TResultadoCargaXml EXCLUI();

    // --- routines ---------------------------------------------------------------
    // Schema validation of the file as it is now; false after its message.
    bool Valida_xml(const std::string& Caminho);
    // The URI of the file's first default namespace declaration, or empty.
    static std::string NAME(const std::string& nomeDoArquivo);
    // The collector's folder (the XML viewer's: asks for Coletor.bat when the
    // stored one lacks it, stores the answer), or empty.
    std::string RETORNA_CAMINHO_REZERE() const;
    // The schema file a schema reference names under the collector folder
    // `pasta` (mode 2 takes the previous exercise's bases); empty when no
    // row of the table names it.
    std::string CAMINHO_SCHEMA_CARGA(const std::string& pasta, const std::string& referencia) const;
    // Deletes the entity's rows of the type, month and exercise, and their
    // DESCRITOR row, inside TRANSACAO_CARGA (begun when none is open).
    void APAGA_TABELA();
    // The months loaded (index 0 is "01") of an entity for a type.
    std::array<bool, 14> StatusXML(const std::string& Entidade) const;
    static std::array<bool, 14> StatusXML(TDM& dm, int modo, TTipoArquivoXml tipo, const std::string& Entidade);

    // Value routines of the mapping.
    static std::string AJUSTA_VALOR(const std::string& texto);
    // Throws std::invalid_argument when the part read as a number is none.
    static std::string RETORNA_APLICACAO(const std::string& CODIGO);
    static bool IsNumeric(const std::string& texto);

    // The exercise the load expects: CADCLI.MEXER, or MEXER - 1 in mode 2.
    std::string exercicio() const;
    // Rows written by the last load (0 after a refusal).
    int64_t registrosGravados() const;
    // The last load was refused by the reading of its records (root,
    // Descritor or a value), after the question: the window then hides the
    // months-loaded panel, as after any load that got that far.
    bool recusadoNaLeitura() const;

    // --- test hooks -------------------------------------------------------------
    // Runs between pass one and pass two (a test rewrites the chosen file).
    void aposPrimeiraPassagem(std::function<void()> f);

private:
    friend class PERCORRE_XML;
    // Valida_xml, with `walk` (when given) walking the file meanwhile: the
    // reading that checks it when it names no schema, else a reading of its
    // own beside the schema's; the validation's fault comes first.
    bool valida(const std::string& Caminho, plat::XmlStreamEvents* walk);
    struct Impl;
    std::unique_ptr<Impl> d_;
};
