// The registers file of the monthly package (CadastrosContabeis): the
// application codes, bank accounts, suppliers, commitment histories,
// agreements, contracts and amendments that the month's accounting began to
// use (or that are marked for re-sending), the other entities' loaded
// registers after them in the joint package.

#include "monthly/cadastros.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "app/trata_erro.h"
#include "model/monthly/REZERE_CADASTROSCONTABEIS_2010_A.h"
#include "monthly/UGeracaoMensal.h"
#include "monthly/cadastros_conjunto.h"
#include "platform/silentabort.h"
#include "platform/text.h"
#include "platform/win1252.h"
#include "platform/quietly.h"

namespace {

namespace fs = std::filesystem;
using namespace REZERE_CADASTROSCONTABEIS_2010_A;
using cadastros::PRIMEIROS;

// Written as the street, district or city of a supplier whose address column is empty. An empty
// street gets this text without the street number and without the five-character check.
const char* const kNaoDefinido = "Nao definido";
// The start of the second line of each agreement error pair. The check's own solution text and "
// P/ O CONVENIO DE COD:" follow it, and par appends the agreement code.
const char* const kSolucaoConvenio = "     Solução:ENTRE NO CADASTRO DE CONVÊNIO E ";

// A value that must be a number and is not: the run ends without a file,
// with this line in the error log.
struct ValorNaoNumerico : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Accepts an optional leading minus followed by one or more decimal digits and nothing else.
// Blanks, a plus sign and a lone "-" are rejected, so callers trim first. For example, "-42"
// passes, while "4 2" and "" fail.
bool numerico(const std::string& t) {
    // The nine-character cap keeps std::stoi within int range. The largest accepted value is
    // 999999999, and a longer digit string such as "1234567890" is reported as not a number
    // instead of overflowing.
    if (t.empty() || t.size() > 9) return false;
    size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

// `valor` read as a number; `registro` names the record in the error line.
int numero(const std::string& valor, const std::string& registro, const std::string& campo) {
    const std::string t = plat::apara(valor);
    // The message quotes the value untrimmed. For example, registro "CONVÊNIO 7", campo "TIPO" and
    // valor " x1" give "ERRO: CONVÊNIO 7 - TIPO NÃO É UM NÚMERO: ' x1'". The exception ends the
    // whole run in TGeracaoMensal::cadastros, not just the row.
    if (!numerico(t)) throw ValorNaoNumerico("ERRO: " + registro + " - " + campo + " NÃO É UM NÚMERO: '" + valor + "'");
    return std::stoi(t);
}

// A number the row may leave empty (0 then), but not fill with anything else.
int numeroOuZero(const std::string& valor, const std::string& registro, const std::string& campo) {
    // An empty or all-blank value gives 0. Any other non-number such as "A" still throws, so a
    // typo aborts the run instead of silently becoming zero.
    return plat::apara(valor).empty() ? 0 : numero(valor, registro, campo);
}

// Pads only 0 to 9 to two characters: 5 gives "05", 12 gives "12", and a negative such as -3 stays
// "-3".
std::string doisDigitos(int n) { return n >= 0 && n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

// "YYYY-MM-DD"; a missing date is day zero of the calendar the product family counts from.
std::string dataIso(const plat::Value& v) {
    if (v.isNull()) return "1899-12-30";
    // The date is formatted from the value's own date part, so any time of day is dropped.
    return v.asDate().toIso();
}

// Removes every 0x1F byte wherever it occurs. It is applied only to the commitment history text
// before it is written.
std::string semCaractere1F(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\x1f'), s.end());
    return s;
}

// The identification of an agreement's or a contract's party.
void identifica(TXMLIdentificacao_t_gen* id, const std::string& tipo, const std::string& numero) {
    // Type "01" selects the CNPJ node, "02" the CPF, "03" the special identification, and any
    // other code the generic registration. The same Tipo attribute and gen:Numero child are then
    // written on whichever node was chosen.
    TXMLNode* n = tipo == "01"   ? static_cast<TXMLNode*>(id->Get_CNPJ())
                  : tipo == "02" ? static_cast<TXMLNode*>(id->Get_CPF())
                  : tipo == "03" ? static_cast<TXMLNode*>(id->Get_IdentificacaoEspecial())
                                 : static_cast<TXMLNode*>(id->Get_InscricaoGenerica());
    n->SetAttribute("Tipo", tipo);
    n->SetChildText("gen:Numero", numero);
}

// A party without a document of its own under loaded files: its generic
// registration, whatever its type code.
void inscricaoGenerica(TXMLIdentificacao_t_gen* id, const std::string& tipo, const std::string& numero) {
    // Sets the type and number through the generic node's typed setters and keeps the caller's
    // type code, so a code such as "05" goes out unchanged instead of choosing a node by code.
    id->Get_InscricaoGenerica()->Set_Tipo(tipo);
    id->Get_InscricaoGenerica()->Set_Numero(numero);
}

// An agreement's or a contract's party by its document: ten digits or more
// are a CNPJ (over 13) or a CPF. A shorter one is the special
// identification `especial`; under loaded files it is the loaded document
// (`carregado`, `especial` when empty) for type "03", the generic
// registration `generica` for any other type.
void identificaParte(TXMLIdentificacao_t_gen* id, const std::string& documento, const std::string& codtip,
                     const std::string& carregado, const std::string& especial, const std::string& generica) {
    // Only the digits of the document count. "12.345.678/0001-90" has 14 digits and becomes a
    // CNPJ, "123.456.789-01" has 11 and becomes a CPF. Any count from 10 to 13 is written as a
    // CPF, and fewer than 10 falls to the special or generic identification below.
    const std::string d = SO_NUMEROS(documento);
    if (d.size() >= 10)
        identifica(id, d.size() > 13 ? "01" : "02", d);
    else if (!TGeracaoMensal::USA_CARREGA_XML)
        identifica(id, "03", especial);
    else if (codtip == "03") identifica(id, codtip, plat::apara(carregado).empty() ? especial : carregado);
    else
        inscricaoGenerica(id, codtip, generica);
}

// Writes one registers document per executa call. executa sets the period, mode and root_ that
// every kind method relies on, so it must run first. Each kind reads its rows into dm_.QrGeral,
// appends elements under root_'s register list, logs errors through linha and sets problema_.
// fimDoTipo turns problema_ into the kind's log state.
class Escritor {
public:
    // db_ is bound once to the connection's database, so the look-up statements and side
    // transaction below stay tied to that connection for the writer's life.
    Escritor(TGeracaoMensal& g, TDM& dm, plat::Prompts& prompts, plat::Progress& progresso)
        : g_(g), dm_(dm), db_(dm.Conexao.database()), prompts_(prompts), progresso_(progresso) {}

    // reenvio "S" selects the re-sending mode, and any other value is a normal send. Returns false
    // when no month is chosen, a kind's query fails or the user cancels. It returns true only
    // after the file is saved.
    bool executa(const std::string& reenvio);

private:
    // ---- the kinds ----
    bool codigoAplicacao();
    bool domicilioBancario();
    // Void because it never stops the run. At most it asks about deleting nameless suppliers
    // before fornecedores reads DESFOR.
    void fornecedoresSemNome();
    bool fornecedores();
    bool historicoEmpenho();
    bool convenioInicial();
    bool contratoInicial();
    bool aditivosConvenio();
    bool aditivosContrato();

    // ---- the kind cycle ----
    struct Filtro {
        // An extra condition starting with " AND ", appended to a query's WHERE. params are the
        // values of its placeholders in order, so callers must add them exactly where the fragment
        // sits among the query's other placeholders.
        std::string sql;
        plat::Params params;
    };
    // coluna is the company column of the caller's table or alias. The result is empty, and all
    // companies are read, when no company is selected.
    Filtro filtro(const std::string& coluna) const;
    // Runs the query into dm_.QrGeral through the generator. On success it marks the current log
    // row as filling and clears problema_ for the new kind.
    bool consulta(const char* descricao, const std::string& texto, const plat::Params& params);
    void fimDoTipo();
    // The other entities' rows of the kind after this entity's, each a step
    // of the progress (a code the municipality already wrote is left out),
    // then the kind's state in the log.
    template <class Escreve>
    bool fechaTipo(const std::vector<LinhaConjunto>& outros, Escreve escreve) {
        for (const LinhaConjunto& l : outros) {
            // A row flagged removida is skipped, so a register this entity already wrote in this
            // kind is not written a second time.
            if (l.removida) continue;
            escreve(l);
            // One progress step per written row of the other entities, after the kind's own rows
            // have driven the bar.
            g_.AVANCA_PROGRESSO();
        }
        // fimDoTipo closes dm_.QrGeral, so the writers passed here must read only the
        // LinhaConjunto they receive, never campo or valor.
        fimDoTipo();
        // Always true: a kind that reaches its end never stops executa. A false only comes from
        // consulta, and a cancel is caught by executa's next CONTINUA check.
        return true;
    }
    // An amendment's values in their order, `numero` setting the number of
    // what it amends; a missing term number or description is an error line
    // after `erro`, naming the amended register `de`.
    template <class T, class Numero>
    void aditivo(T* a, const std::string& erro, const char* de, Numero numero);
    // Returns nothing unless the run is a joint package (TipoPacote 1), so in single-entity runs
    // fechaTipo writes only the status.
    std::vector<LinhaConjunto> conjunto(const char* tabela);
    template <class T>
    T* novo(const char* tag) {
        // Appends a new child with the given tag to root_'s register list. Children appear in the
        // file in the order of these calls, so the order of the kinds in executa fixes the order
        // of the file.
        return root_->Get_ListaCadastros()->AddChild(tag)->As<T>();
    }
    // A null column reads as an empty string, so every check below treats null and empty alike.
    std::string campo(const char* nome) {
        const plat::Value v = dm_.QrGeral.fieldByName(nome).value();
        return v.isNull() ? std::string() : v.asString();
    }
    plat::Value valor(const char* nome) { return dm_.QrGeral.fieldByName(nome).value(); }
    // In re-sending, the row's own TIPOREENVIO column decides the operation, so the selecting
    // query must return that column. In a normal send it is always "INCLUSAO".
    std::string operacao() { return reenvio_ ? campo("TIPOREENVIO") : "INCLUSAO"; }
    void linha(const std::string& t) { g_.Memo1.Add(t); }
    // Reads the CADCLI row on every call and compares the trimmed value with "S". Callers read it
    // once per kind and keep the result.
    bool carregaXml() { return plat::apara(db_.scalar("SELECT CARREGA_XML FROM CADCLI").asString()) == "S"; }
    void aviso(const std::string& t) { prompts_.message(CAPTION_ATENCAO, t, plat::Icon::Warning, plat::Buttons::Ok); }
    // Returns the unit's code, caching it per key in cache. A unit that is not found is cached as
    // 0 after one warning.
    int unidade(std::map<std::string, int>& cache, plat::ClientDataSet& ds, const char* campoChave,
                const std::string& chave, const std::string& mensagem);
    // True when the contract code is missing from CONTRATOS or its year is blank. The matching
    // error line is logged on every call, including calls answered from the contratos_ cache.
    bool contratoComProblema(const std::string& contrato, const std::string& nempg, const std::string& tpem);

    TGeracaoMensal& g_;
    TDM& dm_;
    plat::Database& db_;
    plat::Prompts& prompts_;
    plat::Progress& progresso_;
    TXMLCadastrosContabeis_t* root_ = nullptr;
    // Set by executa from its argument before any kind runs. It selects the REENVIO = month
    // queries and the operacao column.
    bool reenvio_ = false;
    // True for a joint package, where each kind also writes the other entities' loaded rows.
    bool conjunto_ = false;
    // Reset by consulta at each kind's start and set by any row check that fails. fimDoTipo reads
    // it to mark the kind's log row incorrect or generated.
    bool problema_ = false;
    // The chosen month. 13 stands for the partial closing, which has a one-day period.
    int mes_ = 0;
    // The month as the generator formats it. It goes into the file name and filters the other
    // entities' tables by their MES column.
    std::string MM_;
    // Inclusive bounds of the period. Queries use >= inicio_ and <= fim_ for "this month" and <
    // inicio_ for "before this month".
    plat::Date inicio_{}, fim_{};
    // Unit code caches keyed by the trimmed look-up key. They also hold 0 for units that were not
    // found, so each missing unit is reported once per run.
    std::map<std::string, int> uos_, ues_;
    std::map<std::string, std::pair<bool, bool>> contratos_;  // exists, year blank
    // The look-ups made once per unit or contract of the month: a month
    // names dozens of them. Each is prepared once for the call, and they
    // share one transaction instead of starting and committing one each.
    std::optional<plat::Statement> buscaUo_, buscaUe_, buscaContrato_;
    // The side transaction the look-ups share when the connection has none of its own. It lives as
    // long as the writer.
    std::optional<plat::Transaction> leitura_;
    plat::ResultSet busca(std::optional<plat::Statement>& st, const char* texto, const plat::Params& params) {
        // Prepared on the first look-up of its kind and reused for every later key.
        if (!st) st = db_.prepare(texto);
        // Inside the connection's current transaction, read what it sees.
        if (db_.inTransaction()) return st->select(params);
        // Started on the first need and again whenever the previous one is no longer active.
        if (!leitura_ || !leitura_->active()) leitura_ = db_.startSideTransaction();
        return st->select(params, &*leitura_);
    }
};

Escritor::Filtro Escritor::filtro(const std::string& coluna) const {
    // No company selected means no filter: every query reads all companies' rows.
    if (TGeracaoMensal::EMPRESA_SELECIONADA.empty()) return {};
    // With REZERE codes on, the filter accepts every company whose TABEMPRESA row shares the
    // generator's CODREZERE. Otherwise it accepts only the selected company. For example,
    // selection "3" gives " AND DESCON.EMPRESA = ? " bound to 3.
    if (g_.GERA_CODIGO_REZERE)
        return {" AND EXISTS (SELECT TABEMPRESA.EMPRESA FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = " + coluna +
                    " AND TABEMPRESA.CODREZERE = ?) ",
                {plat::Value(g_.CODREZERE)}};
    return {" AND " + coluna + " = ? ", {plat::Value(int64_t(STR_TO_INT(TGeracaoMensal::EMPRESA_SELECIONADA)))}};
}

bool Escritor::consulta(const char* descricao, const std::string& texto, const plat::Params& params) {
    g_.sql(descricao, texto, params);
    // A failing query was logged and shown by sql: no file.
    if (!dm_.QrGeral.active()) return false;
    g_.ESTADO_LINHA(g_.i, ESTADO_PREENCHENDO);
    // Cleared here so that each kind's log state reflects only its own rows.
    problema_ = false;
    return true;
}

void Escritor::fimDoTipo() {
    // Closing here releases the kind's rows before the next kind reuses the same dataset.
    dm_.QrGeral.close();
    g_.ESTADO_LINHA(g_.i, problema_ ? ESTADO_DADOS_INCORRETOS : ESTADO_GERADO);
}

// Reads every column of the other entities' table for month MM_, ordered by CODIGO. Each row
// becomes a map from field name to text, with null as an empty string.
std::vector<LinhaConjunto> Escritor::conjunto(const char* tabela) {
    if (!conjunto_) return {};
    plat::ClientDataSet& c = dm_.CdsConjunto;
    c.close();
    c.commandText = std::string("SELECT * FROM ") + tabela + " WHERE MES = ? ORDER BY CODIGO ASCENDING";
    c.params = {plat::Value(MM_)};
    // The guard clears the parameters and closes the dataset on every exit, exceptions included. A
    // failing close is swallowed so it cannot hide the first error.
    struct Limpa {
        plat::ClientDataSet& c;
        ~Limpa() {
            c.params.clear();
            plat::quietly([&] { c.close(); });
        }
    } limpa{c};
    {
        // The guard is scoped to the open alone; the rows are then walked from the open dataset.
        const TLeituraNaVista naVista(c);
        c.open();
    }
    std::vector<LinhaConjunto> linhas;
    // The reservation follows the dataset's record count, so the vector grows at most once more if
    // the count is low.
    linhas.reserve(size_t(c.recordCount()));
    for (c.first(); !c.eof(); c.next()) {
        LinhaConjunto l;
        for (int f = 0; f < c.fieldCount(); ++f) {
            const plat::Value v = c.field(f).value();
            // Keyed by the field's name as the dataset reports it, which is how the ESCREVE_
            // writers and REMOVE_CODIGO_CONJUNTO find values.
            l.valores[c.field(f).name()] = v.isNull() ? std::string() : v.asString();
        }
        linhas.push_back(std::move(l));
    }
    return linhas;
}

// ---------------------------------------------------------------------------

bool Escritor::executa(const std::string& reenvio) {
    // 1. The exercise.
    dm_.QrCliente.close();
    // The client row is reopened so MEXER is read fresh. Its first four characters give the year
    // of the period below.
    dm_.QrCliente.open();
    const std::string mexer = plat::apara(dm_.QrCliente.fieldByName("MEXER").asString());
    dm_.QrCliente.close();

    // 2. A month chosen.
    const std::string MT = g_.MES_TEXTO();
    // Without a month nothing is written or deleted. The user gets a warning and the step ends
    // with false.
    if (MT.empty()) {
        aviso("Informe o mês de referência!");
        return false;
    }
    // Any value other than "S" is a normal send.
    reenvio_ = reenvio == "S";
    conjunto_ = g_.TipoPacote == 1;
    // Every kind reads the other entities' loaded rows as one load left them.
    const TLeituraConsistente vista(conjunto_);
    // 3. The period: month 13 is the single day of the partial closing.
    mes_ = g_.Mes;
    MM_ = g_.MM();
    // The year comes from MEXER, not from the system date. A MEXER without four leading digits
    // reaches STR_TO_INT as is.
    const int ano = STR_TO_INT(mexer.substr(0, 4));
    // Month 13 or more collapses the period to the exercise's last day, so the first-use queries
    // see only that day's entries.
    if (mes_ >= 13) {
        inicio_ = fim_ = plat::Date{ano, 12, 31};
    } else {
        inicio_ = plat::Date{ano, mes_, 1};
        // For month 2, for example, the period runs from day 1 to ULTIMO_DIA_MES(2, ano), which
        // accounts for leap years.
        fim_ = plat::Date{ano, mes_, ULTIMO_DIA_MES(mes_, ano)};
    }
    const std::string TT = g_.TIPO_TEXTO();
    const std::string dir = TGeracaoMensal::DIRETORIO_XML;

    // 4. Names the file had before.
    {
        // The error_code makes both removals non-throwing, so a missing old file, or one that
        // cannot be removed, does not stop the run.
        std::error_code ec;
        // The older names ended in MT and, in the second pattern, lacked MM_. They are removed so
        // that only the current name's file remains.
        fs::remove(fs::path(dir + TT + (reenvio_ ? "_CadastrosContabeis_A_Reenvio_" : "_CadastrosContabeis_A_") +
                            ANO_XSD + "_" + MT + ".XML"),
                   ec);
        fs::remove(
            fs::path(dir + TT + (reenvio_ ? "_Reenvio_" : "_") + ANO_XSD + "_" + MT + "_Cadastros-Contabeis_A.XML"),
            ec);
    }

    // 5. The file's name and its first log row.
    const std::string arquivo =
        TT + (reenvio_ ? "_Reenvio_" : "_") + ANO_XSD + "_" + MM_ + "_" + MT + "_Cadastros-Contabeis_A.XML";
    // The name carries both the numeric month MM_ and the month text MT, plus "_Reenvio" when
    // re-sending.
    g_.lblarqatu = arquivo;
    progresso_.setText(arquivo);
    // The descriptor is one progress step: 0 of 1 here and 1 of 1 once it is filled.
    g_.Progresso(1, 0);
    g_.Insere("Descritor");

    // 6-8. The document and its descriptor.
    xmlbinding::TXMLDocument doc;
    // root_ is set here and every kind appends to it, so no kind can run before this line.
    root_ = NewCadastrosContabeis(doc, "REZERE_CADASTROSCONTABEIS_" + ANO_XSD + "_A");
    g_.ESTADO_LINHA(g_.i, ESTADO_GERADO);
    TXMLDescritor_t_gen* d = root_->Get_Descritor();
    d->Set_AnoExercicio(mexer);
    d->Set_TipoDocumento("CADASTROS-CONTABEIS");
    // The entity is converted from its configured text to a number.
    d->Set_Entidade(STR_TO_INT(TGeracaoMensal::ENTIDADE_DESCRITOR));
    d->Set_Municipio(TGeracaoMensal::CODIGO_MUNICIPIO);
    d->Set_DataCriacaoXML(plat::Date::today());
    g_.Progresso(1, 1);

    // 9. January's repair of the suppliers' documents.
    if (mes_ == 1 && !TGeracaoMensal::USA_CARREGA_XML) cadastros::CORRIGE_DOCUMENTOS_FORNECEDORES(db_);

    // 10-11. The kinds, with a cancel point between them.
    if (!g_.CONTINUA()) return false;
    // A kind stops the run only when its query fails. Each is followed by a cancel check, so a
    // cancel inside a kind's loop, which only breaks the loop, ends the run here.
    if (!codigoAplicacao() || !g_.CONTINUA()) return false;
    if (!domicilioBancario()) return false;
    // Must run before fornecedores: suppliers it deletes are then absent from the supplier query.
    fornecedoresSemNome();
    if (!g_.CONTINUA()) return false;
    if (!fornecedores() || !g_.CONTINUA()) return false;
    if (!historicoEmpenho() || !g_.CONTINUA()) return false;
    if (!convenioInicial() || !g_.CONTINUA()) return false;
    if (!contratoInicial() || !g_.CONTINUA()) return false;
    if (!aditivosConvenio() || !g_.CONTINUA()) return false;
    // The last kind has no cancel check after it, so a cancel during it still lets the file be
    // saved.
    if (!aditivosContrato()) return false;

    // 12. Save.
    try {
        // The step label shows only while SALVA_XML runs.
        plat::ProgressStep salvando(progresso_, "Salvando Arquivo...");
        SALVA_XML(doc.XML(), dir + arquivo, "");
    } catch (const plat::SilentAbort&) {
        throw;
    } catch (...) {
        prompts_.message("", TGeracaoMensal::MSG_COLETOR, plat::Icon::None, plat::Buttons::Ok);
        throw;
    }
    return true;
}

// ---- CodigoAplicacao ------------------------------------------------------------

bool Escritor::codigoAplicacao() {
    // Read before the query because REMOVE_CODIGO_CONJUNTO edits this list while the entity's own
    // codes are written.
    std::vector<LinhaConjunto> outros = conjunto("ADP_CAD_APLICACAO");
    std::string q;
    plat::Params p;
    if (reenvio_) {
        q = "SELECT * FROM VINCODIGO WHERE REENVIO = ? ORDER BY VINGRUPO, VINCODIGO";
        // Re-sending takes every code marked with this month, whether or not it was used.
        p = {mes_};
    } else {
        const Filtro f = filtro("CONDIA_TCE.UG");
        // A code goes out in the month of its first use: an entry in the period and none before
        // it, under the company filter in both subqueries. Codes "000" and "00", and group 001
        // code 001, are never sent.
        q = "SELECT * FROM VINCODIGO WHERE (VINCODIGO<>'000' AND VINCODIGO <> '00') AND NOT(VINGRUPO='001' AND "
            "VINCODIGO='001') AND EXISTS (SELECT 1 FROM CONDIA_TCE WHERE CONDIA_TCE.VINGRUPO=VINCODIGO.VINGRUPO AND "
            "CONDIA_TCE.VINCODIGO=VINCODIGO.VINCODIGO AND CONDIA_TCE.DATAE>=? AND CONDIA_TCE.DATAE<=? " +
            f.sql +
            ") AND NOT EXISTS (SELECT 1 FROM CONDIA_TCE WHERE CONDIA_TCE.VINGRUPO=VINCODIGO.VINGRUPO AND "
            "CONDIA_TCE.VINCODIGO=VINCODIGO.VINCODIGO AND CONDIA_TCE.DATAE<? " +
            f.sql + ") ORDER BY VINGRUPO, VINCODIGO";
        // Order of placeholders: inicio_, fim_, the filter's values, inicio_, the filter's values
        // again. This matches the two copies of f.sql.
        p = {inicio_, fim_};
        p.insert(p.end(), f.params.begin(), f.params.end());
        p.emplace_back(inicio_);
        p.insert(p.end(), f.params.begin(), f.params.end());
    }
    if (!consulta("CodigoAplicacao", q, p)) return false;
    plat::ClientDataSet& r = dm_.QrGeral;
    const int total = r.recordCount();
    for (r.first(); !r.eof(); r.next()) {
        // A cancel ends the loop but the kind still closes normally. executa's next CONTINUA
        // returns false.
        if (!g_.CONTINUA()) break;
        const std::string grupo = campo("VINGRUPO");
        const std::string desdobro = campo("VINCODIGO");
        const std::string registro = "CÓDIGO DE APLICAÇÃO " + grupo + "-" + desdobro;
        // A non-numeric group throws here and aborts the whole run before the validation messages
        // are produced.
        numero(grupo, registro, "VINGRUPO");
        const bool grupoOk = g_.VERIFICA_CODIGO_APLICACAO(
            grupo,
            "ERRO: MÓDULO CONTAS - CÓDIGO DE APLICAÇÃO INVÁLIDO UTILIZADO EM UMA DAS OPÇÕES "
            "RECEITA/DESPESA/CONTA CORRENTE");
        const bool desdobroOk = g_.VERIFICA_DESDOBRO_CODIGO_APLICACAO(
            grupo, desdobro,
            "ERRO: MÓDULO CONTAS - O CÓDIGO DE APLICAÇÃO " + grupo + " NÃO PODE SER DESDOBRADO EM " + desdobro +
                " POIS NÃO É PERMITIDO PELAS REGRAS REZERE!");
        // A code that fails either check is not written at all, only flagged; names are checked
        // only on written codes.
        if (!grupoOk || !desdobroOk) {
            problema_ = true;
        } else {
            auto* c = novo<TXMLCodigoAplicacao_t>("CodigoAplicacao");
            // Group 001 is always written as fixed 110 with variable 0, whatever its desdobro.
            int fixo = 110, variavel = 0;
            if (grupo != "001") {
                fixo = numero(grupo, registro, "VINGRUPO");
                variavel = numero(desdobro, registro, "VINCODIGO");
                // Groups 264 and 265 go in the FUNDEB pair of fields instead of the ordinary ones.
                if (fixo == 264 || fixo == 265) {
                    c->Set_CodigoAplicacaoFixoFUNDEB(fixo);
                    c->Set_CodigoAplicacaoVariavelFUNDEB(variavel);
                } else {
                    c->Set_CodigoAplicacaoFixo(fixo);
                    c->Set_CodigoAplicacaoVariavel(variavel);
                }
            } else {
                c->Set_CodigoAplicacaoFixo(fixo);
                c->Set_CodigoAplicacaoVariavel(variavel);
            }
            // The other entities' copy of a code written here is not written again.
            REMOVE_CODIGO_CONJUNTO(outros, fixo, variavel);
            // Truncated to 100 characters before accents are stripped.
            const std::string nome = TIRA_ACENTOS(PRIMEIROS(campo("VINCODIGONOME"), 100));
            // Length is counted in Windows-1252 characters. A name of 4 or fewer is still written
            // but flagged, with two log lines naming group, desdobro and name.
            if (plat::win1252::length(nome) < 5) {
                const std::string ref = grupo + "-" + desdobro + ":" + nome;
                linha("NOME DO VINCULO MUITO PEQUENO TEM QUE TER NO MÍNIMO 5 CARACTERES(" + ref + ")");
                linha(
                    " SOLUÇÃO: ENTRE NO \"CADASTROS AUXILIARES\" \"CODIGO DE APLICAÇÃO\" E ALTERE O NOME DO VINCULO (" +
                    ref + ") INFORMANDO UM NOME MAIOR, CONTENDO MAIS DE 5 LETRAS!");
                problema_ = true;
            }
            c->Set_NomeCodigoAplicacao(nome);
            c->Set_OperacaoCadastro(operacao());
        }
        // Progress follows the record number of the query, so skipped and failed codes still
        // advance it.
        g_.Progresso(total, r.recNo());
    }
    return fechaTipo(outros, [&](const LinhaConjunto& l) {
        ESCREVE_CODIGO_APLICACAO(novo<TXMLCodigoAplicacao_t>("CodigoAplicacao"), l);
    });
}

// ---- DomicilioBancario ------------------------------------------------------------

bool Escritor::domicilioBancario() {
    std::vector<LinhaConjunto> outros = conjunto("ADP_CAD_BANCARIO");
    // Accounts seen in the run and how often (number and check digit).
    std::vector<std::pair<std::pair<std::string, std::string>, int>> vistas;
    std::map<std::pair<std::string, std::string>, size_t> indice;

    dm_.QrCliente.close();
    dm_.QrCliente.open();
    // CONTATCE "S" switches every column read below to the loaded XML columns and their digits.
    const bool contaTce = plat::apara(dm_.QrCliente.fieldByName("CONTATCE").asString()) == "S";

    // AGENCIA is keyed by bank and agency: two banks may share an agency code.
    const std::string juncoes =
        " FROM DESCON LEFT JOIN AGENCIA ON AGENCIA.BANCO=DESCON.BANCO AND AGENCIA.AGENCIA=DESCON.AGENCIA "
        "LEFT JOIN BANCOS ON BANCOS.BANCO=DESCON.BANCO ";
    // Three placeholders: inicio_, fim_, inicio_. An account goes out in the month of its first
    // entry.
    const std::string primeiroUso =
        " AND EXISTS (SELECT 1 FROM CONDIA_TCE WHERE CONDIA_TCE.CONTA=DESCON.CONTA AND CONDIA_TCE.DATAE>=? AND "
        "CONDIA_TCE.DATAE<=?) AND NOT EXISTS (SELECT 1 FROM CONDIA_TCE WHERE CONDIA_TCE.CONTA=DESCON.CONTA AND "
        "CONDIA_TCE.DATAE<?) ";
    std::string q;
    plat::Params p;
    if (reenvio_) {
        // Re-sending ignores both the company filter and first use: every account marked with this
        // month.
        q = "SELECT DESCON.*,AGENCIA.NOMEAGENCIA ,AGENCIA.DVAGENCIA,BANCOS.NOME AS NOMEBANCO" + juncoes +
            "WHERE DESCON.REENVIO = ? ORDER BY DESCON.CONTA";
        p = {mes_};
    } else {
        const Filtro f = filtro("DESCON.EMPRESA");
        if (contaTce) {
            // Every entity sends its own accounts: no entity is fixed here.
            q = "SELECT DISTINCT DESCON.RECUR, DESCON.TIPOREENVIO, CASE WHEN (SELECT COALESCE(CADCLI.CONTATCE, 'N') "
                "FROM CADCLI) = 'S' THEN COALESCE(DESCON.AGENCIA_XML, DESCON.AGENCIA) ELSE DESCON.AGENCIA END AS "
                "AGENCIA_XML, DESCON.DVAGENCIA_XML, AGENCIA.NOMEAGENCIA, CASE WHEN (SELECT "
                "COALESCE(CADCLI.CONTATCE, 'N') FROM CADCLI) = 'S' THEN COALESCE(DESCON.CONTA_XML, DESCON.CONTA) "
                "ELSE DESCON.CONTA END AS CONTA_XML, DESCON.DV_CONTA_XML, DESCON.BANCO, BANCOS.NOME AS NOMEBANCO, "
                "SUBSTRING(DESCON.BALCO FROM 1 FOR 4) AS BALCO, DESCON.VINGRUPO, DESCON.VINCODIGO, DESCON.FONGRUPO" +
                juncoes + "WHERE DESCON.BALCO NOT LIKE '3111%' " + f.sql + primeiroUso + "ORDER BY 6, 1";
        } else {
            q = "SELECT DESCON.*,AGENCIA.NOMEAGENCIA ,AGENCIA.DVAGENCIA,BANCOS.NOME AS NOMEBANCO" + juncoes +
                "WHERE DESCON.BALCO NOT LIKE '3111%' " + f.sql + primeiroUso + "ORDER BY DESCON.CONTA";
        }
        // The filter's values come first because f.sql precedes primeiroUso in both queries.
        p = f.params;
        p.emplace_back(inicio_);
        p.emplace_back(fim_);
        p.emplace_back(inicio_);
    }
    if (!consulta("DomicilioBancario", q, p)) return false;
    plat::ClientDataSet& r = dm_.QrGeral;
    const int total = r.recordCount();
    for (r.first(); !r.eof(); r.next()) {
        if (!g_.CONTINUA()) break;
        const std::string contaBruta = contaTce ? campo("CONTA_XML") : campo("CONTA");
        const std::string registro = "CONTA CORRENTE " + contaBruta;
        auto* b = novo<TXMLDomicilioBancario_t>("DomicilioBancario");
        const std::string banco = campo("BANCO");
        // The bank is stored in the shared static before it is checked. An invalid bank leaves
        // CodigoBanco unset and logs a line, and the row is still written.
        TGeracaoMensal::CODIGO_BANCO = banco;
        if (TGeracaoMensal::VALIDA_BANCO(TGeracaoMensal::CODIGO_BANCO))
            b->Set_CodigoBanco(TGeracaoMensal::CODIGO_BANCO);
        else
            linha("ERRO: MÓDULO CONTAS - CONTA CORRENTE - " + contaBruta + " " + campo("RECUR") + " BANCO INVÁLIDO->" +
                  banco);
        if (contaTce) {
            // The loaded agency keeps its first five characters, zero-padded on the left to five.
            // Its digit is written only when present.
            b->Set_CodigoAgencia(ZEROS_ESQUERDA(5, campo("AGENCIA_XML").substr(0, 5)));
            const std::string dv = campo("DVAGENCIA_XML");
            if (!plat::apara(dv).empty()) b->Set_DVCodigoAgencia(dv);
        } else {
            const std::string a = SO_NUMEROS(campo("AGENCIA"));
            // The agency's digits only. The first four are padded to five, and the check digit is
            // the sixth digit when there are six or more, otherwise "0". For example, "1234-05"
            // gives "01234" and "5".
            b->Set_CodigoAgencia(ZEROS_ESQUERDA(5, a.substr(0, 4)));
            b->Set_DVCodigoAgencia(a.size() >= 6 ? a.substr(5, 1) : "0");
        }
        b->Set_NomeAgencia(TIRA_ACENTOS(campo("NOMEAGENCIA")));
        if (contaTce) {
            b->Set_ContaCorrente(campo("CONTA_XML"));
            const std::string dv = campo("DV_CONTA_XML");
            if (!plat::apara(dv).empty()) b->Set_DVContaCorrente(dv);
        } else {
            const std::string conta = campo("CONTA");
            // The number is the account without its last character, digits only: "12345-6" gives
            // "12345". A one-character account gives an empty number.
            const std::string numeroConta = SO_NUMEROS(conta.empty() ? conta : conta.substr(0, conta.size() - 1));
            const std::string digito = ULTIMA_LETRA(conta);
            b->Set_ContaCorrente(numeroConta);
            b->Set_DVContaCorrente(digito);
            if (numeroConta.empty()) {
                linha(
                    "ERRO:CONTA BANCARIA FICARÁ VAZIA POR TER APENAS UM NÚMERO E NÃO POSSUIR DÍGITO OU POR TER "
                    "SOMENTE LETRAS-> CONTA:" +
                    conta);
                linha(
                    "     Solução:ENTRE NO MÓDULO CONTAS \"CONTA CORRENTE\" E ALTERE A CONTA INFORMANDO MAIS DE 1 "
                    "DIGITO PARA O NÚMERO DA CONTA OU NÚMEROS AO INVÉS DE LETRAS!");
                problema_ = true;
            }
            // Duplicates are tracked only in this branch, so loaded XML accounts are never
            // reported as duplicated.
            const auto chave = std::make_pair(numeroConta, digito);
            auto it = indice.find(chave);
            if (it == indice.end()) {
                indice.emplace(chave, vistas.size());
                vistas.push_back({chave, 1});
            } else {
                ++vistas[it->second].second;
            }
        }
        const std::string balco = campo("BALCO");
        // The first four characters of BALCO must be a number or the run aborts. Outside
        // re-sending the query already excludes 3111, so type 4 appears only when re-sending.
        switch (numero(balco.substr(0, 4), registro, "BALCO")) {
            case 3111:
                b->Set_TipoContaCorrente(4);
                break;
            case 3114:
                b->Set_TipoContaCorrente(3);
                break;
            case 3121:
                b->Set_TipoContaCorrente(2);
                break;
            default:
                b->Set_TipoContaCorrente(1);
                break;
        }
        b->Set_NomeContaCorrente(TIRA_ACENTOS(campo("RECUR")));
        const std::string fonte = campo("FONGRUPO");
        // A blank source becomes "01". Otherwise it is the number in two digits, so "5" gives
        // "05".
        b->Set_CodigoFonteRecursos(plat::apara(fonte).empty() ? "01"
                                                              : doisDigitos(numero(fonte, registro, "FONGRUPO")));
        const std::string grupo = campo("VINGRUPO");
        // Group 001 goes out as the configured code. Any other group is concatenated with its
        // VINCODIGO.
        b->Set_CodigoAplicacao(grupo != "001" ? grupo + campo("VINCODIGO")
                                              : TGeracaoMensal::CODIGO_APLICACAO_GRUPO_001);
        numero(grupo, registro, "VINGRUPO");
        if (!g_.VERIFICA_CODIGO_APLICACAO(
                grupo, "ERRO: MÓDULO CONTAS - CÓDIGO DE APLICAÇÃO INVÁLIDO P/ CONTA CORRENTE :" + contaBruta))
            problema_ = true;
        b->Set_OperacaoCadastro(operacao());
        g_.Progresso(total, r.recNo());
    }
    // Runs after every row is written. Each number and digit pair seen more than once is logged
    // once and flags the kind.
    for (const auto& [chave, quantos] : vistas) {
        if (quantos <= 1) continue;
        linha("ERRO:CONTA BANCARIA DUPLICADA - CONTA:" + chave.first + " DV:" + chave.second);
        linha("     Solução:ENTRE NO MÓDULO CONTAS \"CONTA CORRENTE\" E ALTERE A CONTA :" + chave.first);
        problema_ = true;
    }
    return fechaTipo(outros, [&](const LinhaConjunto& l) {
        ESCREVE_DOMICILIO_BANCARIO(novo<TXMLDomicilioBancario_t>("DomicilioBancario"), l);
    });
}

// ---- nameless suppliers ------------------------------------------------------------

void Escritor::fornecedoresSemNome() {
    // The first count returns early when there are no nameless suppliers at all.
    if (db_.scalar("SELECT COUNT(DESFOR.CODIF) Q FROM DESFOR WHERE  (NOME='' OR NOME IS NULL)").asInt() == 0) return;
    // Counts the nameless suppliers that have no commitment, one per unmatched row of the left
    // join; only these are offered for deletion.
    const int64_t q = db_.scalar(
                             "SELECT COUNT(DESFOR.CODIF) Q FROM DESFOR LEFT JOIN DESPES ON "
                             "DESFOR.CODIF=DESPES.CODIF WHERE PKEMP IS NULL AND (NOME='' OR NOME IS NULL)")
                          .asInt();
    if (q == 0) return;
    // The question defaults to No, and anything but Yes leaves DESFOR untouched.
    const plat::Answer a = prompts_.ask(
        CAPTION_ATENCAO,
        "Foram encontrados no cadastro de fornecedores " + std::to_string(q) +
            " fornecedores sem nome. Esses fornecedores não estão sendo utilizados na contabilidade e podem "
            "ocasionar erros na geração do arquivo XML.Deseja que o sistema elimine-os?",
        plat::Icon::None, plat::Buttons::YesNo, plat::Answer::No);
    if (a != plat::Answer::Yes) return;
    // The delete also spares suppliers referenced by FCADORC or CADPAT, so it can remove fewer
    // than the count shown.
    db_.execute(
        "DELETE FROM DESFOR WHERE CODIF NOT IN (SELECT CODIF FROM DESPES WHERE CODIF IS NOT NULL) AND "
        "CODIF NOT IN (SELECT CODIF FROM FCADORC WHERE CODIF IS NOT NULL) AND CODIF NOT IN (SELECT CODIF "
        "FROM CADPAT WHERE CODIF IS NOT NULL) AND (NOME='' or NOME IS NULL)");
}

// ---- CredorFornecedorDevedor and InscricaoGenerica ---------------------------------------

bool Escritor::fornecedores() {
    std::vector<LinhaConjunto> outros = conjunto("ADP_CAD_FORNECEDOR");
    std::string q;
    plat::Params p;
    if (reenvio_) {
        // Re-sending takes every supplier marked with this month.
        q = "SELECT DESFOR.* FROM DESFOR WHERE REENVIO = ? ORDER BY CODIF";
        p = {mes_};
    } else {
        // Suppliers are shared by every entity: no entity filter.
        q = "SELECT DESFOR.* FROM DESFOR WHERE EXISTS (SELECT 1 FROM CONDIA_TCE WHERE CONDIA_TCE.CODIF=DESFOR.CODIF "
            "AND CONDIA_TCE.DATAE>=? AND CONDIA_TCE.DATAE<=?) AND NOT EXISTS (SELECT 1 FROM CONDIA_TCE WHERE "
            "CONDIA_TCE.CODIF=DESFOR.CODIF AND CONDIA_TCE.DATAE<?) ORDER BY CODIF";
        // inicio_, fim_, inicio_: a supplier goes out in the month of its first entry in
        // CONDIA_TCE.
        p = {inicio_, fim_, inicio_};
    }
    if (!consulta("CredorFornecedorDevedor", q, p)) return false;
    plat::ClientDataSet& r = dm_.QrGeral;
    const int total = r.recordCount();
    // Type codes sent as a generic registration. This happens only when loaded XML is in use.
    static const std::set<std::string> kGenericos = {"04", "05", "06", "07", "08", "09"};
    for (r.first(); !r.eof(); r.next()) {
        if (!g_.CONTINUA()) break;
        const std::string codif = campo("CODIF");
        const std::string nomeBruto = campo("NOME");
        const std::string codtip = plat::apara(campo("CODTIP"));
        // Without loaded XML every supplier, whatever its type, goes through the CNPJ, CPF or
        // special identification path below.
        const bool generico = TGeracaoMensal::USA_CARREGA_XML && kGenericos.count(codtip);
        bool bom = true;
        const std::string d = SO_NUMEROS(campo("INSMF"));
        // Fewer than ten digits count as no document at all.
        const bool semDocumento = d.size() < 10;
        // Truncated to 100 characters, stripped of accents and upper-cased. The check and the
        // element both use this form.
        const std::string nome = MAIUSCULAS(TIRA_ACENTOS(PRIMEIROS(nomeBruto, 100)));
        // A name shorter than five characters is flagged but still written.
        auto confereNome = [&] {
            if (plat::win1252::length(nome) >= 5) return;
            linha("ERRO:CADASTRO FORNECEDOR - NOME NÃO PODE TER MENOS DE CINCO CARACTERES - COD:" + codif +
                  " - NOME:" + nome);
            bom = false;
        };
        if (generico) {
            auto* ig = novo<TXMLInscricaoGenerica_t>("InscricaoGenerica");
            auto* id = ig->Get_InscricaoGenerica();
            id->Set_Tipo(codtip);
            // The document's digits, or the supplier code's digits when there is no document.
            id->Set_Numero(semDocumento ? SO_NUMEROS(codif) : d);
            confereNome();
            ig->Set_Nome(nome);
            ig->Set_OperacaoCadastro(operacao());
        } else {
            auto* c = novo<TXMLCredor_t>("CredorFornecedorDevedor");
            auto* id = c->Get_Identificacao();
            if (semDocumento) {
                // A supplier without a document is identified by its own code's digits under type
                // "03".
                id->Get_IdentificacaoEspecial()->Set_Tipo("03");
                id->Get_IdentificacaoEspecial()->Set_Numero(SO_NUMEROS(codif));
            } else if (d.size() > 13) {
                id->Get_CNPJ()->Set_Tipo("01");
                id->Get_CNPJ()->Set_Numero(ZEROS_ESQUERDA(14, d));
                if (d.size() != 14) {
                    linha("ERRO:CADASTRO FORNECEDOR - CNPJ INVÁLIDO(" + d + ") COD:" + codif + " NOME:" + nomeBruto);
                    bom = false;
                }
            } else {
                id->Get_CPF()->Set_Tipo("02");
                id->Get_CPF()->Set_Numero(ZEROS_ESQUERDA(11, d));
                if (d.size() != 11) {
                    linha("ERRO:CADASTRO FORNECEDOR - CPF INVÁLIDO(" + d + ") COD:" + codif + " NOME:" + nomeBruto);
                    bom = false;
                }
            }
            confereNome();
            c->Set_Nome(nome);
            auto* e = c->Get_Endereco();
            const std::string ender = TIRA_ACENTOS(campo("ENDER"));
            if (!ender.empty()) {
                const std::string logradouro = ender + " " + TIRA_ACENTOS(campo("NUMERO"));
                // The street with its number must reach five characters. For example, "RUA" with
                // an empty number gives "RUA " (four) and is flagged.
                if (plat::win1252::length(logradouro) < 5) {
                    linha("ERRO:CADASTRO FORNECEDOR - LOGRADOURO NÃO PODE TER MENOS DE CINCO CARACTERES - COD:" +
                          codif + " - LOGRADOURO:" + TIRA_ACENTOS(PRIMEIROS(campo("ENDER"), 100)));
                    bom = false;
                }
                e->Set_Logradouro(logradouro);
            } else {
                e->Set_Logradouro(kNaoDefinido);
            }
            const std::string bairro = TIRA_ACENTOS(campo("COMPL"));
            e->Set_Bairro(bairro.empty() ? kNaoDefinido : bairro);
            const std::string cidade = TIRA_ACENTOS(campo("CEPCI"));
            e->Set_Cidade(cidade.empty() ? kNaoDefinido : cidade);
            const std::string ufGuardada = campo("UF");
            // A CHAR column pads a single letter: the check sees what was typed.
            std::string uf = plat::apara(ufGuardada);
            // An invalid state leaves UF unset and flags the row.
            if (cadastros::VALIDA_UF(uf)) {
                e->Set_UF(uf);
            } else {
                linha("ERRO: MÓDULO CONTAS- FORNECEDOR - " + codif + " " + nomeBruto + "->ERRO: ESTADO INVÁLIDO->" +
                      ufGuardada);
                bom = false;
            }
            // No postal-code column is read: the formatter gets nothing and
            // falls back to its empty code.
            e->Set_CEP("00000-000");
            c->Set_Fornecimento(TIRA_ACENTOS(nomeBruto));
            c->Set_OperacaoCadastro(operacao());
        }
        // The per-row state overwrites the log row's state for each supplier; fimDoTipo sets the
        // kind's final state afterwards.
        g_.ESTADO_LINHA(g_.i, bom ? ESTADO_GERADO : ESTADO_DADOS_INCORRETOS);
        if (!bom) problema_ = true;
        g_.Progresso(total, r.recNo());
    }
    return fechaTipo(outros, [&](const LinhaConjunto& l) {
        // In the joint package only type "09" goes out as a generic registration. Every other
        // type, including 04 to 08, goes out as a supplier.
        if (plat::apara(l["TIPO"]) == "09")
            ESCREVE_INSCRICAO_GENERICA(novo<TXMLInscricaoGenerica_t>("InscricaoGenerica"), l);
        else
            ESCREVE_CREDOR(novo<TXMLCredor_t>("CredorFornecedorDevedor"), l);
    });
}

// ---- HistoricoEmpenho -----------------------------------------------------------------------

// The budget unit's or executing unit's REZERE code as the settings'
// datasets (DM.CDS_UO, DM.CDS_UE) hold it. Opening them reads every unit
// against the budget tables; while they are closed only the units the
// month's commitments name are read, under the datasets' own condition.
int Escritor::unidade(std::map<std::string, int>& cache, plat::ClientDataSet& ds, const char* campoChave,
                      const std::string& chave, const std::string& mensagem) {
    // A cached key returns at once, including 0 for a missing unit, so its warning is shown once
    // per run.
    auto it = cache.find(chave);
    if (it != cache.end()) return it->second;
    std::optional<plat::Value> v;
    // An open dataset is searched by its key field. A found row gives its CODREZERE, and a null
    // code becomes 0 without any warning.
    if (ds.active()) {
        if (ds.locate(campoChave, {plat::Value(chave)})) v = ds.fieldByName("CODREZERE").value();
    } else {
        // The dataset's identity chooses the query: CDS_UO looks up TABORGAO by PODER||ORGAO, and
        // anything else looks up TABUNIDADE by CODLO.
        const bool orgao = &ds == &dm_.CDS_UO;
        const plat::ResultSet r = busca(
            orgao ? buscaUo_ : buscaUe_,
            orgao
                ? "SELECT O.CODREZERE FROM TABORGAO O WHERE O.PODER || O.ORGAO = ? AND ("
                  "EXISTS (SELECT 1 FROM DESORC D WHERE D.PODER = O.PODER AND D.ORGAO = O.ORGAO) OR "
                  "EXISTS (SELECT 1 FROM DESDIS D WHERE D.EXTRA = 'N' AND D.PODER = O.PODER AND D.ORGAO = O.ORGAO) OR "
                  "EXISTS (SELECT 1 FROM PPA_ACOES D WHERE D.PODER = O.PODER AND D.ORGAO = O.ORGAO) OR "
                  "EXISTS (SELECT 1 FROM CONDIA_TCE D WHERE D.CDPODER = O.PODER AND D.CDORGAO = O.ORGAO))"
                : "SELECT U.CODREZERE FROM TABUNIDADE U WHERE U.CODLO = ? AND ("
                  "EXISTS (SELECT 1 FROM DESORC D WHERE D.PODER = U.PODER AND D.ORGAO = U.ORGAO AND "
                  "D.UNIDADE = U.UNIDADE) OR "
                  "EXISTS (SELECT 1 FROM DESDIS D WHERE D.EXTRA = 'N' AND D.PODER = U.PODER AND D.ORGAO = U.ORGAO "
                  "AND D.UNIDADE = U.UNIDADE) OR "
                  "EXISTS (SELECT 1 FROM PPA_ACOES D WHERE D.PODER = U.PODER AND D.ORGAO = U.ORGAO AND "
                  "D.UNIDADE = U.UNIDADE) OR "
                  "EXISTS (SELECT 1 FROM CONDIA_TCE D WHERE D.CODLO = U.CODLO))",
            {plat::Value(chave)});
        // Only the first row's first column is used.
        if (!r.empty()) v = r.rows[0][0];
    }
    // Both a missing unit and a null code give 0; only the missing unit is warned about.
    int codigo = 0;
    if (v) {
        codigo = v->isNull() ? 0 : int(v->asInt());
    } else {
        // Once per unit and run: the error log is emptied at a run's start.
        const auto& ls = g_.Memo1.Lines();
        // The warning is skipped when the same text is already in the log, so two keys with the
        // same message warn once.
        if (std::find(ls.begin(), ls.end(), mensagem) == ls.end()) {
            aviso(mensagem);
            linha(mensagem);
        }
    }
    cache.emplace(chave, codigo);
    return codigo;
}

bool Escritor::contratoComProblema(const std::string& contrato, const std::string& nempg, const std::string& tpem) {
    auto it = contratos_.find(contrato);
    if (it == contratos_.end()) {
        // One query per contract code per run. The result is cached whether or not the contract
        // exists.
        const plat::ResultSet r = busca(buscaContrato_, "SELECT ANO FROM CONTRATOS WHERE CODIGO = ?", {contrato});
        const bool existe = !r.empty();
        // A null year and a year of blanks both count as empty.
        const bool anoVazio = existe && (r.rows[0][0].isNull() || plat::apara(r.rows[0][0].asString()).empty());
        it = contratos_.emplace(contrato, std::make_pair(existe, anoVazio)).first;
    }
    if (!it->second.first) {
        linha("ERRO: MÓDULO CONTAS- CONTRATO N.º " + contrato + " INFORMADO NO EMPENHO N.º '" + nempg + "/" + tpem +
              "' NÃO ENCONTRADO NA TABELA DE CADASTRO DE CONTRATOS!!!");
        return true;
    }
    if (it->second.second) {
        linha("ERRO: MÓDULO CONTAS- ANO DO CONTRATO N.º " + contrato + " NÃO PODE SER VAZIO!!!");
        return true;
    }
    return false;
}

// How many commitments of the row's number and type came before it: the
// count a "DA" commitment (or an "AN" one, when annulments are numbered)
// takes its order from, made by the engine for every row of the month's
// statement, so that the type and the number are compared as the database
// compares them. The number is the one the commitment goes out under; one
// that is not a whole number equals no stored number.
std::string anterioresDoTipo(const char* tipo) {
    // A non-numeric NEMPG_XML makes the CASE null, and P.NEMPG = NULL matches nothing, so the
    // count is 0. Only earlier dates count; commitments on the same date are not counted.
    return std::string("(SELECT COUNT(P.PKEMP) FROM DESPES P WHERE P.NEMPG = CASE WHEN DESPES.NEMPG_XML IS NULL THEN "
                       "DESPES.NEMPG WHEN TRIM(DESPES.NEMPG_XML) SIMILAR TO '[0-9]{1,9}' THEN "
                       "CAST(TRIM(DESPES.NEMPG_XML) AS INTEGER) END AND P.TPEM = '") +
           tipo + "' AND P.DATAE < DESPES.DATAE)";
}
// Built once when the program starts. ANTERIORES is null for any type other than DA and AN.
const std::string kAnteriores = "CASE TRIM(DESPES.TPEM) WHEN 'DA' THEN " + anterioresDoTipo("DA") + " WHEN 'AN' THEN " +
                                anterioresDoTipo("AN") + " END AS ANTERIORES";

bool Escritor::historicoEmpenho() {
    std::vector<LinhaConjunto> outros = conjunto("ADP_CAD_HISTORICO");
    const Filtro f = filtro("DESDIS.EMPRESA");
    std::string q;
    plat::Params p;
    const std::string colunas =
        "SELECT DESPES.PKEMP,COALESCE(DESPES.NEMPG_XML,DESPES.NEMPG) AS NEMPG,DESPES.TPEM,DESPES.DATAE "
        "DT_INSERIR,DESPES.CONTRATO, CONTRATOS.ANO,DESPES.PRODU,DESDIS.PODER,DESDIS.ORGAO,DESDIS.UNIDADE,"
        "DESDIS.CODLO,RESTOS, DESPES.TIPOREENVIO, " +
        kAnteriores +
        " FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA LEFT JOIN CONTRATOS ON CONTRATOS.CODIGO = "
        "DESPES.CONTRATO ";
    if (reenvio_) {
        // Re-sending keeps the company filter, the positive-value rule and the exclusion of "RD"
        // rows. Its REENVIO placeholder precedes the filter's.
        q = colunas + "WHERE DESPES.REENVIO = ? AND DESDIS.EXTRA='N' AND DESPES.VADEM > 0 AND DESPES.TPEM<>'RD' " +
            f.sql + " ORDER BY DESPES.NEMPG, DESPES.PKEMP";
        p = {mes_};
        p.insert(p.end(), f.params.begin(), f.params.end());
    } else {
        q = colunas +
            "WHERE DESPES.TPEM<>'RD' AND DESDIS.EXTRA='N' AND (NOT EXISTS (SELECT 1 FROM DESPES RD WHERE RD.PKEMP = "
            "DESPES.PKEMPA AND RD.TPEM='RD') or DESPES.PKEMPA is null) AND VADEM>0 " +
            f.sql + " AND (DESPES.DATAE>=? AND DESPES.DATAE<=?) ORDER BY DESPES.DATAE, DESPES.PKEMP";
        p = f.params;
        p.emplace_back(inicio_);
        p.emplace_back(fim_);
    }
    if (!consulta("HistoricoEmpenho", q, p)) return false;
    plat::ClientDataSet& r = dm_.QrGeral;
    const int total = r.recordCount();
    for (r.first(); !r.eof(); r.next()) {
        if (!g_.CONTINUA()) break;
        const std::string nempg = campo("NEMPG");
        const std::string tpem = plat::apara(campo("TPEM"));
        const plat::Value data = valor("DT_INSERIR");
        auto* h = novo<TXMLHistoricoEmpenho_t>("HistoricoEmpenho");
        const plat::Value anteriores = valor("ANTERIORES");
        // The callback ignores its arguments and returns the engine's count of earlier commitments
        // of the type, 0 when the row's type has none.
        h->Get_NumeroEmpenho()->Set_Numero(cadastros::DEVOLVE_NUMERO_EMPENHO(
            [&](int64_t, const std::string&, const plat::Date&) {
                return anteriores.isNull() ? int64_t(0) : anteriores.asInt();
            },
            tpem, nempg, data, TGeracaoMensal::USA_ANULAREPNUM));
        // The year is the commitment date's year; a null date gives an empty year.
        h->Get_NumeroEmpenho()->Set_Ano(data.isNull() ? std::string() : std::to_string(data.asDate().year));
        // Look-up keys: they keep the blanks units have always been found by.
        const std::string uo = plat::trimmed(campo("PODER") + campo("ORGAO"), " \t");
        h->Set_UnidadeOrcamentaria(unidade(uos_, dm_.CDS_UO, "UO", uo,
                                           "UNIDADE ORÇAMENTÁRIA " + uo + " NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!"));
        const std::string ue = plat::trimmed(campo("CODLO"), " \t");
        h->Set_UnidadeExecutora(unidade(ues_, dm_.CDS_UE, "CODLO", ue,
                                        "UNIDADE EXECUTORA " + ue + " NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!"));
        const std::string contrato = campo("CONTRATO");
        if (!plat::apara(contrato).empty()) {
            auto* nc = h->Get_NumeroContrato();
            // The contract number is the code minus its last three characters, trimmed. "0012023"
            // gives "0012", and a code of three characters or fewer gives an empty number.
            nc->Set_Numero(plat::apara(contrato.size() > 3 ? contrato.substr(0, contrato.size() - 3) : std::string()));
            nc->Set_Ano(campo("ANO"));
            if (contratoComProblema(contrato, nempg, tpem)) problema_ = true;
        }
        const std::string historico = TIRA_ACENTOS(PRIMEIROS(campo("PRODU"), 100));
        // A history under ten Windows-1252 characters is flagged but still written.
        if (plat::win1252::length(historico) < 10) {
            linha("ERRO: MÓDULO CONTAS- EMPENHO - " + nempg + " " + tpem +
                  "->ERRO: HISTÓRICO DO EMPENHO DEVE POSSUIR MAIS DE 10 CARACTERES -> " + historico);
            problema_ = true;
        }
        // 0x1F bytes are removed only from the written text; the length check above counted them.
        h->Set_Historico(semCaractere1F(historico));
        h->Set_OperacaoCadastro(operacao());
        g_.Progresso(total, r.recNo());
    }
    return fechaTipo(outros, [&](const LinhaConjunto& l) {
        ESCREVE_HISTORICO(novo<TXMLHistoricoEmpenho_t>("HistoricoEmpenho"), l);
    });
}

// ---- ConvenioInicial ------------------------------------------------------------------------

bool Escritor::convenioInicial() {
    std::vector<LinhaConjunto> outros = conjunto("ADP_CAD_CONVENIOINICIAL");
    const Filtro f = filtro("CADCONV.EMPRESA");
    const std::string colunas =
        "SELECT CADCONV.*,A.CODIF CODIF_FAVORECIDO,COALESCE(A.DOC_TIPO_XML, A.CODTIP) AS CODTIP,A.NOME "
        "NOME_FAVORECIDO,A.INSMF INSMF_FAVORECIDO,A.DOC_XML AS XML_FAVORECIDO,B.CODIF CODIF_CONCEDIDO,B.NOME "
        "NOME_CONCEDIDO,B.INSMF INSMF_CONCEDIDO, CADCONV.ANO AS ANOCONVENIO FROM CADCONV LEFT JOIN DESFOR A ON "
        "A.CODIF=CADCONV.CODIF LEFT JOIN DESFOR B ON B.CODIF=CADCONV.CODIF_CONC ";
    std::string q;
    plat::Params p;
    if (reenvio_) {
        q = colunas + "WHERE CADCONV.REENVIO = ? " + f.sql + " ORDER BY CADCONV.CONVENIO";
        p = {mes_};
    } else {
        // An agreement goes out in the month it is first used by an expense or a revenue entry,
        // with neither before the period. Six date placeholders come first, and the filter's
        // values are appended after them.
        q = colunas +
            "WHERE ((EXISTS (SELECT 1 FROM DESPES WHERE DESPES.DATAE>=? AND DESPES.DATAE<=? AND DESPES.CONVENIO = "
            "CADCONV.CONVENIO)) OR (EXISTS (SELECT 1 FROM RECEIT WHERE RECEIT.CONVENIO = CADCONV.CONVENIO AND "
            "RECEIT.DTLAN>=? AND RECEIT.DTLAN<=? AND RECEIT.CONVENIO IS NOT NULL))) AND NOT EXISTS (SELECT 1 FROM "
            "DESPES WHERE DESPES.DATAE<? AND DESPES.CONVENIO = CADCONV.CONVENIO) AND NOT EXISTS (SELECT 1 FROM "
            "RECEIT WHERE RECEIT.CONVENIO = CADCONV.CONVENIO AND RECEIT.DTLAN<? AND RECEIT.CONVENIO IS NOT NULL)" +
            f.sql + " ORDER BY CADCONV.CONVENIO";
        p = {inicio_, fim_, inicio_, fim_, inicio_, inicio_};
    }
    // In both modes f.sql ends the WHERE, so its values go last.
    p.insert(p.end(), f.params.begin(), f.params.end());
    if (!consulta("ConvenioInicial", q, p)) return false;
    plat::ClientDataSet& r = dm_.QrGeral;
    const int total = r.recordCount();
    struct Verificacao {
        const char* coluna;
        const char* falta;
        const char* solucao;
    };
    // A column with no digit counts as missing, so a code made only of letters is reported like an
    // empty one.
    static const Verificacao kVerificacoes[] = {
        {"NUMCONV", " SEM NÚMERO DO CONVÊNIO.", "INFORME O NÚMERO DO CONVENIO"},
        {"DATA", " SEM DATA DO CONVÊNIO.", "INFORME A DATA DO CONVENIO"},
        {"DTVENC", " SEM DATA DE VENCIMENTO.", "INFORME A DATA DE VENCIMENTO"},
        {"VINGRUPO", " SEM GRUPO DE APLICAÇÃO.", "INFORME O GRUPO DE APLICAÇÃO"},
        {"VINCODIGO", " SEM CODIGO DE APLICAÇÃO.", "INFORME O CODIGO DE APLICAÇÃO"},
        {"FONGRUPO", " SEM FONTE DE RECURSO.", "INFORME A FONTE DE RECURSO"},
        {"CODIF_FAVORECIDO", " SEM INFORMAÇÃO DO FAVORECIDO.", "INFORME O ORGÃO FAVORECIDO"},
        {"CODIF_CONCEDIDO", " SEM INFORMAÇÃO DO ORGÃO CONCESSOR.", "INFORME O ORGÃO CONCESSOR"},
        {"LEGISLACAOTIPO", " SEM INFORMAÇÃO DO TIPO DE LEGISLAÇÃO.", "INFORME O TIPO DE LEGISLAÇÃO"},
    };
    // The parameter row as it is now; nothing changes it while the kind runs.
    const bool numeroComoGuardado = carregaXml();
    for (r.first(); !r.eof(); r.next()) {
        // This loop stops on the progress bar's cancel request rather than on CONTINUA; the cancel
        // is caught by executa's next check.
        if (progresso_.cancelRequested()) break;
        const std::string convenio = campo("CONVENIO");
        const std::string registro = "CONVÊNIO " + convenio;
        // The checks tell what is missing; the agreement is written anyway.
        auto par = [&](const std::string& primeiro, const std::string& segundo) {
            linha("ERRO:CADASTRO DE CONVÊNIOS - COD:" + convenio + primeiro);
            linha(segundo + convenio);
        };
        for (const Verificacao& v : kVerificacoes)
            if (SO_NUMEROS(campo(v.coluna)).empty())
                par(v.falta, std::string(kSolucaoConvenio) + v.solucao + " P/ O CONVENIO DE COD:");
        const std::string objeto = TIRA_ACENTOS(PRIMEIROS(campo("ESPECIF"), 100));
        // The description is judged after truncation and accent removal. An empty one and one of
        // five characters or fewer are reported differently, and the agreement is written in both
        // cases.
        if (objeto.empty())
            par(" SEM DESCRIÇÃO DO CONVENIO.",
                std::string(kSolucaoConvenio) + "INFORME A DESCRIÇÃO P/ O CONVENIO DE COD:");
        else if (plat::win1252::length(objeto) <= 5)
            par(" DESCRIÇÃO DO CONVENIO DEVE POSSUIR MAIS DE 5 CARACTERES.",
                std::string(kSolucaoConvenio) + "ALTERE A DESCRIÇÃO DETALHANDO UM POUCO MAIS SOBRE CONVENIO DE COD:");

        auto* c = novo<TXMLConvenioInicial_t>("ConvenioInicial");
        const std::string numconv = campo("NUMCONV");
        const std::string digitos = SO_NUMEROS(numconv);
        // With CARREGA_XML "S" the stored number goes out as is. Otherwise only its digits go out,
        // unless it has none, in which case it is sent as stored.
        c->Get_Numero()->Set_Numero(numeroComoGuardado || digitos.empty() ? numconv : digitos);
        c->Get_Numero()->Set_Ano(campo("ANOCONVENIO"));
        const int tipo = numeroOuZero(campo("TIPO"), registro, "TIPO");
        // A blank TIPO gives 0 and, like any value outside 1 to 6, goes out as "9".
        c->Set_TipoConvenio(tipo >= 1 && tipo <= 6 ? std::to_string(tipo) : "9");
        c->Set_OrgaoConcedente(TIRA_ACENTOS(PRIMEIROS(campo("NOME_CONCEDIDO"), 100)));
        const std::string fonte = campo("FONGRUPO");
        c->Set_FonteRecursos(plat::apara(fonte).empty() ? "01" : doisDigitos(numero(fonte, registro, "FONGRUPO")));
        const std::string grupo = campo("VINGRUPO");
        c->Set_CodigoAplicacao(grupo == "001" ? TGeracaoMensal::CODIGO_APLICACAO_GRUPO_001
                                              : grupo + campo("VINCODIGO"));
        const std::string xmlFav = campo("XML_FAVORECIDO");
        const std::string codif = campo("CODIF");
        // The loaded document is XML_FAVORECIDO, the special number is the agreement's CODIF
        // digits, and the generic number is the loaded document or, when that is blank, CODIF.
        identificaParte(c->Get_IdentificacaoFavorecido(), campo("INSMF_FAVORECIDO"), plat::apara(campo("CODTIP")),
                        xmlFav, SO_NUMEROS(codif), plat::apara(xmlFav).empty() ? codif : xmlFav);
        auto* leg = c->Get_Legislacao();
        leg->Set_Tipo(numeroOuZero(campo("LEGISLACAOTIPO"), registro, "LEGISLACAOTIPO"));
        leg->Set_Numero(cadastros::FORMATA(campo("LEGISLACAONUM"), g_.Ano));
        c->Set_NumeroProcessoNoOrgao(cadastros::FORMATA(campo("PROCESSO"), g_.Ano));
        // Null dates go out as dataIso's fixed placeholder date.
        c->Set_DataAssinatura(dataIso(valor("DATA")));
        c->Set_DataTermino(dataIso(valor("DTVENC")));
        c->Set_Objeto(objeto);
        c->Set_OperacaoCadastro(operacao());
        g_.Progresso(total, r.recNo());
    }
    return fechaTipo(outros, [&](const LinhaConjunto& l) {
        ESCREVE_CONVENIO(novo<TXMLConvenioInicial_t>("ConvenioInicial"), l);
    });
}

// ---- ContratoInicial ---------------------------------------------------------------------------

bool Escritor::contratoInicial() {
    std::vector<LinhaConjunto> outros = conjunto("ADP_CAD_CONTRATOINICIAL");
    const Filtro f = filtro("A.EMPRESA");
    // NUMEROCONTRATO is the first four characters of the code. The document is the supplier's
    // INSMF, falling back to the contract's CODIF.
    const std::string colunas =
        "SELECT DISTINCT substring(A.CODIGO from 1 for 4) AS NUMEROCONTRATO, A.CONTRATO_XML, "
        "A.CODIGO,COALESCE(B.DOC_TIPO_XML, B.CODTIP) AS CODTIP,B.DOC_XML, ANO AS ANOCONTRATO, A.TIPOCO AS "
        "TIPOCONTRATACAO, COALESCE(B.DOC_TIPO_XML, B.CODTIP) AS TIPODOCUMENTO, COALESCE(B.INSMF,A.CODIF) AS "
        "NUMERODOCUMENTO, SUBSTRING(A.CODIGO FROM 1 FOR 4)||'/'|| EXTRACT(YEAR FROM A.DTASSI) AS PROCESSO, "
        "A.OBJETO, A.DTASSI AS DATAASSINATURA, A.VIGENF AS VIGENCIA FROM CONTRATOS A ";
    std::string q;
    plat::Params p;
    if (reenvio_) {
        // Contracts without a supplier go out too.
        q = colunas + "LEFT JOIN DESFOR B ON B.CODIF = A.CODIF WHERE A.REENVIO = ? " + f.sql + " ORDER BY A.CODIGO";
        p = {mes_};
    } else {
        // Every month that moves a contract sends it again.
        q = colunas +
            "INNER JOIN DESFOR B ON B.CODIF = A.CODIF WHERE (EXISTS (SELECT 1 FROM CONDIA_TCE WHERE "
            "CONDIA_TCE.CONTRATO = A.CODIGO AND CONDIA_TCE.DATAE>=? AND CONDIA_TCE.DATAE<=?) OR (EXISTS (SELECT 1 "
            "FROM DESPES WHERE DESPES.CONTRATO = A.CODIGO AND DESPES.DATAE>=? AND DESPES.DATAE<=?))) " +
            f.sql + " ORDER BY A.CODIGO";
        p = {inicio_, fim_, inicio_, fim_};
    }
    p.insert(p.end(), f.params.begin(), f.params.end());
    if (!consulta("ContratoInicial", q, p)) return false;
    plat::ClientDataSet& r = dm_.QrGeral;
    const int total = r.recordCount();
    const bool xml = TGeracaoMensal::USA_CARREGA_XML;
    for (r.first(); !r.eof(); r.next()) {
        const std::string codigo = plat::apara(campo("CODIGO"));
        const std::string registro = "CONTRATO " + codigo;
        const std::string numeroContrato = plat::apara(campo("NUMEROCONTRATO"));
        const std::string contratoXml = campo("CONTRATO_XML");
        const std::string anoContrato = campo("ANOCONTRATO");
        auto* c = novo<TXMLContratoInicial_t>("ContratoInicial");
        // Under loaded files a non-blank CONTRATO_XML replaces the four-character number.
        c->Get_Numero()->Set_Numero(xml && !plat::apara(contratoXml).empty() ? contratoXml : numeroContrato);
        c->Get_Numero()->Set_Ano(plat::apara(anoContrato));
        c->Set_TipoContratacao(numeroOuZero(campo("TIPOCONTRATACAO"), registro, "TIPOCONTRATACAO"));
        const std::string documento = campo("NUMERODOCUMENTO");
        const std::string docXml = campo("DOC_XML");
        // Both the loaded and the generic number are DOC_XML; the special number is the document's
        // digits.
        identificaParte(c->Get_IdentificacaoContratado(), documento, plat::apara(campo("CODTIP")), docXml,
                        SO_NUMEROS(documento), docXml);
        if (xml) {
            // Under loaded files the process number is number/year. Otherwise it is the number
            // followed by the last four characters of FORMATA's result, or all of it when shorter.
            c->Set_NumeroProcessoNoOrgao(numeroContrato + "/" + anoContrato);
        } else {
            const std::string ref = cadastros::FORMATA(codigo, g_.Ano);
            c->Set_NumeroProcessoNoOrgao(numeroContrato + "/" + (ref.size() > 4 ? ref.substr(ref.size() - 4) : ref));
        }
        c->Set_Objeto(TIRA_ACENTOS(campo("OBJETO")));
        c->Set_DataAssinatura(dataIso(valor("DATAASSINATURA")));
        c->Set_DataTermino(dataIso(valor("VIGENCIA")));
        // Always "INCLUSAO", also when re-sending; the row's TIPOREENVIO is not selected.
        c->Set_OperacaoCadastro("INCLUSAO");
        g_.Progresso(total, r.recNo());
    }
    return fechaTipo(outros, [&](const LinhaConjunto& l) {
        ESCREVE_CONTRATO(novo<TXMLContratoInicial_t>("ContratoInicial"), l);
    });
}

// ---- the amendments ------------------------------------------------------------------------------

template <class T, class Numero>
void Escritor::aditivo(T* a, const std::string& erro, const char* de, Numero numero) {
    // A blank term number is flagged but the term is still written, blank.
    const std::string termo = campo("TERMO");
    if (plat::apara(termo).empty()) {
        linha(erro + " SEM O NÚMERO DO TERMO ADITIVO DO " + de + ".");
        problema_ = true;
    }
    a->Set_NumeroTermo(termo);
    a->Set_AnoEmissao(campo("ANO"));
    // The callback runs here so that the amended register's number sits between the year and the
    // description in the element.
    numero();
    const std::string descricao = campo("DESCRICAO");
    if (plat::apara(descricao).empty()) {
        linha(erro + " SEM DESCRIÇÃO DO TERMO ADITIVO DO " + de + ".");
        problema_ = true;
    }
    a->Set_DescricaoAlteracao(TIRA_ACENTOS(descricao));
    a->Set_DataAssinatura(dataIso(valor("DATAASSINATURA")));
    a->Set_OperacaoCadastro("INCLUSAO");
}

bool Escritor::aditivosConvenio() {
    std::vector<LinhaConjunto> outros = conjunto("ADP_CAD_ADCONVENIO");
    const Filtro f = filtro("B.EMPRESA");
    const std::string colunas =
        "SELECT SUBSTRING(A.TERMO FROM 1 FOR 5) AS TERMO, EXTRACT(YEAR FROM A.DTLAN) AS ANO, B.NUMCONV AS "
        "NUMEROCONVENIO, B.ANO AS ANOCONVENIO, A.DTLAN AS DATAASSINATURA, CAST(SUBSTRING(A.DESCRICAO FROM 1 FOR "
        "255) AS VARCHAR(255)) AS DESCRICAO FROM CADCONVADITAMENTO A INNER JOIN CADCONV B ON B.convenio = "
        "A.CONVENIO ";
    std::string q;
    plat::Params p;
    if (reenvio_) {
        q = colunas + "WHERE A.REENVIO = ? " + f.sql + " ORDER BY A.CONVENIO, A.DTLAN";
        p = {mes_};
    } else {
        q = colunas +
            "WHERE EXTRACT(MONTH FROM A.DTLAN) = ? AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT MEXER FROM "
            "CADCLI)" +
            f.sql + " ORDER BY A.CONVENIO, A.DTLAN";
        p = {mes_};
    }
    p.insert(p.end(), f.params.begin(), f.params.end());
    if (!consulta("TermosAditivosConvenio", q, p)) return false;
    // Read once for the kind; it decides, for every row, whether the agreement number goes out as
    // stored or as digits.
    const bool numeroComoGuardado = carregaXml();
    plat::ClientDataSet& r = dm_.QrGeral;
    const int total = r.recordCount();
    for (r.first(); !r.eof(); r.next()) {
        const std::string numeroConvenio = campo("NUMEROCONVENIO");
        auto* a = novo<TXMLTermosAditivosConvenio_t>("TermosAditivosConvenio");
        aditivo(a, "ERRO:CADASTRO DE CONVÊNIOS - COD:" + numeroConvenio, "CONVENIO", [&] {
            const std::string digitos = SO_NUMEROS(numeroConvenio);
            // Same rule as ConvenioInicial: the stored number under CARREGA_XML "S", otherwise its
            // digits unless it has none.
            a->Get_NumeroConvenio()->Set_Numero(numeroComoGuardado || digitos.empty() ? numeroConvenio : digitos);
            a->Get_NumeroConvenio()->Set_Ano(campo("ANOCONVENIO"));
        });
        g_.Progresso(total, r.recNo());
    }
    return fechaTipo(outros, [&](const LinhaConjunto& l) {
        ESCREVE_ADITIVO_CONVENIO(novo<TXMLTermosAditivosConvenio_t>("TermosAditivosConvenio"), l);
    });
}

bool Escritor::aditivosContrato() {
    std::vector<LinhaConjunto> outros = conjunto("ADP_CAD_ADCONTRATO");
    const Filtro f = filtro("B.EMPRESA");
    const std::string colunas =
        "SELECT A.CONTRATO, B.CONTRATO_XML, SUBSTRING(A.TERMO FROM 1 FOR 5) AS TERMO, EXTRACT(YEAR FROM A.DTLAN) "
        "AS ANO, SUBSTRING(A.CONTRATO FROM 1 FOR 4) AS NUMEROCONTRATO, B.ANO AS ANOCONTRATO, A.CONTRATO AS "
        "CODIGO, A.DTLAN AS DATAASSINATURA, CAST(SUBSTRING(A.DESCRICAO FROM 1 FOR 255) AS VARCHAR(255)) AS "
        "DESCRICAO FROM CONTRATOSADITAMENTO A INNER JOIN CONTRATOS B ON B.CODIGO = A.CONTRATO ";
    std::string q;
    plat::Params p;
    if (reenvio_) {
        q = colunas + "WHERE A.REENVIO = ? " + f.sql + " ORDER BY A.CONTRATO, A.DTLAN";
    } else {
        q = colunas +
            "WHERE EXTRACT(MONTH FROM A.DTLAN) = ? AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT MEXER FROM "
            "CADCLI) " +
            f.sql + " ORDER BY A.CONTRATO, A.DTLAN";
    }
    // Both queries start with one month placeholder (REENVIO or the month of DTLAN), so the month
    // is bound once after the branch.
    p = {mes_};
    p.insert(p.end(), f.params.begin(), f.params.end());
    if (!consulta("TermosAditivosContrato", q, p)) return false;
    plat::ClientDataSet& r = dm_.QrGeral;
    const int total = r.recordCount();
    const bool xml = TGeracaoMensal::USA_CARREGA_XML;
    for (r.first(); !r.eof(); r.next()) {
        const std::string contrato = campo("CONTRATO");
        auto* a = novo<TXMLTermosAditivosContrato_t>("TermosAditivosContrato");
        aditivo(a, "ERRO:CADASTRO DE CONTRATOS - COD:" + contrato, "CONTRATO", [&] {
            const std::string contratoXml = campo("CONTRATO_XML");
            a->Get_NumeroContrato()->Set_Numero(
                xml && !plat::apara(contratoXml).empty() ? contratoXml : plat::apara(campo("NUMEROCONTRATO")));
            a->Get_NumeroContrato()->Set_Ano(campo("ANOCONTRATO"));
        });
        g_.Progresso(total, r.recNo());
    }
    return fechaTipo(outros, [&](const LinhaConjunto& l) {
        ESCREVE_ADITIVO_CONTRATO(novo<TXMLTermosAditivosContrato_t>("TermosAditivosContrato"), l);
    });
}

}  // namespace

bool TGeracaoMensal::cadastros(const std::string& reenvio) {
    try {
        // The writer lives only for this call, so its unit, contract and statement caches start
        // empty on every run.
        Escritor e(*this, dm_, prompts(), *progresso_);
        const bool gravado = e.executa(reenvio);
        // QrGeral is closed on success too, since the last kind's fimDoTipo may not be reached
        // when a cancel returns early.
        dm_.QrGeral.close();
        return gravado;
    } catch (const plat::SilentAbort&) {
        // Aborts and program termination pass through untouched and leave the log row as it was.
        throw;
    } catch (const plat::ProgramTerminated&) {
        throw;
    } catch (const ValorNaoNumerico& e) {
        dm_.QrGeral.close();
        ESTADO_LINHA(i, ESTADO_DADOS_INCORRETOS);
        Memo1.Add(e.what());
        return false;
    } catch (const std::exception& e) {
        // Any other error, including a failed save after its message, closes the query and is
        // reported through falhaPasso.
        dm_.QrGeral.close();
        falhaPasso(TEXTO_DO_ERRO(e));
        return false;
    }
}
