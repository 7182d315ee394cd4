/*
 * Runs the shared steps of the monthly generation: log rows and progress bars, the error memo with
 * its hold-and-merge of lines, queries on the shared QrGeral, file saving, the cancel poll, entity
 * lookups, application-code and bank checks, and the journal lock. A step's path is sql (or
 * Progresso) setting the record count, Insere adding the row, AVANCA_PROGRESSO per record, and
 * ESTADO_LINHA or falhaPasso marking the outcome. The screen, the prompts and the progress are
 * optional; without them the no-op semTela_, plat::prompts() and the silent progress stand in.
 * CdsCliente is closed after any change to the CADCLI lock so its next user reads the row again.
 */
#include "monthly/UGeracaoMensal.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/rezere_ini.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "app/trata_erro.h"
#include "platform/silentabort.h"
#include "platform/quietly.h"

const char* const TGeracaoMensal::MESES[14] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                               "Maio",     "Junho",     "Julho",    "Agosto",
                                               "Setembro", "Outubro",   "Novembro", "Dezembro",
                                               "13º Encerramento Parcial", "14º Encerramento Final"};
const char* const TGeracaoMensal::TIPOS_PACOTE[2] = {"BALANCETE-ISOLADO", "BALANCETE-CONJUNTO"};
const char* const TGeracaoMensal::MSG_CANCELAR = "Cancelar?";

const char* const TGeracaoMensal::BANCOS =
    "001 - 003 - 004 - 008 - 021 - 024 - 025 - 027 - 029 - 031 - 033 - 035 - 036 - 037 - 038 - 039 - 040 - 041 - "
    "044 - 045 - 047 - 048 - 062 - 063 - 064 - 065 - 066 - 069 - 070 - 072 - 073 - 074 - 075 - 096 - 104 - 107 - "
    "116 - 148 - 151 - 175 - 204 - 208 - 210 - 212 - 213 - 214 - 215 - 217 - 218 - 222 - 224 - 225 - 229 - 230 - "
    "233 - 237 - 241 - 243 - 246 - 247 - 248 - 249 - 250 - 252 - 254 - 263 - 265 - 266 - 300 - 318 - 320 - 341 - "
    "347 - 351 - 353 - 356 - 366 - 370 - 376 - 389 - 392 - 394 - 399 - 409 - 412 - 422 - 453 - 456 - 464 - 477 - "
    "479 - 487 - 488 - 492 - 494 - 495 - 505 - 600 - 604 - 610 - 611 - 612 - 613 - 623 - 626 - 630 - 633 - 634 - "
    "637 - 638 - 641 - 643 - 650 - 652 - 653 - 654 - 655 - 707 - 719 - 721 - 724 - 734 - 735 - 738 - 739 - 740 - "
    "741 - 743 - 744 - 745 - 746 - 747 - 748 - 749 - 751 - 752 - 753 - 755 - 756 - 757";

