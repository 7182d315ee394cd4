/*
 * Checks a REZERE file and prints one of the five reports over the data module's Qrb. VISUALIZA
 * turns the viewer's text into a local file and asks for the collector folder through TEditorXml.
 * It then scans the prolog and the whole file under the loading panel and hands the schema
 * reference to RELATORIO. RELATORIO picks the report from that reference and runs the load through
 * monta, which closes Qrb and turns a bad value or an XML error into a warning. It then sets Qrb's
 * order (and, for the trial balance, its filter) and calls the printer. Both calls reset impresso_
 * first, so any early exit leaves it Nenhum.
 */
#include "app/relatorio_xml.h"

#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/qrb_xml.h"
#include "app/rotinas.h"
#include "app/xml_edit.h"
#include "platform/prompts.h"
#include "platform/xml.h"

namespace {

// This is case-blind only because every caller upper-cases the text first and the parts are
// written in upper case.
bool contem(std::string_view maiuscula, std::string_view parte) {
    return maiuscula.find(parte) != std::string_view::npos;
}

void aviso(const std::string& texto) { plat::prompts().message(CAPTION_ATENCAO, texto, plat::Icon::Warning); }

// The planning texts, in the order tested, and the caption each gives.
constexpr std::array<std::pair<std::string_view, const char*>, 6> kTiposPlanejamento = {{
    {"PPA_INICIAL", "PPA INICIAL"},
    {"LDO_INICIAL", "LDO INICIAL"},
    {"LOA_INICIAL", "LOA INICIAL"},
    {"PPA_MES", "PPA ATUAL"},
    {"LDO_MES", "LDO ATUAL"},
    {"LOA_MES", "LOA ATUAL"},
}};

// The last match wins, as each test overwrites the caption.
std::optional<std::string> tipoPlanejamento(std::string_view texto) {
    // Example: "X_PPA_INICIAL_LOA_MES" matches PPA_INICIAL and later LOA_MES, so it gives "LOA
    // ATUAL". Text with none of the six gives an empty optional.
    const std::string m = MAIUSCULAS(texto);
    std::optional<std::string> tipo;
    for (const auto& [parte, rotulo] : kTiposPlanejamento)
        if (contem(m, parte)) tipo = rotulo;
    return tipo;
}

// The first line of a file that cannot be read, where and why, with the
// start of the offending line.
std::string mensagemIlegivel(const std::string& caminho, const std::string& local, const plat::XmlIssue& erro) {
    std::string motivo = erro.message;
    // Trailing line breaks and spaces are cut so the cause ends its own line; the message breaks
    // its lines with \r.
    while (!motivo.empty() && (motivo.back() == '\n' || motivo.back() == '\r' || motivo.back() == ' '))
        motivo.pop_back();
    std::string texto = "O arquivo " + caminho + " não pôde ser lido.\rLINHA:" + std::to_string(erro.line) +
                        "\rCAUSA DO ERRO:" + TEXTO_VISIVEL(motivo);
    const TLinhaArquivo linha = LINHA_ARQUIVO(local, erro.line, erro.column);
    std::string fonte = linha.texto;
    size_t i = 0;
    while (i < fonte.size() && (fonte[i] == ' ' || fonte[i] == '\t')) ++i;
    fonte.erase(0, i);
    if (linha.existe && !fonte.empty()) texto += "\r" + TEXTO_VISIVEL(fonte);
    return texto;
}

plat::NamedButtons botoesAgrupamento() {
    plat::NamedButtons b;
    // RELATORIO compares the chosen index with 0 and 1, so CONTA must stay first and TAG second.
    // Cancelar, index 2, ends with nothing printed.
    b.texts = {"&CONTA", "&TAG", "&Cancelar"};
    b.cancelIndex = 2;
    b.width = 80;
    b.left = {14, 102, 187};
    b.handCursor = true;
    return b;
}

// Clears Qrb's filter on every way out of the trial balance's report.
class FiltroLigado {
public:
    explicit FiltroLigado(plat::ClientDataSet& q) : q_(q) {}
    // This runs when the trial-balance case block ends, after imprime has returned. So the filter
    // holds while printing and is cleared after a failed load too. A throw escaping a destructor
    // would end the program, hence the catch.
    ~FiltroLigado() {
        try {
            q_.clearFilter();
        } catch (...) {
            // Clearing posts nothing here: Qrb is browsed, never edited, by then.
        }
    }
    FiltroLigado(const FiltroLigado&) = delete;
    FiltroLigado& operator=(const FiltroLigado&) = delete;

private:
    plat::ClientDataSet& q_;
};

}  // namespace

