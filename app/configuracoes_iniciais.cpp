/*
 * Backs the initial-settings window. atuais_ holds what the window shows: CARREGA fills it from
 * the REZERE.INI wrapper, ESCOLHE_SIAFI and DIGITA_SIAFI change it, and GRAVA writes it back. The
 * grids edit the data module's entity, organ and unit datasets, chosen by DATASET. GRAVA_CODIGO
 * checks a typed code, posts it, and then relies on the data module's after-post and reconcile
 * handlers to apply it or report the refusal. The entity menu reads CADCLI to leave out the
 * principal entity, and flips GERA_REZERE with a statement on the shared qrAtualiza.
 */
#include "app/configuracoes_iniciais.h"

#include <climits>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/rotinas.h"
#include "app/siafi.h"
#include "platform/clientdataset.h"
#include "platform/prompts.h"
#include "platform/text.h"

namespace {

const char* const kAtencao = "Atenção";

void aviso(const std::string& texto) { plat::prompts().message(kAtencao, texto, plat::Icon::Warning); }

// An empty folder becomes "/"; any other folder gains a trailing "/" once.
std::string comBarra(std::string pasta) {
    if (pasta.empty() || pasta.back() != '/') pasta += '/';
    return pasta;
}

}  // namespace

TConfiguracoesIniciais::TConfiguracoesIniciais(TDM& dm, TRezereIni ini) : dm_(dm), ini_(std::move(ini)) {}

TConfiguracoesIniciais::TConfiguracoesIniciais(TDM& dm) : TConfiguracoesIniciais(dm, TRezereIni::DO_EXERCICIO()) {}

// Any tab other than 1 or 2, including out-of-range values, gives the entities.
plat::ClientDataSet& TConfiguracoesIniciais::DATASET(int aba) const {
    switch (aba) {
        case UNIDADE_ORCAMENTARIA: return dm_.CDS_UO;
        case UNIDADE_EXECUTORA: return dm_.CDS_UE;
        default: return dm_.CdsEntidade;
    }
}

const TConfiguracoes& TConfiguracoesIniciais::CARREGA() {
    TConfiguracoes& c = atuais_;
    // Reset first so that no value from a previous show carries into this one. In any situation
    // other than the two tested, the fields stay empty.
    c = TConfiguracoes();
    const TRezereIni::Situacao situacao = TRezereIni::SITUACAO();
    if (situacao == TRezereIni::Situacao::Ilegivel) {
        aviso("Não foi possível ler o arquivo " + TRezereIni::ARQUIVO_EM_DISCO() +
              ".\rAs configurações serão mostradas sem os valores gravados nele.");
    } else if (situacao == TRezereIni::Situacao::Legivel) {
        c.rzcaminho = ini_.DIR();
        c.Rzcaminhofile = ini_.FILETESTE();
        c.Rzcaminhofile2 = ini_.FILEPRODUCAO();
        c.SIAFI = ini_.SIAFI_CODIGO();
        // A position that is not one of the list selects nothing; the text
        // read stays, so a hand-typed code survives reopening.
        c.SIAFI_ITEM = ITEM_SIAFI(ini_.SIAFI_ITEM());
        // A valid position wins: the list's text replaces what the file held.
        if (c.SIAFI_ITEM >= 0) c.SIAFI = LISTA_SIAFI()[size_t(c.SIAFI_ITEM)];
    }
    if (c.rzcaminho.empty()) {
        // RETORNA_DIRETORIO("D") gives the exercise folder, for example one ending in "ARQ2013\",
        // and can throw on a year that is not a number.
        c.rzcaminho = RETORNA_DIRETORIO("D");
        // An unreadable file is not overwritten: the close reports it again.
        if (situacao != TRezereIni::Situacao::Ilegivel) {
            try {
                // A failed write is only reported, so loading still reopens the datasets below.
                ini_.gravaDIR(c.rzcaminho);
            } catch (const TFalhaRezereIni& f) {
                aviso(TEXTO_DO_ERRO(f));
            }
        }
    }
    for (int aba : {ENTIDADE, UNIDADE_ORCAMENTARIA, UNIDADE_EXECUTORA}) REABRE(aba);
    return c;
}

void TConfiguracoesIniciais::ESCOLHE_SIAFI(int posicao) {
    if (posicao < 0 || size_t(posicao) >= LISTA_SIAFI().size()) {
        atuais_.SIAFI_ITEM = -1;
        return;
    }
    atuais_.SIAFI_ITEM = posicao;
    atuais_.SIAFI = LISTA_SIAFI()[size_t(posicao)];
}

void TConfiguracoesIniciais::DIGITA_SIAFI(const std::string& texto) {
    atuais_.SIAFI = texto;
    atuais_.SIAFI_ITEM = -1;
}