namespace {

// Application-code groups the court accepts.
constexpr int kGruposValidos[] = {1,   100, 110, 111, 120, 121, 130, 131, 200, 210, 211, 220, 221,
                                  230, 231, 240, 241, 250, 251, 252, 253, 260, 261, 262, 263, 264,
                                  265, 300, 310, 311, 320, 330, 340, 400, 410, 411, 420, 430, 440,
                                  450, 460, 470, 500, 510, 511, 600, 610, 611, 612, 620};
// Groups that may carry any split.
constexpr int kGruposComDesdobro[] = {100, 130, 200, 210, 220, 230, 240, 260, 264, 265, 300, 400, 500, 600};

// Linear search over a fixed table; the tables are short.
template <size_t N>
bool contem(const int (&lista)[N], int valor) {
    return std::find(std::begin(lista), std::end(lista), valor) != std::end(lista);
}

// An entity number or REZERE code as the lookups compare it; none for a
// text that is no number.
std::optional<int64_t> numero(const std::string& texto) {
    // At most 18 digits, so every accepted text fits int64 and stoll cannot overflow; signs,
    // spaces and an empty text give none.
    if (texto.empty() || texto.size() > 18 || !std::all_of(texto.begin(), texto.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return std::nullopt;
    return std::stoll(texto);
}

// The parameter row is read afresh by the next user of CdsCliente once the
// lock was written behind its back.
struct ReleCliente {
    TDM& dm;
    // Only a parameter row with no pending edits is closed, so unsaved changes are never thrown
    // away; the destructor runs on every exit, exceptions included.
    ~ReleCliente() {
        if (dm.CdsCliente.active() && dm.CdsCliente.changeCount() == 0) plat::quietly([&] { dm.CdsCliente.close(); });
    }
};

}  // namespace

// ---------------------------------------------------------------------------

void TMemoErros::Add(const std::string& linha) {
    linhas_.push_back(linha);
    // While lines are retained, they are only stored; Solta hands them to the screen later.
    if (tela_ && !retidas_) tela_->acrescentaErro(linha);
}

void TMemoErros::Clear() {
    linhas_.clear();
    // Retention stays on but restarts at zero, so every line added after the clear waits for
    // Solta.
    if (retidas_) retidas_ = 0;
    if (tela_) tela_->limpaErros();
}

void TMemoErros::Retem() {
    // A second Retem keeps the earlier point, so nested holds release together.
    if (!retidas_) retidas_ = linhas_.size();
}

void TMemoErros::Intercala(std::vector<std::pair<size_t, std::string>> linhas) {
    if (linhas.empty()) return;
    // Stable, so lines with the same position keep the caller's order.
    std::stable_sort(linhas.begin(), linhas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Lines before the smallest position are left in place; only the rest is rebuilt.
    const size_t inicio = std::min(linhas.front().first, linhas_.size());
    std::vector<std::string> cauda(std::make_move_iterator(linhas_.begin() + std::ptrdiff_t(inicio)),
                                   std::make_move_iterator(linhas_.end()));
    linhas_.resize(inicio);
    linhas_.reserve(inicio + cauda.size() + linhas.size());
    size_t k = 0;
    for (size_t c = 0; c <= cauda.size(); ++c) {
        // Positions past the end are clamped to the end. Example: lines A,B,C and inserts
        // (1,X),(3,Y),(1,Z) give inicio 1, tail B,C; the loop yields A,X,Z,B,C,Y.
        for (; k < linhas.size() && std::min(linhas[k].first, inicio + cauda.size()) == inicio + c; ++k)
            linhas_.push_back(std::move(linhas[k].second));
        if (c < cauda.size()) linhas_.push_back(std::move(cauda[c]));
    }
    // Lines already on the screen stay where they are shown.
    if (tela_ && (!retidas_ || inicio < *retidas_)) {
        tela_->limpaErros();
        for (const std::string& l : linhas_) tela_->acrescentaErro(l);
        // The redraw has just shown every line, retained ones included, so the retained point
        // moves to the end and Solta repeats none of them.
        if (retidas_) retidas_ = linhas_.size();
    }
}

void TMemoErros::Solta() {
    if (!retidas_) return;
    // The min keeps the loop inside the lines if the point lies past the end.
    const size_t de = std::min(*retidas_, linhas_.size());
    retidas_.reset();
    if (tela_)
        for (size_t k = de; k < linhas_.size(); ++k) tela_->acrescentaErro(linhas_[k]);
}

TGeracaoMensal::TGeracaoMensal(TDM& dm, TTelaMensal* tela, plat::Prompts* prompts, plat::Progress* progresso)
    : dm_(dm),
      prompts_(prompts),
      tela_(tela ? tela : &semTela_),
      progresso_(progresso ? progresso : &plat::silentProgress()) {
    // The memo draws on the same screen, the no-op one included, so its calls need no null check
    // of the window.
    Memo1.tela_ = tela_;
}

// The constant group-001 code is not reset; every other unit value returns to its start value.
void TGeracaoMensal::LIMPA_GLOBAIS() {
    EMPRESA_SELECIONADA.clear();
    BALANCETE_CONJUNTO = false;
    VALIDA_LANCAMENTOS = false;
    DIRETORIO_XML.clear();
    CODIGO_MUNICIPIO.clear();
    ENTIDADE_DESCRITOR.clear();
    USA_CARREGA_XML = false;
    USA_ANULAREPNUM = false;
    CODIGO_BANCO.clear();
}

std::string TGeracaoMensal::MM() const {
    char b[8];
    // Example: Mes 3 gives "03"; Mes 0 gives "00".
    std::snprintf(b, sizeof b, "%02d", Mes);
    return b;
}

// Example: Mes 13 gives MESES[12], the partial closing; 0 or 15 give "".
std::string TGeracaoMensal::MES_TEXTO() const { return Mes >= 1 && Mes <= 14 ? MESES[Mes - 1] : ""; }

std::string TGeracaoMensal::TIPO_TEXTO() const {
    return TipoPacote >= 0 && TipoPacote <= 1 ? TIPOS_PACOTE[TipoPacote] : "";
}

// ---- logs and progress -------------------------------------------------------

void TGeracaoMensal::ESTADO_LINHA(int linha, int estado) {
    // Out-of-range rows are ignored, for example i = -1 after LIMPA_LOGS before any Insere.
    if (linha < 0 || linha >= int(linhas_.size())) return;
    linhas_[size_t(linha)].estado = estado;
    tela_->estadoLinha(linha, estado);
}

void TGeracaoMensal::LIMPA_LOGS() {
    Memo1.Clear();
    linhas_.clear();
    tela_->limpaLog();
    // No row is current until the next Insere.
    i = -1;
    posicaoExecucao_ = 0;
    // The run's total is kept; only its position goes back to 0.
    progresso_->setRun(totalExecucao_, 0);
}

void TGeracaoMensal::Progresso(int total, int posicao) {
    // The record position is not reset here; Insere resets it.
    totalPasso_ = total;
    progresso_->setStep(total, posicao);
}

void TGeracaoMensal::AVANCA_PROGRESSO() {
    // The position is the bar's own; the engine only tells it one more record.
    progresso_->setStep(totalPasso_, ++posicaoPasso_);
}

// Sets the run's step count; each Insere then moves the bar one step.
void TGeracaoMensal::Progtotal(int total, int posicao) {
    totalExecucao_ = total;
    posicaoExecucao_ = posicao;
    progresso_->setRun(total, posicao);
}

void TGeracaoMensal::Insere(const std::string& descricao) {
    // The "Regs." column shows totalPasso_ as it stands, so the record count must be set before
    // the row is added, as sql does.
    TLinhaLog l{lblarqatu, std::to_string(totalPasso_), descricao, ESTADO_PREENCHENDO};
    linhas_.push_back(l);
    i = int(linhas_.size()) - 1;
    tela_->insereLinha(i, l.nome, l.regs, l.descricao);
    posicaoPasso_ = 0;
    progresso_->setStep(totalPasso_, 0);
    progresso_->setText(lblarqatu);
    progresso_->setRun(totalExecucao_, ++posicaoExecucao_);
}

void TGeracaoMensal::falhaPasso(const std::string& motivo) {
    ESTADO_LINHA(i, ESTADO_DADOS_INCORRETOS);
    Memo1.Add("ERRO: " + motivo);
    aviso(motivo);
}

void TGeracaoMensal::sql(const std::string& descricao, const std::string& texto, const plat::Params& params,
                         const std::function<int(plat::ClientDataSet&)>& registros) {
    plat::ClientDataSet& q = dm_.QrGeral;
    try {
        // The query is shared, so any earlier open result is closed before the text is replaced.
        q.close();
        q.commandText = texto;
        // Rows are held in memory once open: the parameters are not kept for
        // the next user of the shared query.
        const plat::ScopedParams valores(q, params);
        try {
            q.open();
        } catch (...) {
            // The shared query is left closed after a failed open, then the error goes on to the
            // outer handler.
            q.close();
            throw;
        }
        // With a counter given, only its count goes into the log row.
        totalPasso_ = registros ? registros(q) : q.recordCount();
        Insere(descricao);
        ESTADO_LINHA(i, ESTADO_PREENCHENDO);
    } catch (const plat::SilentAbort&) {
        // Silent aborts and program termination pass through; only other std::exception failures
        // become a logged step failure.
        throw;
    } catch (const plat::ProgramTerminated&) {
        throw;
    } catch (const std::exception& e) {
        falhaPasso(TEXTO_DO_ERRO(e));
    }
}

void TGeracaoMensal::SALVA_ARQUIVO(const std::vector<std::string>& linhas, const std::string& arquivo,
                                   const std::string& sufixo) {
    salvaComAviso([&] { SALVA_XML(linhas, DIRETORIO_XML + arquivo, sufixo); });
}

void TGeracaoMensal::SALVA_ARQUIVO(const ProdutorLinhas& linhas, const std::string& arquivo,
                                   const std::string& sufixo) {
    salvaComAviso([&] { SALVA_XML(linhas, DIRETORIO_XML + arquivo, sufixo); });
}

void TGeracaoMensal::salvaComAviso(const std::function<void()>& grava) {
    try {
        // The "Salvando Arquivo..." step lasts only for this scope.
        plat::ProgressStep salvando(*progresso_, "Salvando Arquivo...");
        grava();
        // Only files saved without an exception are counted.
        ++arquivosGravados_;
    } catch (const plat::SilentAbort&) {
        throw;
    } catch (...) {
        // Every other failure shows MSG_COLETOR and is raised again, so the caller still sees it.
        aviso(MSG_COLETOR);
        throw;
    }
}

bool TGeracaoMensal::CONTINUA() {
    // Without a cancel request no prompt appears, so polling often costs nothing.
    if (!progresso_->cancelRequested()) return true;
    const plat::Answer a =
        prompts().ask(CAPTION_ATENCAO, MSG_CANCELAR, plat::Icon::Warning, plat::Buttons::YesNo, plat::Answer::No);
    if (a == plat::Answer::Yes) return false;
    progresso_->clearCancel();
    return true;
}

// ---- lookups and rules -----------------------------------------------------------

int TGeracaoMensal::RETORNA_ENTIDADE(const std::string& entidade) {
    // The entity set is opened before the text is checked, so it is open even when 0 is returned.
    TDM::abre(dm_.CdsEntidade);
    const std::optional<int64_t> n = numero(entidade);
    // "0", "000" and non-numeric texts all give 0.
    if (!n || *n == 0) return 0;
    if (!dm_.CdsEntidade.locate("EMPRESA", {plat::Value(*n)})) return 0;
    return int(dm_.CdsEntidade.fieldByName("CODREZERE").asInteger());
}

int TGeracaoMensal::RETORNA_ENTIDADE_ZORV(const std::string& codigo) {
    plat::ClientDataSet& ds = dm_.CdsEntidade;
    TDM::abre(ds);
    const std::optional<int64_t> n = numero(codigo);
    if (!n || *n == 0) return 0;
    struct SemFiltro {
        plat::ClientDataSet& ds;
        // Clears the filter on every exit, the early returns and exceptions included.
        ~SemFiltro() {
            plat::quietly([&] { ds.clearFilter(); });
        }
    } semFiltro{ds};
    ds.setFilter([](const plat::RowView& r) {
        const plat::Value& t = r["TIPO"];
        return !t.isNull() && t.asInt() == 1;
    });
    // An entity of TIPO 1 wins; only when none has the code is the unfiltered set searched.
    if (ds.locate("CODREZERE", {plat::Value(*n)})) return int(ds.fieldByName("EMPRESA").asInteger());
    ds.clearFilter();
    if (ds.locate("CODREZERE", {plat::Value(*n)})) return int(ds.fieldByName("EMPRESA").asInteger());
    return 0;
}

bool TGeracaoMensal::VERIFICA_CODIGO_APLICACAO(const std::string& grupo, const std::string& cabecalho) {
    // STR_TO_INT decides the group, so "100" and "0100" are the same group.
    if (contem(kGruposValidos, STR_TO_INT(grupo))) return true;
    ESTADO_LINHA(i, ESTADO_DADOS_INCORRETOS);
    Memo1.Add(cabecalho + "GRUPO DO VINCULO " + grupo + "INVÁLIDO PARA O REZERE");
    return false;
}

bool TGeracaoMensal::VERIFICA_DESDOBRO_CODIGO_APLICACAO(const std::string& grupo, const std::string& desdobro,
                                                        const std::string& cabecalho) {
    int g = STR_TO_INT(grupo);
    std::string d = desdobro;
    if (g == 1) {
        // Group 001 is written as 110 with split 000 (CODIGO_APLICACAO_GRUPO_001).
        if (d == "001") d = "000";
        g = 110;
    }
    // A split of "000" or "00" passes for any group; other splits pass only for the listed groups.
    if (contem(kGruposComDesdobro, g) || d == "000" || d == "00") return true;
    ESTADO_LINHA(i, ESTADO_DADOS_INCORRETOS);
    Memo1.Add(cabecalho + "VINCULO " + grupo + " " + desdobro +
              " NÃO PODE POSSUIR DESDOBRO DIFERENTE DE 000. Só é permitido desdobro p/ os "
              "códigos(100,130,131,200,210,220,230,240,300,400,500,600).");
    return false;
}

bool TGeracaoMensal::VALIDA_BANCO(std::string& codigo) {
    // An empty code is written back as "001" and then found in the list.
    if (codigo.empty()) codigo = "001";
    return std::string_view(BANCOS).find(codigo) != std::string_view::npos;
}

std::string TGeracaoMensal::CAMINHO(const std::string& secao, const std::string& chave) {
    return TRezereIni::LE(secao, chave);
}

// ---- the journal lock --------------------------------------------------------------

plat::Value TGeracaoMensal::TIRA_TRAVADIARIO(plat::Transaction& tx) {
    plat::Database& db = dm_.Conexao.database();
    // Read inside the same transaction, so the value restored later is the one that was lifted.
    const plat::Value salvo = db.scalar("SELECT TRAVADIARIO FROM CADCLI", {}, &tx);
    // An absent lock needs no update, and POE_TRAVADIARIO then writes nothing back.
    if (!salvo.isNull()) db.execute("UPDATE CADCLI SET TRAVADIARIO = NULL", {}, &tx);
    return salvo;
}

void TGeracaoMensal::POE_TRAVADIARIO(plat::Transaction& tx, const plat::Value& salvo) {
    if (salvo.isNull()) return;
    dm_.Conexao.database().execute("UPDATE CADCLI SET TRAVADIARIO = ?", {salvo}, &tx);
}

void TGeracaoMensal::SEM_TRAVA_DIARIO(const std::function<void(plat::Transaction&)>& comandos) {
    plat::Database& db = dm_.Conexao.database();
    ReleCliente rele{dm_};
    if (TRANSACAO.active()) {
        // A counter for the whole program gives each nested unit its own savepoint name, so inner
        // and outer units never release or roll back each other's point.
        static uint64_t unidades = 0;
        const std::string ponto = "SEM_TRAVA_" + std::to_string(++unidades);
        db.execute("SAVEPOINT " + ponto, {}, &TRANSACAO);
        try {
            const plat::Value salvo = TIRA_TRAVADIARIO(TRANSACAO);
            comandos(TRANSACAO);
            POE_TRAVADIARIO(TRANSACAO, salvo);
        } catch (...) {
            try {
                // A failing rollback is swallowed so the original exception is the one raised.
                db.execute("ROLLBACK TO SAVEPOINT " + ponto, {}, &TRANSACAO);
            } catch (...) {
            }
            throw;
        }
        // Released only on success; the outer TRANSACAO decides the final commit.
        db.execute("RELEASE SAVEPOINT " + ponto, {}, &TRANSACAO);
        return;
    }
    // Rolled back by its destructor on any exception.
    plat::Transaction tx = db.startTransaction();
    const plat::Value salvo = TIRA_TRAVADIARIO(tx);
    comandos(tx);
    POE_TRAVADIARIO(tx, salvo);
    tx.commit();
}

void TGeracaoMensal::TRAVA_DIARIO() {
    // Month 14 and no month leave the lock alone.
    if (Mes < 1 || Mes > 13) return;
    plat::Database& db = dm_.Conexao.database();
    const plat::ResultSet r = db.select("SELECT MEXER, TRAVADIARIO FROM CADCLI");
    if (r.empty()) return;
    const std::string mexer = r.at(0, "MEXER").asString();
    // The year is the first four characters of MEXER.
    const int ano = STR_TO_INT(mexer.substr(0, 4));
    // Example: month 4 gives the last day of April of that year; month 13 gives 31 December.
    const plat::Date fim = Mes <= 12 ? plat::Date{ano, Mes, ULTIMO_DIA_MES(Mes, ano)} : plat::Date{ano, 12, 31};
    const plat::Value atual = r.at(0, "TRAVADIARIO");
    ReleCliente rele{dm_};
    if (atual.isNull()) {
        // Month 13 moves an existing lock only.
        if (Mes <= 12) db.execute("UPDATE CADCLI SET TRAVADIARIO = ?", {fim});
        return;
    }
    // A date equal to the stored one is written again and announced; only an earlier one is
    // skipped.
    if (fim < atual.asDate()) return;
    db.execute("UPDATE CADCLI SET TRAVADIARIO = ?", {fim});
    prompts().message("SEGURANÇA REZERE",
                      "Trava de segurança contra alterações no DIÁRIO-REZERE foi alterada até \"" + fim.toBr() + "\"!",
                      plat::Icon::Warning, plat::Buttons::Ok);
}

// Every warning of the work goes through the prompts in use, so a run without a screen answers it
// there.
void TGeracaoMensal::aviso(const std::string& texto) {
    prompts().message(CAPTION_ATENCAO, texto, plat::Icon::Warning, plat::Buttons::Ok);
}