bool FILTRO_CONTA_CONTABIL(const plat::RowView& linha) {
    const plat::Value& v = linha["SALDOATUAL"];
    return !v.isNull() && !v.asMoney().isZero();
}

// The tests run in this order and the first hit returns. A reference holding both CONTASCONTABEIS
// and LOA_MES is therefore a trial balance; planning texts count only when no other kind matches.
// RELATORIO_TAG is never returned.
TRelatorioXml RELATORIO_DA_REFERENCIA(std::string_view referencia) {
    const std::string r = MAIUSCULAS(referencia);
    if (contem(r, "CADASTROSCONTABEIS")) return TRelatorioXml::CADASTROS;
    if (contem(r, "CONTASCORRENTES")) return TRelatorioXml::RELATORIO_CONTA;
    if (contem(r, "CONTASCONTABEIS")) return TRelatorioXml::CONTA_CONTABIL;
    for (const auto& [parte, rotulo] : kTiposPlanejamento)
        if (contem(r, parte)) return TRelatorioXml::PLANEJAMENTO;
    return TRelatorioXml::Nenhum;
}

std::string PPTIPO_XML(std::string_view caminho, std::string_view referencia) {
    // The path wins: a path holding LDO_MES gives "LDO ATUAL" even when the reference holds
    // PPA_INICIAL.
    if (std::optional<std::string> t = tipoPlanejamento(caminho)) return *t;
    return tipoPlanejamento(referencia).value_or("");
}

TSituacaoVisualizacao TVisualizaDadosXml::VISUALIZA(const std::string& texto) {
    // This is reset first so a call that stops early reports that nothing was printed.
    impresso_ = TRelatorioXml::Nenhum;
    const std::optional<std::string> local = TEditorXml::ARQUIVO_LOCAL(texto);
    if (!local) {
        aviso("Informe qual xml você deseja visualizar!");
        return TSituacaoVisualizacao::SemArquivo;
    }
    // Its folder serves nothing here, but the user is asked for it as
    // validation asks.
    TEditorXml editor(progresso_);
    editor.RETORNA_CAMINHO_REZERE();
    // This is taken before reading, so dialogoUsado holds even when the file then proves
    // unreadable.
    dialogoUsado_ = editor.dialogoUsado();

    plat::XmlProlog prologo;
    std::optional<plat::XmlIssue> erro;
    {
        // The braces end the loading step before any warning is shown.
        plat::ProgressStep passo(progresso_, TEXTO_CARREGANDO);
        prologo = plat::scanXmlProlog(*local);
        // The full well-formedness check runs only when the prolog scan found no error, so the
        // first problem found is the one reported.
        erro = prologo.error;
        // The whole file is checked before anything is asked, as a document
        // is loaded whole before its report is chosen.
        if (!erro) erro = plat::checkWellFormed(*local);
    }
    if (erro) {
        aviso(mensagemIlegivel(texto, *local, *erro));
        return TSituacaoVisualizacao::Ilegivel;
    }
    return RELATORIO(texto, prologo.schemaReference);
}