bool TConfiguracoesIniciais::GRAVA(TConfiguracoes& c) {
    // The caller's struct is updated too, so the window shows the folder exactly as stored.
    c.rzcaminho = FECHA_PASTA(c.rzcaminho);
    const std::string& m = ini_.municipio();
    try {
        // One call carries all five keys. The folder and the two SIAFI keys go to the
        // municipality's section, and the two collector folders go to SECAO_PATH.
        TRezereIni::GRAVA({{m, ini_.chaveDIR(), c.rzcaminho},
                           {SECAO_PATH, ini_.chaveFILETESTE(), c.Rzcaminhofile},
                           {SECAO_PATH, ini_.chaveFILEPRODUCAO(), c.Rzcaminhofile2},
                           {m, "SIAFI_CODIGO", c.SIAFI},
                           {m, "SIAFI_ITEM", std::to_string(c.SIAFI_ITEM)}});
    } catch (const TFalhaRezereIni& f) {
        aviso(TEXTO_DO_ERRO(f));
        return false;
    }
    return true;
}

void TConfiguracoesIniciais::REABRE(int aba) {
    plat::ClientDataSet& ds = DATASET(aba);
    ds.close();
    ds.open();
}

bool TConfiguracoesIniciais::GRAVA_CODIGO(plat::ClientDataSet& ds, int recNo, const std::string& texto) {
    const std::string t = plat::apara(texto);
    plat::Value codigo;
    if (!t.empty()) {
        if (!E_NUMERICO(t)) {
            aviso("O código REZERE deve conter somente números: " + t);
            return false;
        }
        // Leading zeros are dropped before the range test: "00012" stores 12 and "000" stores 0.
        const size_t inicio = std::min(t.find_first_not_of('0'), t.size());
        const std::string digitos = t.substr(inicio);
        // A ten-digit text is compared as a string against "2147483647", which orders correctly
        // because both have the same length. So "2147483648" is refused and "2147483647" is kept.
        if (digitos.size() > 10 || (digitos.size() == 10 && digitos > std::to_string(INT_MAX))) {
            aviso("O código REZERE " + t + " é maior que o permitido (" + std::to_string(INT_MAX) + ").");
            return false;
        }
        // At most ten digits not above INT_MAX, so neither stoll nor the int cast can overflow. An
        // empty text leaves codigo as the null value, which clears the code.
        codigo = plat::Value(int(digitos.empty() ? 0 : std::stoll(digitos)));
    }
    // Moves to the row by the number the grid gives, then edits it. A failing post cancels the
    // edit so the dataset is not left in Edit state, and the error goes on to the caller.
    ds.setRecNo(recNo);
    ds.edit();
    try {
        ds.fieldByName("CODREZERE") = codigo;
        ds.post();
    } catch (...) {
        if (ds.state() == plat::DataSetState::Edit) ds.cancel();
        throw;
    }
    // Each posted row is applied at once, so what is still pending is the
    // row the database refused (its handler told the user): show the stored
    // code again rather than one that is not saved.
    if (ds.changeCount() > 0) {
        ds.cancelUpdates();
        return false;
    }
    return true;
}

std::optional<std::string> TConfiguracoesIniciais::CAPTION_POPACAO() {
    dm_.QrCliente.close();
    dm_.QrCliente.open();
    plat::ClientDataSet& ds = dm_.CdsEntidade;
    // No menu when the entities are closed or empty.
    if (!ds.active() || ds.isEmpty()) return std::nullopt;
    // An empty CADCLI makes the principal an empty text.
    const std::string principal = dm_.QrCliente.isEmpty() ? std::string()
                                                           : dm_.QrCliente.fieldByName("EMPRESA").asString();
    if (ds.fieldByName("EMPRESA").asString() == principal) return std::nullopt;
    return std::string(ds.fieldByName("GERA_REZERE").asString() == "S" ? NAO_PERMITIR : PERMITIR);
}

void TConfiguracoesIniciais::ALTERNA_GERA_REZERE() {
    plat::ClientDataSet& ds = dm_.CdsEntidade;
    if (!ds.active() || ds.isEmpty()) return;
    // The key is captured before the refresh, so the same entity can be located afterwards.
    const plat::Value empresa = ds.fieldByName("EMPRESA").value();
    const std::string novo = ds.fieldByName("GERA_REZERE").asString() == "S" ? "N" : "S";
    plat::ClientDataSet& q = dm_.qrAtualiza;
    q.close();
    q.commandText = "UPDATE TABEMPRESA SET GERA_REZERE = ? WHERE EMPRESA = ?";
    q.params = {novo, empresa};
    try {
        q.execSQL();
    } catch (...) {
        // Parameters are cleared on both paths because qrAtualiza is shared with other statements.
        q.params.clear();
        throw;
    }
    q.params.clear();
    ds.refresh();
    ds.locate("EMPRESA", {empresa});
}

std::string TConfiguracoesIniciais::PASTA_ESCOLHIDA(const std::string& pastaLocal) { return comBarra(pastaLocal); }

std::string TConfiguracoesIniciais::PASTA_DO_ARQUIVO(const std::string& arquivoLocal) {
    const size_t barra = arquivoLocal.find_last_of('/');
    // "/srv/a/b.txt" gives "/srv/a/"; a bare file name gives "./".
    return barra == std::string::npos ? std::string("./") : arquivoLocal.substr(0, barra + 1);
}
