// The conta-corrente detail document of the month: the period and filters,
// the journal's two code repairs, the routine-entry check, the descriptor,
// the detail kinds Parte by Parte and the save.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/salva_xml.h"
#include "app/trata_erro.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "platform/silentabort.h"
#include "platform/text.h"

namespace contas_correntes {

namespace {

namespace fs = std::filesystem;

// Byte-wise ASCII uppercase; the `unsigned char` cast keeps `toupper` defined for bytes above 127.
std::string maiusculas(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The generators of each Parte, in the order they run.
const std::vector<std::vector<const char*>> kPartes = {
    {"GERA_CC_DISPONIBILIDADE_FINANCEIRA", "GERA_CC_DOMICILIO_BANCARIO", "GERA_CC_CREDOR_FORNECEDOR",
     "GERA_CC_IDENTIFICADOR_RECEITAS", "GERA_CC_RECEITA_ARRECADAR", "GERA_CC_PREVISAO_RECEITA_ORCAMENTARIA",
     "GERA_CC_DOTACAO_ORCAMENTARIA", "GERA_CC_ALTERACAO_DOTACAO_ORCAMENTARIA"},
    {"GERA_CC_EMISSAO_EMPENHO", "GERA_CC_REFORCO_EMPENHO", "GERA_CC_ANULACAO_EMPENHO"},
    {"GERA_CC_CRONOGRAMA_DESEMBOLSO_MENSAL", "GERA_CC_VENCIMENTO_EMPENHO", "GERA_CC_INSCRICAO_RP_NAO_PROCESSADO"},
    {"GERA_CC_PAGAMENTO_EMPENHO", "GERA_CC_CANCELAMENTO_RP"},
    {"GERA_CC_ARRECADACAO_DIARIA", "GERA_CC_CONCESSAO_ADIANTAMENTOS", "GERA_CC_UTILIZADO_ADIANTAMENTOS",
     "GERA_CC_DEVOLUCAO_ADIANTAMENTOS", "GERA_CC_CONCESSAO_CONVENIOS", "GERA_CC_RECEBIMENTO_CONVENIOS",
     "GERA_CC_QUITACAO_CONVENIOS", "GERA_CC_CONTRATOS", "GERA_CC_PRE_EMPENHO", "GERA_CC_DOTACAO_UTILIZADA"},
    {"GERA_CC_EMPENHO_EMITIDO"},
    {"GERA_CC_LIQUIDACAO_EMPENHO", "GERA_CC_ORGAO_RECEBEDOR", "GERA_CC_TRANSFERENCIA_PREVIDENCIARIA",
     "GERA_CC_ORGAO_CONCESSOR", "GERA_CC_CRONOGRAMA_TRANSFERENCIAS_FINANCEIRAS",
     "GERA_CC_CRONOGRAMA_TRANSFERENCIAS_PREVIDENCIARIAS", "GERA_CC_ANTECIPACAO_RECEITA_ORCAMENTARIA"},
};

}  // namespace

// Returns false with a message shown for a missing month, a refused period, a failed routine
// check, a wrong Parte count, a cancel or a caught error. `SilentAbort` and `ProgramTerminated`
// pass through to the caller.
bool GERA_CONTAS_CORRENTES(TGeracaoMensal& g) {
    plat::Database& db = DM->Conexao.database();
    plat::Prompts& usuario = g.usuario();
    auto aviso = [&](const std::string& t) {
        usuario.message(CAPTION_ATENCAO, t, plat::Icon::Warning, plat::Buttons::Ok);
    };

    TContextoContasCorrentes ctx;
    ctx.janela = &g;

    // 1-2. The exercise and the application-code flags.
    {
        const plat::ResultSet c =
            db.select("SELECT MEXER, VINC_REZERE, VINC_CRODES_REZERE, VINC_PREVRECORC_REZERE FROM CADCLI");
        auto campo = [&](const char* n) {
            // An empty CADCLI gives empty texts, so no flag is set.
            return c.empty() ? std::string() : plat::aparaBrancos(c.at(0, n).asString());
        };
        ctx.EXERCICIO = campo("MEXER");
        int ano = 0;
        // The year is the first four characters of MEXER. An unreadable one leaves 0, and then all
        // three flags stay false.
        try {
            ano = STR_TO_INT(ctx.EXERCICIO.substr(0, 4));
        } catch (const std::invalid_argument&) {
        }
        // From 2010 each flag follows its own "S"; in 2008 and 2009 all three are on; earlier
        // years leave them off.
        if (ano >= 2010) {
            ctx.USA_VINCULO = campo("VINC_REZERE") == "S";
            ctx.USA_VINCULO_CRODES = campo("VINC_CRODES_REZERE") == "S";
            ctx.USA_VINCULO_PREVRECORC = campo("VINC_PREVRECORC_REZERE") == "S";
        } else if (ano >= 2008) {
            ctx.USA_VINCULO = ctx.USA_VINCULO_CRODES = ctx.USA_VINCULO_PREVRECORC = true;
        }
    }

    // 3-5. The month, its period and the filters.
    const std::string MT = g.MES_TEXTO();
    // Checked before anything is removed or written.
    if (MT.empty()) {
        aviso("Informe o mês de referência!");
        return false;
    }
    ctx.mes = g.Mes;
    // `MONTA_PERIODO` shows its own message when it refuses.
    if (!MONTA_PERIODO(ctx, g, db)) return false;
    const std::string TT = g.TIPO_TEXTO();

    // 6. Names the file had before.
    {
        // The error code swallows failures, so an absent old file is no error.
        std::error_code ec;
        fs::remove(fs::path(TGeracaoMensal::DIRETORIO_XML + TT + "_CONTASCORRENTES_" + ANO_XSD + "_A" + MT + ".XML"),
                   ec);
        fs::remove(fs::path(TGeracaoMensal::DIRETORIO_XML + TT + "_" + ANO_XSD + "_" + MT + "_CONTAS-CORRENTES_A.XML"),
                   ec);
    }

    // 7. The file's name.
    const std::string arquivo = TT + "_" + ANO_XSD + "_" + ctx.MM + "_" + MT + "_CONTAS-CORRENTES_A.XML";
    g.lblarqatu = arquivo;
    g.progresso().setText(arquivo);
    g.Progresso(1, 0);

    try {
        // 9. The journal's application and source codes, with the lock lifted
        // around them in one unit of work.
        ctx.TRAVADIARIO_ANTERIOR = db.scalar("SELECT TRAVADIARIO FROM CADCLI");
        const auto reparos = [&](plat::Transaction& tx) {
            // Rewrites the application pair 001/001 as 110/000 before the sources are looked at.
            db.execute("UPDATE CONDIA_TCE SET VINGRUPO='110',VINCODIGO='000' WHERE VINGRUPO='001' AND "
                       "VINCODIGO='001' ",
                       {}, &tx);
            // Without a source 1 the sources stay as the journal holds them.
            const plat::Value F = FONTE_DOS_REPAROS(db, &tx);
            // Returning here still keeps the application-code update made above in the same unit
            // of work.
            if (F.isNull()) return;
            // Empty sources first, then sources missing from FONGRUPO, both given F.
            db.execute("UPDATE CONDIA_TCE SET FONGRUPO=? WHERE FONGRUPO IS NULL ", {F}, &tx);
            db.execute("UPDATE CONDIA_TCE SET FONGRUPO=? WHERE FONGRUPO NOT IN (SELECT FONGRUPO FROM FONGRUPO)", {F},
                       &tx);
        };
        // A journal with nothing to repair is left alone, lock included; the
        // same read keeps the revenue codes for the later checks.
        if (RESUME_DIARIO(ctx)) g.SEM_TRAVA_DIARIO(reparos);

        // 10. The routine entries posted up to the month's end.
        if (!VERIFICA_ROTINA_DIARIO(ctx)) return false;

        // 11. All Partes, or exactly one.
        const int marcadas = int(std::count(g.Partes.begin(), g.Partes.end(), true));
        // Seven is every Parte in `kPartes`. Any other count but one, zero included, is refused.
        if (marcadas != 7 && marcadas != 1) {
            aviso("Marcar apenas 1 parte por vez!");
            return false;
        }

        // 12. The document and its descriptor.
        g.Insere("Descritor");
        g.ESTADO_LINHA(g.i, ESTADO_PREENCHENDO);
        const std::string base = UContasCorrentes::SchemaBaseName(ANO_XSD, ctx.mes);
        // Months 13 and 14 leave the global schema name as it was.
        if (ctx.mes <= 12) XSD_CONTASCORRENTES = base;
        UContasCorrentes::TXMLDocument doc;
        UContasCorrentes::TXMLDetalheMovimentoMensal_t* raiz = UContasCorrentes::NewDetalheMovimentoMensal(doc, base);
        auto* d = raiz->Get_Descritor();
        d->Set_AnoExercicio(ctx.EXERCICIO);
        d->Set_TipoDocumento(TT + (ctx.mes == 13   ? "-ENCERRAMENTO-13-CONTA-CORRENTE"
                                   : ctx.mes == 14 ? "-ENCERRAMENTO-14-CONTA-CORRENTE"
                                                   : "-CONTA-CORRENTE"));
        // A blank entity text is written as 0.
        d->Set_Entidade(STR_TO_INT(plat::aparaBrancos(TGeracaoMensal::ENTIDADE_DESCRITOR).empty()
                                       ? std::string("0")
                                       : plat::aparaBrancos(TGeracaoMensal::ENTIDADE_DESCRITOR)));
        d->Set_Municipio(TGeracaoMensal::CODIGO_MUNICIPIO);
        d->Set_DataCriacaoXML(plat::Date::today());
        d->Set_MesExercicio(ctx.mes);
        g.Progresso(1, 1);
        g.ESTADO_LINHA(g.i, ESTADO_GERADO);

        // 13. Options of the run.
        {
            const plat::ResultSet c = db.select("SELECT SEMXML, CONSIDERA_ANOANT FROM CADCLI");
            const std::string semxml = c.empty() ? "" : plat::aparaBrancos(c.at(0, "SEMXML").asString());
            const std::string anoant = c.empty() ? "" : plat::aparaBrancos(c.at(0, "CONSIDERA_ANOANT").asString());
            // The balance check is off only in January, and only when SEMXML is set or
            // CONSIDERA_ANOANT is "N".
            g.verificasaldo = !(ctx.mes == 1 && (!semxml.empty() || anoant == "N"));
            // From month 10 on, SEMXML is cleared for later runs.
            if (ctx.mes >= 10) db.execute("UPDATE CADCLI SET SEMXML=NULL ");
            try {
                const plat::ResultSet cv = db.select("SELECT CONVERSAO_DIARIO FROM CADCLI");
                g.CONVERSAO_DIARIO = !cv.empty() && plat::aparaBrancos(cv.at(0, "CONVERSAO_DIARIO").asString()) == "S";
            } catch (const plat::DbError& e) {
                usuario.message(CAPTION_ATENCAO, TEXTO_DO_ERRO(e), plat::Icon::Warning, plat::Buttons::Ok);
                g.CONVERSAO_DIARIO = false;
                throw plat::SilentAbort();
            }
        }

        // 14-15. The kinds of the ticked Partes, in document order. The joint
        // package reads every kind's loaded rows of the other entities in one
        // view: a load committed meanwhile is in all of them or in none.
        const TLeituraConsistente vista(TGeracaoMensal::BALANCETE_CONJUNTO);
        ctx.NO_CONTAS_CORRENTES = raiz->Get_ContasCorrentes()->Add();
        std::vector<const TTipoContaCorrente*> tipos;
        for (int parte = 1; parte <= 7; ++parte) {
            if (!g.Partes[size_t(parte - 1)]) continue;
            for (const char* gerador : kPartes[size_t(parte - 1)]) {
                const TTipoContaCorrente* tipo = TIPO(std::string(gerador));
                // A generator with no description stops the run; it is caught below and shown as
                // an error.
                if (!tipo) throw std::logic_error(std::string("sem descrição: ") + gerador);
                tipos.push_back(tipo);
            }
        }
        // Needs the whole list before the first `GERA_TIPO`, so that reads shared by several kinds
        // are counted in advance.
        PLANEJA_LEITURAS(ctx, tipos);
        // The revenue-code rewrite runs only for Parte 1, before its kinds.
        if (g.Partes[0]) {
            CORRIGE_CODRE_DIARIO(ctx);
            if (g.CANCELA()) return false;
        }
        for (const TTipoContaCorrente* tipo : tipos) {
            GERA_TIPO(ctx, *tipo);
            if (g.CANCELA()) return false;
        }

        // 16. Save.
        std::string sufixoParte;
        // The suffix names the single ticked Parte: `Partes[2]` gives "_Parte3".
        if (marcadas == 1)
            sufixoParte = "_Parte" + std::to_string(1 + (std::find(g.Partes.begin(), g.Partes.end(), true) -
                                                          g.Partes.begin()));
        const std::string sufixoPeriodo = ctx.mes == 13 ? "_13" : ctx.mes == 14 ? "_14" : "";
        // Streamed: the document's text is never held whole.
        const ProdutorLinhas linhas([&](const std::function<void(std::string&&)>& linha) { doc.WriteLines(linha); });
        g.SALVA_ARQUIVO(linhas, arquivo + sufixoParte, sufixoPeriodo);
        DM->GRAVA_LOG_PCASP(ctx.MM, "XML_CORRENTE");
        return true;
    } catch (const plat::SilentAbort&) {
        throw;
    } catch (const plat::ProgramTerminated&) {
        throw;
    } catch (const std::exception& e) {
        const std::string msg = e.what();
        // Only the "NOT FOUND" part is matched without regard to case; "Field" must appear exactly
        // so. A message such as "Field X not found" goes to `VER_ERRO`, and any other is logged
        // and shown.
        if (msg.find("Field") != std::string::npos && maiusculas(msg).find("NOT FOUND") != std::string::npos) {
            g.VER_ERRO(msg);
        } else {
            const std::string texto = TEXTO_DO_ERRO(e);
            g.Memo1.Add("ERRO: " + texto);
            aviso(texto);
        }
        return false;
    }
}

}  // namespace contas_correntes