// The walk under "Montando relatório...": a value its field cannot take, or
// a file changed on disk since it was read, ends the report before printing,
// the panel freed.
bool TVisualizaDadosXml::monta(const std::function<void()>& passos) {
    try {
        // The panel is declared inside the try, so it is gone before either handler shows its
        // warning. Any exception other than these two passes on to the caller.
        plat::ProgressStep passo(progresso_, TEXTO_MONTANDO);
        dm_.Qrb.close();
        passos();
    } catch (const ErroValorQrb& e) {
        aviso(TEXTO_DO_ERRO(e));
        return false;
    } catch (const plat::XmlError& e) {
        aviso(TEXTO_DO_ERRO(e));
        return false;
    }
    return true;
}

TSituacaoVisualizacao TVisualizaDadosXml::RELATORIO(const std::string& caminho, const std::string& referencia) {
    impresso_ = TRelatorioXml::Nenhum;
    // This is set before the file is looked for, so the printer's path labels follow the named
    // file even when nothing prints.
    impressora_.defineCaminho(caminho);
    const std::optional<std::string> local = TEditorXml::ARQUIVO_LOCAL(caminho);
    if (!local) {
        aviso("Arquivo não encontrado " + caminho + "!");
        return TSituacaoVisualizacao::NadaImpresso;
    }
    // This builds the load steps for one order: load, then index. The inner lambda holds local and
    // referencia by reference, which is sound because monta runs it before RELATORIO returns.
    auto caminha = [&](const char* ordem) {
        return [this, &local, &referencia, ordem] {
            dm_.CARREGA_XML_QRB(*local, referencia);
            dm_.Qrb.setIndexFieldNames(ordem);
        };
    };
    auto imprime = [this](TRelatorioXml r) {
        impressora_.imprime(r);
        // This is recorded only after the printer returns, so a print that throws leaves impresso_
        // as Nenhum.
        impresso_ = r;
        return TSituacaoVisualizacao::Impresso;
    };
    const TRelatorioXml relatorio = RELATORIO_DA_REFERENCIA(referencia);
    switch (relatorio) {
        case TRelatorioXml::CADASTROS:
            if (monta(caminha(ORDEM_CADASTROS))) return imprime(relatorio);
            break;
        case TRelatorioXml::RELATORIO_CONTA:
        case TRelatorioXml::RELATORIO_TAG: {
            const int escolha =
                plat::prompts().choose("REZERE", PERGUNTA_AGRUPAMENTO, plat::Icon::Information, botoesAgrupamento());
            // Each answer loads only with its own order. Any other index, such as Cancelar, falls
            // to break and nothing prints. RELATORIO_TAG shares this case, though the reference
            // never yields it.
            if (escolha == 0 && monta(caminha(ORDEM_CONTA))) return imprime(TRelatorioXml::RELATORIO_CONTA);
            if (escolha == 1 && monta(caminha(ORDEM_TAG))) return imprime(TRelatorioXml::RELATORIO_TAG);
            break;
        }
        case TRelatorioXml::CONTA_CONTABIL: {
            // This is declared before monta so the filter set by the steps survives until after
            // imprime.
            FiltroLigado filtro(dm_.Qrb);
            const bool montado = monta([&] {
                dm_.CARREGA_XML_QRB(*local, referencia);
                dm_.Qrb.setFilter(FILTRO_CONTA_CONTABIL);
                dm_.Qrb.setIndexFieldNames(ORDEM_CONTA);
            });
            if (montado) return imprime(relatorio);
            break;
        }
        case TRelatorioXml::PLANEJAMENTO: {
            const bool montado = monta([&] {
                // Here the order is set before the load, and PPTIPO is set only once the load has
                // succeeded.
                dm_.Qrb.setIndexFieldNames(ORDEM_PLANEJAMENTO);
                dm_.CARREGA_XML_QRB(*local, referencia);
                impressora_.definePPTIPO(PPTIPO_XML(caminho, referencia));
            });
            if (montado) return imprime(relatorio);
            break;
        }
        case TRelatorioXml::Nenhum:
            aviso("O arquivo " + caminho + " não é do tipo esperado!");
            break;
    }
    return TSituacaoVisualizacao::NadaImpresso;
}
