#pragma once
// "Visualizar dados" without a screen: the checks before the report, the
// choice of report by the file's schema reference, the grouping question of
// a conta-corrente file, the walk into the data module's Qrb with its order
// and filter, and the type label of a planning report. The window hands in a
// printer that binds the five templates and shows them.

#include <functional>
#include <string>
#include <string_view>

#include "platform/clientdataset.h"
#include "platform/progress.h"

class TDM;

// The report a file printed (or Nenhum: nothing printed).
enum class TRelatorioXml { Nenhum, RELATORIO_CONTA, RELATORIO_TAG, CADASTROS, CONTA_CONTABIL, PLANEJAMENTO };

inline constexpr const char* TEXTO_MONTANDO = "Montando relatório...";
inline constexpr const char* ORDEM_CADASTROS = "TAG;CAMPOS;CORRENTE";
inline constexpr const char* ORDEM_CONTA = "CONTA";
inline constexpr const char* ORDEM_TAG = "TAG;CONTA;CAMPOS;CORRENTE";
inline constexpr const char* ORDEM_PLANEJAMENTO = "TAG;CORRENTE";
// The trial balance's filter as the report states it; the client dataset
// filters by a predicate, FILTRO_CONTA_CONTABIL below.
inline constexpr const char* EXPRESSAO_FILTRO_CONTA_CONTABIL = "SALDOATUAL <>0 AND SALDOATUAL<>NULL";
// SALDOATUAL <> 0 AND SALDOATUAL <> NULL: a null balance passes neither test.
bool FILTRO_CONTA_CONTABIL(const plat::RowView& linha);

// The grouping question of a conta-corrente file.
inline constexpr const char* PERGUNTA_AGRUPAMENTO =
    "Agrupar relatório por...\rCONTA - Agrupa as informações das contas correntes por CONTA do Plano!\r"
    "TAG - Agrupa as informações das contas correntes por TIPO de Conta Corrente!";

// The kind of report the upper-case schema reference asks for, first match
// winning; Nenhum for a file of no expected kind. A conta-corrente file
// answers RELATORIO_CONTA (the question then chooses).
TRelatorioXml RELATORIO_DA_REFERENCIA(std::string_view referencia);

// The caption of PPTIPO: the last of the six planning texts that the
// upper-case path holds; when it holds none, the same test on the schema
// reference; else empty (never the previous report's).
std::string PPTIPO_XML(std::string_view caminho, std::string_view referencia);

// What prints the reports: the window's five templates and their preview.
class TImpressoraRelatorioXml {
public:
    virtual ~TImpressoraRelatorioXml() = default;
    // The file-path labels PPXML1 to PPXML5.
    virtual void defineCaminho(const std::string& caminho) = 0;
    virtual void definePPTIPO(const std::string& tipo) = 0;
    // Prints the report over Qrb as it stands (ordered, maybe filtered).
    virtual void imprime(TRelatorioXml relatorio) = 0;
};

enum class TSituacaoVisualizacao {
    SemArquivo,  // told to choose one: the window opens the file dialog
    Ilegivel,    // refused by the hardened reading or not well-formed: told where and why
    Impresso,    // a report went to the printer
    NadaImpresso,  // the question cancelled, a file vanished, of no expected kind, a bad value
};

class TVisualizaDadosXml {
public:
    // `progresso` is the wait panel; `dm` holds Qrb and the keep flag.
    TVisualizaDadosXml(TDM& dm, TImpressoraRelatorioXml& impressora, plat::Progress& progresso)
        : dm_(dm), impressora_(impressora), progresso_(progresso) {}

    // "Visualizar dados" on the file named by the viewer's text: the file
    // must exist, the collector folder is asked for as validation asks, the
    // file is read ("Carregando Arquivo...") and then the report step runs.
    TSituacaoVisualizacao VISUALIZA(const std::string& texto);

    // The report step on a file already read: `caminho` as the user named
    // it, `referencia` its schema reference.
    TSituacaoVisualizacao RELATORIO(const std::string& caminho, const std::string& referencia);

    // The report printed by the last call (Nenhum when none).
    TRelatorioXml impresso() const { return impresso_; }
    // Whether the file dialog served for the collector.
    bool dialogoUsado() const { return dialogoUsado_; }

private:
    bool monta(const std::function<void()>& passos);
    TDM& dm_;
    TImpressoraRelatorioXml& impressora_;
    plat::Progress& progresso_;
    TRelatorioXml impresso_ = TRelatorioXml::Nenhum;
    bool dialogoUsado_ = false;
};
