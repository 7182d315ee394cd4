/*
 * Builds the demo installation: the folders, the exercise's database with a year's journal for
 * three entities and the budget, bank and supplier tables that match it, the chart-of-accounts
 * database and the two INI files. It then hands over to the XML, entities and re-send writers.
 * Gerador::executa runs the steps in a fixed order. cadastros fills in-memory registers that later
 * structures point into. criaBaseEntidade writes the journal through a Diario, which keeps each
 * entity's running balance per account, and the closings read those balances. Every random value
 * comes from one Sorteio seeded with the options' seed, so adding or moving a draw changes
 * everything drawn after it.
 */
#include "tools/demo/gerador.h"

#include "tools/demo/arquivos_xml.h"
#include "tools/demo/conciliacao.h"
#include "tools/demo/contas_correntes.h"
#include "tools/demo/contas_correntes_6.h"
#include "tools/demo/contas_correntes_2.h"
#include "tools/demo/contas_correntes_5.h"
#include "tools/demo/fechamento_contas_correntes.h"
#include "tools/demo/entidades.h"
#include "tools/demo/mensal.h"
#include "tools/demo/cadastros.h"
#include "tools/demo/planejamento.h"
#include "tools/demo/reenvio.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "app/configuracao.h"
#include "platform/database.h"
#include "platform/win1252.h"
#include "tools/demo/plano.h"
#include "tools/demo/sorteio.h"

namespace fs = std::filesystem;
using plat::Date;
using plat::Money;
using plat::Params;
using plat::Value;

namespace demo {

namespace {

// Fills the journal's MES column from the row's month.
std::string doisDigitos(int n) { return zeros(2, n); }

// ---------------------------------------------------------------------------
// Brazilian registration numbers with valid check digits.

std::string cnpj(const std::string& base12) {
    // Appends two check digits to a 12-digit base. Each digit is the weighted sum of the digits so
    // far, weighted by p1 and then by p2, taken modulo 11. A remainder below 2 gives 0 and any
    // other remainder r gives 11 - r. The base must be exactly 12 decimal characters, since
    // nothing else is checked.
    std::string d = base12;
    const int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int s = 0;
    for (int i = 0; i < 12; ++i) s += (d[size_t(i)] - '0') * p1[i];
    int r = s % 11;
    d += char('0' + (r < 2 ? 0 : 11 - r));
    s = 0;
    for (int i = 0; i < 13; ++i) s += (d[size_t(i)] - '0') * p2[i];
    r = s % 11;
    d += char('0' + (r < 2 ? 0 : 11 - r));
    return d;
}

// Appends two check digits to a 9-digit base. Pass n weights digit i by n + 1 - i and keeps (sum ×
// 10) mod 11, with 10 written as 0. For base 000000001 the first sum is 1 × 2 = 2 and 20 mod 11 =
// 9. The second sum is 1 × 3 + 9 × 2 = 21 and 210 mod 11 = 1, giving 00000000191.
std::string cpf(const std::string& base9) {
    std::string d = base9;
    for (int n = 9; n <= 10; ++n) {
        int s = 0;
        for (int i = 0; i < n; ++i) s += (d[size_t(i)] - '0') * (n + 1 - i);
        int r = (s * 10) % 11;
        d += char('0' + (r == 10 ? 0 : r));
    }
    return d;
}

// Expects the 14 digits cnpj returns and lays them out as NN.NNN.NNN/NNNN-NN.
std::string cnpjFormatado(const std::string& d) {
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
}

// ---------------------------------------------------------------------------
// The municipality.

const char* const kMunicipio = "ADAMANTINA";
// Goes into REZERE.INI after the padded municipality name and is passed to the XML writer.
const char* const kSiafi = "6101";  // item 0 of the settings window's list

// empresa is both the journal's UG and the EMPRESA of the other tables, so it must stay below 4
// for the Diario's balance table. A null geraRezere is written as NULL. cnpj starts empty and is
// filled from cnpjBase in cadastros.
struct Entidade {
    int empresa;
    std::string nome;
    int tipo;
    int codrezere;
    const char* geraRezere;
    std::string cnpjBase;
    int pesoLinhas;  // share of the journal, percent
    std::string cnpj;
};

// Source codes copied onto expense lines, revenue lines, bank accounts and the journal's FONGRUPO,
// VINGRUPO and VINCODIGO. bancoDe matches a bank to a source by vingrupo alone.
struct Fonte {
    std::string fongrupo, vingrupo, vincodigo;
};

struct Orgao {
    std::string poder, orgao, nome;
    int codrezere;
};

struct Unidade {
    int empresa;
    std::string poder, orgao, unidade, nome;
    int codrezere;
    // Concatenates the three codes, e.g. "02" + "04" + "01" gives "020401".
    std::string codlo() const { return poder + orgao + unidade; }
};

struct Categoria {
    // Must keep the d.d.dd.dd layout, because gravaTabelas cuts category, group, modality and
    // element at fixed positions. folha marks the payroll categories, whose payments withhold 11%
    // and 5% and whose commitments get TPEM "ES".
    std::string catec;  // "3.3.90.39"
    std::string nome;
    std::vector<std::string> vpd;  // accounts debited at liquidation
    std::string passivo;           // liability credited at liquidation
    int64_t minimo, maximo;        // cents
    bool folha;
};

struct Acao {
    std::string poder, orgao, unidade, funcao, subfuncao, programa, projativ, nome, programaNome;
    Fonte fonte;
    std::vector<std::string> categorias;
};

// One expense line per action and category, numbered from 1 in creation order; gravaTabelas relies
// on that order when it reads fichas_[ficha - 1]. empenhado and suplementos add up while the
// journal is written and decide dotacao afterwards.
struct Ficha {
    int ficha;
    int empresa;
    const Unidade* un;
    const Acao* acao;
    const Categoria* cat;
    Fonte fonte;
    int64_t empenhado = 0, suplementos = 0, dotacao = 0;
};

// peso is the line's weight in the draw among the same entity's revenue lines. minimo and maximo
// bound the amount of one collection, in cents.
struct Receita {
    int empresa;
    std::string codre, nome, vpa;
    Fonte fonte;
    int64_t minimo, maximo;
    int peso;
};

struct FichaReceita {
    int ficha;
    const Receita* def;
    // arrecadado adds up the collections; previsto is derived from it in orcamento.
    int64_t arrecadado = 0, previsto = 0;
};

struct ContaBanco {
    std::string conta;
    int empresa;
    std::string nome, balco, banco, agencia, dvagencia, contaXml, dvConta;
    Fonte fonte;
    // Set by abertura and written to DESCON as the opening balance.
    int64_t saldoInicial = 0;
};

struct Fornecedor {
    int codif;
    // tipo "1" is a company with a CNPJ and "2" a person with a CPF; doc holds digits only.
    std::string nome, tipo, doc, ender, numero, bairro, cep;
};

// kGeral and kRpps share FONGRUPO "01" and differ only in VINGRUPO, which is what bancoDe
// compares.
const Fonte kGeral{"01", "110", "000"};
const Fonte kFundeb{"02", "220", "000"};
const Fonte kSaude{"05", "310", "000"};
const Fonte kRpps{"01", "802", "000"};

// Amounts are in cents. Liquidation debits one account drawn from vpd.
std::vector<Categoria> categorias() {
    return {
        {"3.1.90.11", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL", {"311110100", "311110400"}, "211110100",
         500000, 8000000, true},
        {"3.1.90.13", "OBRIGAÇÕES PATRONAIS", {"311210200", "311210300"}, "211410200", 100000, 1500000, false},
        {"3.1.91.13", "OBRIGAÇÕES PATRONAIS - INTRA OFSS", {"311210100"}, "211410100", 100000, 2000000, false},
        {"3.3.90.30", "MATERIAL DE CONSUMO", {"331110100", "331110200", "331110300", "331110400"}, "213110100", 5000,
         800000, false},
        {"3.3.90.36", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA", {"332210100", "332210200"}, "213110100", 10000,
         500000, false},
        {"3.3.90.39", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA",
         {"332310100", "332310200", "332310300", "332310400", "332310500", "332310600"}, "213110100", 20000, 4000000,
         false},
        {"4.4.90.51", "OBRAS E INSTALAÇÕES", {"123210600"}, "213110100", 500000, 15000000, false},
        {"4.4.90.52", "EQUIPAMENTOS E MATERIAL PERMANENTE", {"123110100", "123110200", "123110300", "123110500"},
         "213110100", 50000, 3000000, false},
        {"3.1.90.01", "APOSENTADORIAS DO RPPS", {"321110100"}, "211110100", 200000, 4000000, true},
        {"3.1.90.03", "PENSÕES DO RPPS", {"322110100"}, "211110100", 100000, 2000000, true},
    };
}

// ---------------------------------------------------------------------------
// Rows of the journal, with the running balance of every account.

struct Det {
    // Every pointer may be null and a pkemp of 0 means none. Diario::linha fills the detail
    // columns from whichever are set and writes NULL in the rest. The pointers refer into the
    // generator's vectors.
    const Ficha* ficha = nullptr;
    const FichaReceita* rec = nullptr;
    const ContaBanco* banco = nullptr;
    const Fornecedor* forn = nullptr;
    const Fonte* fonte = nullptr;
    int pkemp = 0;
};

// EVENTO holds the event's code as the event tables number it: 1.x opening
// balances, 2.x budget opening, 4.x the year's routine, 5.x entries
// independent of execution, 9.x closings. The final closing never carries
// "4.0.0.2", which marks a closing made with outdated event tables.
struct Evento {
    // ug is the entity and ie the value of the IE column. sequencia and grupo are explained at
    // Diario::evento.
    int ug;
    Date data;
    int ie;
    std::string evento;
    int sequencia;
    std::string discri;
    int grupo = 0;
};

// Writes journal rows through one prepared insert in the caller's transaction. For every entity
// and posting account it keeps the running debit-minus-credit balance, which the closings read
// back through saldo. The chart is held by pointer, so the vector passed in must outlive the
// Diario and stay unchanged.
class Diario {
public:
    Diario(plat::Database& db, plat::Transaction& tx, const std::vector<Conta>& plano) : tx_(tx) {
        // If an account code appears twice, the later position wins.
        for (size_t i = 0; i < plano.size(); ++i) indice_[plano[i].balco] = int(i);
        contas_ = &plano;
        // One block of balances per UG from 0 to 3; the entities use 1 to 3, and a UG of 4 or more
        // would index past the table.
        saldos_.assign(4 * plano.size(), 0);
        ins_ = db.prepare(
            "INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, EVENTO, GRUPO, SEQUENCIA, DISCRI, MES, "
            "CDPODER, CDORGAO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, FONGRUPO, VINGRUPO, "
            "VINCODIGO, CODRE, PKEMP, CODIF, FORN_TIPO, FORN_IDENT, CONTA, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, "
            "DVCONTA_XML) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    }

    Evento evento(int ug, Date data, int ie, std::string codigo, std::string discri) {
        // SEQUENCIA comes from one counter shared by all entities, starting at 1. grupo starts at
        // 0 and is raised by par, or by the caller, before each group of rows.
        return Evento{ug, data, ie, std::move(codigo), ++sequencia_, std::move(discri)};
    }

    // One debit row and one credit row of the same amount.
    void par(Evento& ev, const std::string& deb, const std::string& cre, int64_t valor, const Det& dDeb = {},
             const Det& dCre = {}) {
        // A zero or negative amount writes nothing and leaves grupo alone. The closings rely on
        // this to skip balances that have nothing to carry.
        if (valor <= 0) return;
        ++ev.grupo;
        linha(ev, deb, valor, 0, dDeb);
        linha(ev, cre, 0, valor, dCre);
    }

    void linha(const Evento& ev, const std::string& balco, int64_t debito, int64_t credito, const Det& d = {}) {
        auto it = indice_.find(balco);
        // Any account that is missing from the chart or not of type 'A' throws before the balance
        // or the table is touched.
        if (it == indice_.end() || (*contas_)[size_t(it->second)].tipo != 'A')
            throw std::logic_error("posting on an account that is not a posting account: " + balco);
        // Balance at UG × chart size + account position, e.g. UG 2 with 500 accounts and position
        // 7 reads slot 1007.
        saldos_[size_t(ev.ug) * contas_->size() + size_t(it->second)] += debito - credito;

        // The values must follow the insert's 33 columns in order.
        Params p;
        p.reserve(33);
        p.emplace_back(ev.ug);
        p.emplace_back(balco);
        p.emplace_back(ev.data);
        p.emplace_back(ev.ie);
        p.emplace_back(centavos(debito));
        p.emplace_back(centavos(credito));
        p.emplace_back(ev.evento);
        p.emplace_back(ev.grupo);
        p.emplace_back(ev.sequencia);
        p.emplace_back(ev.discri);
        // Taken from the row's date, so closing rows of 31 December get "12".
        p.emplace_back(doisDigitos(ev.data.month));
        const Fonte* fonte = d.fonte;
        if (d.ficha) {
            const Unidade& u = *d.ficha->un;
            const Acao& a = *d.ficha->acao;
            p.emplace_back(u.poder);
            p.emplace_back(u.orgao);
            p.emplace_back(u.codlo());
            p.emplace_back(a.funcao);
            p.emplace_back(a.subfuncao);
            p.emplace_back(a.programa);
            p.emplace_back(a.projativ);
            p.emplace_back(d.ficha->cat->catec + ".00");
            if (!fonte) fonte = &d.ficha->fonte;
        } else {
            // Eight NULLs for CDPODER through CDCATEC.
            for (int i = 0; i < 8; ++i) p.emplace_back(nullptr);
        }
        // An explicit d.fonte wins, then the expense line's source, then the revenue line's, then
        // the bank account's.
        if (d.rec && !fonte) fonte = &d.rec->def->fonte;
        if (d.banco && !fonte) fonte = &d.banco->fonte;
        if (fonte) {
            p.emplace_back(fonte->fongrupo);
            p.emplace_back(fonte->vingrupo);
            p.emplace_back(fonte->vincodigo);
        } else {
            for (int i = 0; i < 3; ++i) p.emplace_back(nullptr);
        }
        p.emplace_back(d.rec ? Value(d.rec->def->codre) : Value());
        p.emplace_back(d.pkemp ? Value(d.pkemp) : Value());
        if (d.forn) {
            p.emplace_back(d.forn->codif);
            p.emplace_back(d.forn->tipo);
            p.emplace_back(d.forn->doc);
        } else {
            for (int i = 0; i < 3; ++i) p.emplace_back(nullptr);
        }
        if (d.banco) {
            p.emplace_back(d.banco->conta);
            p.emplace_back(d.banco->banco);
            p.emplace_back(d.banco->agencia);
            p.emplace_back(d.banco->dvagencia);
            p.emplace_back(d.banco->contaXml);
            p.emplace_back(d.banco->dvConta);
        } else {
            for (int i = 0; i < 6; ++i) p.emplace_back(nullptr);
        }
        ins_.execute(p, &tx_);
        ++linhas_;
        ++porIe_[ev.ie];
        // Closing rows (IE 32 to 34) are left out of ordinarias_, the count that movimento's
        // target is measured against.
        if (ev.ie < 32) ++ordinarias_;
    }

    int64_t saldo(int ug, const std::string& balco) const {
        auto it = indice_.find(balco);
        // An account missing from the chart reads as 0 instead of throwing.
        return it == indice_.end() ? 0 : saldos_[size_t(ug) * contas_->size() + size_t(it->second)];
    }
    const std::vector<Conta>& contas() const { return *contas_; }
    int64_t linhas() const { return linhas_; }
    int64_t ordinarias() const { return ordinarias_; }
    const std::map<int, int64_t>& porIe() const { return porIe_; }

private:
    plat::Transaction& tx_;
    plat::Statement ins_;
    const std::vector<Conta>* contas_ = nullptr;
    std::unordered_map<std::string, int> indice_;
    std::vector<int64_t> saldos_;  // [ug][account]
    int sequencia_ = 0;
    int64_t linhas_ = 0, ordinarias_ = 0;
    std::map<int, int64_t> porIe_;
};

// A prepared insert bound to the load transaction.
class Insersor {
public:
    // Keeps the transaction by pointer next to the statement it prepared. It is called like a
    // function, often as a temporary that writes a single row.
    Insersor(plat::Database& db, plat::Transaction& tx, const std::string& sql) : tx_(&tx), st_(db.prepare(sql)) {}
    void operator()(const Params& p) { st_.execute(p, tx_); }

private:
    plat::Transaction* tx_;
    plat::Statement st_;
};

// An empty string is stored as NULL; used for ESPECIFIC and the chart's N1 to N7 levels.
Value opt(const std::string& s) { return s.empty() ? Value() : Value(s); }

// ---------------------------------------------------------------------------
// INI files of the Windows family: Windows-1252 text with CR LF line ends.

void escreveIni(const fs::path& arquivo, const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>& secoes) {
    // A blank line separates the sections. Each key is written as key=value. The whole text is
    // converted from UTF-8 at the end, so accented literals come out as single Windows-1252 bytes.
    std::string texto;
    for (size_t i = 0; i < secoes.size(); ++i) {
        if (i) texto += "\r\n";
        texto += "[" + secoes[i].first + "]\r\n";
        for (const auto& [chave, valor] : secoes[i].second) texto += chave + "=" + valor + "\r\n";
    }
    // Binary mode keeps the CR LF pairs exactly as built.
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + arquivo.string());
    out << plat::win1252::fromUtf8(texto);
    // The second check catches a failed write after a successful open.
    if (!out) throw std::runtime_error("cannot write " + arquivo.string());
}

std::string comBarra(const fs::path& p) {
    std::string s = p.string();
    // INI folder values end with a slash; an empty path becomes "/".
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// ---------------------------------------------------------------------------

class Gerador {
public:
    // The options and the log are kept by reference and must outlive the generator.
    Gerador(const Opcoes& o, std::ostream& log) : op_(o), log_(log), rng_(o.semente) {}
    Resumo executa();

private:
    void preparaPastas();
    void cadastros();
    void criaBaseEntidade();
    void criaBasePcasp();
    void escreveConfiguracao();

    // Journal.
    void abertura(Diario& d);
    void movimento(Diario& d);
    void orcamento(Diario& d);
    void encerramento(Diario& d);
    void receita(Diario& d, int empresa, Date data);
    void despesa(Diario& d, int empresa, Date data);
    void suplementacao(Diario& d, int empresa, Date data);
    void mensais(Diario& d);
    const ContaBanco& bancoDe(int empresa, const Fonte& f) const;
    // An index past the end gives the last working day, so a date 15 working days after late
    // December lands on the year's last working day.
    Date diaUtil(size_t indice) const { return dias_[std::min(indice, dias_.size() - 1)]; }
    size_t indiceDia(Date data) const;

    void gravaTabelas(plat::Database& db, plat::Transaction& tx);
    void confere(plat::Database& db);

    const Opcoes& op_;
    std::ostream& log_;
    Sorteio rng_;
    // Filled step by step and returned by executa.
    Resumo r_;

    // Filled once by cadastros. Ficha, FichaReceita, Det and Diario keep raw pointers into these
    // vectors, so none of them may grow or be reassigned afterwards.
    std::vector<Entidade> entidades_;
    std::vector<Orgao> orgaos_;
    std::vector<Unidade> unidades_;
    std::vector<Categoria> categorias_;
    std::vector<Acao> acoes_;
    std::vector<Ficha> fichas_;
    std::vector<Receita> receitas_;
    std::vector<FichaReceita> fichasReceita_;
    std::vector<ContaBanco> bancos_;
    std::vector<Fornecedor> fornecedores_;
    std::vector<Conta> plano_;
    std::vector<Date> dias_;  // working days of the exercise
    // The issue account's rows come on top of the journal's size, so that a
    // seed makes the same events whatever the commitment posts.
    int64_t linhasEmissao_ = 0;

    // Rows of the budget modules made while the journal is written.
    struct Empenho {
        int pkemp, nempg, ficha, codif;
        Date data;
        int64_t valor, pago;
        Date dtpag;
        std::string historico;
    };
    // One entry per commitment, in creation order. despesa pushes exactly one entry on each of its
    // paths, so pkemp equals position + 1.
    std::vector<Empenho> empenhos_;
    struct Arrecadacao {
        int ficha;
        Date data;
        int64_t valor;
    };
    std::vector<Arrecadacao> arrecadacoes_;
    struct Alteracao {
        int nlanc, ficha;
        std::string decreto;
        Date data;
        int64_t valor;
    };
    std::vector<Alteracao> alteracoes_;
    // Commitment numbers restart at 1 for each entity and are shown as "number/year".
    std::map<int, int> nempg_;  // next commitment number per entity
};

// Picks the entity's account whose chart code starts with "1111", except the application account
// 111115001. It prefers the first one with the same VINGRUPO and otherwise takes the first
// candidate. It throws if the entity has none. Examples: the institute with kRpps gets account
// "20" (111110301), since "21" is under 1141; the prefecture with kSaude gets "3".
const ContaBanco& Gerador::bancoDe(int empresa, const Fonte& f) const {
    const ContaBanco* primeiro = nullptr;
    for (const ContaBanco& b : bancos_) {
        if (b.empresa != empresa || b.balco.compare(0, 4, "1111") != 0 || b.balco == "111115001") continue;
        if (!primeiro) primeiro = &b;
        if (b.fonte.vingrupo == f.vingrupo) return b;
    }
    if (!primeiro) throw std::logic_error("entity without a bank account");
    return *primeiro;
}

size_t Gerador::indiceDia(Date data) const {
    // Position of the first working day on or after the date; a date after the last working day
    // gives dias_.size(), which diaUtil clamps.
    auto it = std::lower_bound(dias_.begin(), dias_.end(), data);
    return size_t(it - dias_.begin());
}

void Gerador::preparaPastas() {
    r_.raiz = fs::absolute(op_.dir).lexically_normal();
    // A root given with a trailing separator has an empty file name; its parent is the same folder
    // without the separator.
    if (!r_.raiz.has_filename()) r_.raiz = r_.raiz.parent_path();
    std::string ano = std::to_string(op_.ano);
    fs::path dados = r_.raiz / "ZORV_8" / "DADOS";
    r_.base = dados / ("ARQ" + ano) / ("ZORV" + ano + ".FDB");
    r_.basePcasp = r_.raiz / "ZORV_8" / "TABDEF" / "TCE_PCASP.FDB";
    r_.zorvIni = r_.raiz / "ZORV.INI";
    r_.rezereIni = r_.raiz / "REZERE.INI";
    r_.pastaXml = r_.raiz / "XML" / ano;
    r_.coletor = r_.raiz / "Rezere" / "Coletor";

    // The program finds the TABDEF folder by cutting the data path after the
    // first "ZORV_8"; another one earlier in the path would send it elsewhere.
    std::string raizMaiuscula = r_.raiz.string();
    // Only ASCII letters are raised, which is enough for the "ZORV_8" test.
    for (char& c : raizMaiuscula)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (raizMaiuscula.find("ZORV_8") != std::string::npos)
        throw std::runtime_error("the demo folder's path must not contain \"ZORV_8\": " + r_.raiz.string());

    fs::create_directories(r_.base.parent_path());
    fs::create_directories(r_.basePcasp.parent_path());
    fs::create_directories(r_.pastaXml);
    // Old databases are deleted so that Database::create starts from nothing;
    // std::filesystem::remove does not fail when the file is missing.
    for (const fs::path& f : {r_.base, r_.basePcasp}) fs::remove(f);
}

void Gerador::cadastros() {
    const std::string mun = kMunicipio;
    // Order matters: empresa 1 to 3 matches the position, despesa takes fornecedores_[empresa - 1]
    // as each entity's payroll creditor, and index 2 must be the institute.
    entidades_ = {
        {1, "PREFEITURA MUNICIPAL DE " + mun, 1, 45101, nullptr, "461234560001", 75, ""},
        {2, "CÂMARA MUNICIPAL DE " + mun, 2, 45102, "S", "461234570001", 8, ""},
        {3, "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES MUNICIPAIS DE " + mun, 3, 45103, "N", "461234580001", 17, ""},
    };
    for (Entidade& e : entidades_) e.cnpj = cnpjFormatado(cnpj(e.cnpjBase));

    orgaos_ = {
        {"01", "01", "CÂMARA MUNICIPAL", 1},
        {"02", "01", "GABINETE DO PREFEITO", 2},
        {"02", "02", "SECRETARIA MUNICIPAL DE ADMINISTRAÇÃO", 3},
        {"02", "03", "SECRETARIA MUNICIPAL DE FINANÇAS", 4},
        {"02", "04", "SECRETARIA MUNICIPAL DE EDUCAÇÃO", 5},
        {"02", "05", "SECRETARIA MUNICIPAL DE SAÚDE", 6},
        {"02", "06", "SECRETARIA MUNICIPAL DE OBRAS E SERVIÇOS URBANOS", 7},
        {"02", "07", "SECRETARIA MUNICIPAL DE ASSISTÊNCIA SOCIAL", 8},
        {"02", "10", "INSTITUTO DE PREVIDÊNCIA", 9},
    };
    struct U {
        int empresa;
        const char *poder, *orgao, *unidade, *nome;
    };
    const U us[] = {
        {2, "01", "01", "01", "SECRETARIA DA CÂMARA"},
        {1, "02", "01", "01", "GABINETE DO PREFEITO"},
        {1, "02", "02", "01", "DEPARTAMENTO DE ADMINISTRAÇÃO GERAL"},
        {1, "02", "02", "02", "DEPARTAMENTO DE RECURSOS HUMANOS"},
        {1, "02", "03", "01", "DEPARTAMENTO DE CONTABILIDADE E TESOURARIA"},
        {1, "02", "04", "01", "ENSINO FUNDAMENTAL"},
        {1, "02", "04", "02", "EDUCAÇÃO INFANTIL"},
        {1, "02", "05", "01", "FUNDO MUNICIPAL DE SAÚDE"},
        {1, "02", "06", "01", "DEPARTAMENTO DE OBRAS"},
        {1, "02", "06", "02", "DEPARTAMENTO DE SERVIÇOS URBANOS"},
        {1, "02", "07", "01", "FUNDO MUNICIPAL DE ASSISTÊNCIA SOCIAL"},
        {3, "02", "10", "01", "UNIDADE GESTORA DO RPPS"},
    };
    // Each órgão also gets a unit "00" with the órgão's name and CODREZERE 0. Its entity follows
    // from the codes: poder "01" is the chamber (2), órgão "10" the institute (3), and the rest
    // the prefecture (1).
    for (const Orgao& o : orgaos_) {
        int empresa = o.poder == "01" ? 2 : (o.orgao == "10" ? 3 : 1);
        unidades_.push_back({empresa, o.poder, o.orgao, "00", o.nome, 0});
    }
    for (const U& u : us) {
        int codOrgao = 0;
        for (const Orgao& o : orgaos_)
            if (o.poder == u.poder && o.orgao == u.orgao) codOrgao = o.codrezere;
        // CODREZERE is the órgão's code × 100 + the unit number, e.g. education (5) unit "02"
        // gives 502.
        unidades_.push_back({u.empresa, u.poder, u.orgao, u.unidade, u.nome, codOrgao * 100 + std::stoi(u.unidade)});
    }

    categorias_ = categorias();
    const std::vector<std::string> pessoal = {"3.1.90.11", "3.1.90.13", "3.1.91.13"};
    // Takes a copy of the personnel categories and appends the extra ones, so pessoal itself is
    // never changed.
    auto mais = [&](std::vector<std::string> a, std::initializer_list<const char*> b) {
        for (const char* c : b) a.push_back(c);
        return a;
    };
    acoes_ = {
        {"01", "01", "01", "01", "031", "0001", "2001", "MANUTENÇÃO DAS ATIVIDADES LEGISLATIVAS", "PROCESSO LEGISLATIVO",
         kGeral, mais(pessoal, {"3.3.90.30", "3.3.90.36", "3.3.90.39", "4.4.90.52"})},
        {"02", "01", "01", "04", "122", "0002", "2002", "MANUTENÇÃO DO GABINETE DO PREFEITO", "GESTÃO ADMINISTRATIVA",
         kGeral, mais(pessoal, {"3.3.90.30", "3.3.90.39"})},
        {"02", "02", "01", "04", "122", "0002", "2003", "MANUTENÇÃO DOS SERVIÇOS ADMINISTRATIVOS",
         "GESTÃO ADMINISTRATIVA", kGeral, mais(pessoal, {"3.3.90.30", "3.3.90.36", "3.3.90.39", "4.4.90.52"})},
        {"02", "02", "02", "04", "128", "0003", "2004", "CAPACITAÇÃO DE SERVIDORES", "VALORIZAÇÃO DO SERVIDOR", kGeral,
         {"3.3.90.36", "3.3.90.39"}},
        {"02", "03", "01", "04", "123", "0004", "2005", "ADMINISTRAÇÃO FINANCEIRA E TRIBUTÁRIA",
         "GESTÃO FINANCEIRA", kGeral, mais(pessoal, {"3.3.90.30", "3.3.90.39"})},
        {"02", "04", "01", "12", "361", "0010", "2010", "MANUTENÇÃO DO ENSINO FUNDAMENTAL - FUNDEB",
         "EDUCAÇÃO DE QUALIDADE", kFundeb, mais(pessoal, {"3.3.90.30", "3.3.90.39"})},
        {"02", "04", "01", "12", "361", "0010", "2012", "TRANSPORTE ESCOLAR", "EDUCAÇÃO DE QUALIDADE", kGeral,
         {"3.3.90.30", "3.3.90.39", "4.4.90.52"}},
        {"02", "04", "02", "12", "365", "0011", "2011", "MANUTENÇÃO DA EDUCAÇÃO INFANTIL", "INFÂNCIA FELIZ", kGeral,
         mais(pessoal, {"3.3.90.30", "3.3.90.39"})},
        {"02", "04", "02", "12", "365", "0011", "1011", "CONSTRUÇÃO DE CRECHE", "INFÂNCIA FELIZ", kGeral,
         {"4.4.90.51", "4.4.90.52"}},
        {"02", "05", "01", "10", "301", "0020", "2020", "ATENÇÃO BÁSICA EM SAÚDE", "SAÚDE PARA TODOS", kSaude,
         mais(pessoal, {"3.3.90.30", "3.3.90.36", "3.3.90.39", "4.4.90.52"})},
        {"02", "06", "01", "15", "451", "0030", "1030", "PAVIMENTAÇÃO DE VIAS PÚBLICAS", "CIDADE MELHOR", kGeral,
         {"4.4.90.51", "3.3.90.30"}},
        {"02", "06", "02", "15", "452", "0031", "2031", "LIMPEZA PÚBLICA E COLETA DE LIXO", "CIDADE MELHOR", kGeral,
         mais(pessoal, {"3.3.90.30", "3.3.90.39"})},
        {"02", "07", "01", "08", "244", "0040", "2040", "PROTEÇÃO SOCIAL BÁSICA", "ASSISTÊNCIA A QUEM PRECISA",
         kGeral, {"3.1.90.11", "3.3.90.30", "3.3.90.36", "3.3.90.39"}},
        {"02", "10", "01", "09", "272", "0050", "2050", "PAGAMENTO DE BENEFÍCIOS PREVIDENCIÁRIOS",
         "PREVIDÊNCIA SOCIAL", kRpps, {"3.1.90.01", "3.1.90.03"}},
        {"02", "10", "01", "09", "122", "0051", "2051", "ADMINISTRAÇÃO DO RPPS", "PREVIDÊNCIA SOCIAL", kRpps,
         {"3.1.90.11", "3.1.90.13", "3.3.90.30", "3.3.90.39"}},
    };
    // Expense lines get numbers 1, 2, … in action order and then in the action's category order.
    // The 15 actions give 65 lines.
    int ficha = 1;
    for (const Acao& a : acoes_) {
        const Unidade* un = nullptr;
        for (const Unidade& u : unidades_)
            if (u.poder == a.poder && u.orgao == a.orgao && u.unidade == a.unidade) un = &u;
        for (const std::string& c : a.categorias) {
            const Categoria* cat = nullptr;
            for (const Categoria& k : categorias_)
                if (k.catec == c) cat = &k;
            // A misspelt unit or category code stops the generation here.
            if (!un || !cat) throw std::logic_error("demo budget refers to an unknown unit or category");
            // Personnel of education and health may be paid from the general
            // resources too: half of those lines are of the general source.
            fichas_.push_back({ficha++, un->empresa, un, &a, cat, a.fonte});
        }
    }

    receitas_ = {
        {1, "1112.02.00", "IMPOSTO PREDIAL E TERRITORIAL URBANO - IPTU", "411210100", kGeral, 5000, 300000, 30},
        {1, "1112.08.00", "IMPOSTO SOBRE TRANSMISSÃO INTER VIVOS - ITBI", "411210300", kGeral, 20000, 2000000, 5},
        {1, "1113.05.00", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA - ISS", "411310100", kGeral, 10000, 1500000,
         25},
        {1, "1121.25.00", "TAXA DE LICENÇA PARA FUNCIONAMENTO", "412110100", kGeral, 3000, 80000, 12},
        {1, "1122.90.00", "TAXA DE COLETA DE LIXO", "412110200", kGeral, 3000, 50000, 8},
        {1, "1721.01.02", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS", "452110100", kGeral, 10000000,
         60000000, 3},
        {1, "1722.01.01", "COTA-PARTE DO ICMS", "452210100", kGeral, 2000000, 30000000, 4},
        {1, "1722.01.02", "COTA-PARTE DO IPVA", "452210200", kGeral, 100000, 5000000, 2},
        {1, "1724.01.00", "TRANSFERÊNCIAS DE RECURSOS DO FUNDEB", "452310100", kFundeb, 5000000, 20000000, 3},
        {1, "1721.33.00", "TRANSFERÊNCIAS DO SUS - ATENÇÃO BÁSICA", "452110300", kSaude, 1000000, 8000000, 2},
        {1, "1325.01.00", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "444110100", kGeral, 1000, 500000, 6},
        {3, "1210.29.07", "CONTRIBUIÇÃO DO SERVIDOR ATIVO CIVIL PARA O RPPS", "421210100", kRpps, 100000, 3000000,
         40},
        {3, "1210.29.09", "CONTRIBUIÇÃO DO SERVIDOR INATIVO PARA O RPPS", "421210200", kRpps, 10000, 300000, 10},
        {3, "7210.29.01", "CONTRIBUIÇÃO PATRONAL DE SERVIDOR ATIVO CIVIL - INTRA OFSS", "421110100", kRpps, 200000,
         4000000, 35},
        {3, "1325.01.00", "REMUNERAÇÃO DOS INVESTIMENTOS DO RPPS", "444110200", kRpps, 10000, 2000000, 15},
    };
    // Revenue lines are numbered from 1 across all entities in table order.
    ficha = 1;
    for (const Receita& rd : receitas_) fichasReceita_.push_back({ficha++, &rd});

    // 111115001 is the prefecture's application account, which bancoDe never picks, and 114110101
    // is the institute's investment account, which abertura funds far more heavily.
    bancos_ = {
        {"1", 1, "BANCO DO BRASIL - MOVIMENTO", "111110201", "001", "0270", "1", "124578", "3", kGeral},
        {"2", 1, "BANCO DO BRASIL - FUNDEB", "111110401", "001", "0270", "1", "130540", "X", kFundeb},
        {"3", 1, "CAIXA ECONÔMICA FEDERAL - FMS", "111110501", "104", "0311", "0", "6000123", "7", kSaude},
        {"4", 1, "BANCO DO BRASIL - APLICAÇÃO", "111115001", "001", "0270", "1", "5124578", "1", kGeral},
        {"5", 1, "CAIXA ECONÔMICA FEDERAL - CONVÊNIOS", "111110301", "104", "0311", "0", "6000456", "2", kGeral},
        {"10", 2, "BANCO DO BRASIL - CÂMARA", "111110201", "001", "0270", "1", "207001", "5", kGeral},
        {"20", 3, "BANCO DO BRASIL - RPPS", "111110301", "001", "0270", "1", "309551", "0", kRpps},
        {"21", 3, "BANCO DO BRASIL - INVESTIMENTOS RPPS", "114110101", "001", "0270", "1", "309552", "9", kRpps},
    };

    // Suppliers: companies and people, plus each entity's own payroll creditor.
    const char* ramo[] = {"COMERCIAL", "DISTRIBUIDORA", "CONSTRUTORA", "PAPELARIA", "AUTO PEÇAS", "INFORMÁTICA",
                          "TRANSPORTES", "ENGENHARIA", "MATERIAIS DE CONSTRUÇÃO", "ALIMENTOS", "FARMÁCIA",
                          "SERVIÇOS GERAIS", "POSTO DE COMBUSTÍVEIS", "LIMPEZA"};
    const char* nomes[] = {"SANTOS", "OLIVEIRA", "PEREIRA", "ALMEIDA", "FERREIRA", "RODRIGUES", "GOMES", "MARTINS",
                           "ARAÚJO", "RIBEIRO", "CARVALHO", "LIMA", "BARBOSA", "ROCHA", "CORRÊA", "TEIXEIRA",
                           "MOREIRA", "CAVALCANTI", "NASCIMENTO", "MENDES"};
    const char* prenomes[] = {"JOSÉ", "MARIA", "ANTÔNIO", "ANA", "JOÃO", "FRANCISCA", "CARLOS", "PAULA",
                              "LUIZ", "JULIANA", "PEDRO", "MARCOS", "LUCIANA", "RAFAEL", "FERNANDA"};
    const char* ruas[] = {"RUA SÃO PAULO", "AVENIDA RIO BRANCO", "RUA DEZ DE NOVEMBRO", "RUA JOAQUIM LUIZ VIANA",
                          "AVENIDA CAPITÃO JOSÉ ANTÔNIO", "RUA DAS PALMEIRAS", "ALAMEDA SANTOS DUMONT"};
    // The first three suppliers, codes 1 to 3, are the entities themselves, with the punctuation
    // stripped from their CNPJ.
    int codif = 1;
    for (const Entidade& e : entidades_) {
        std::string doc;
        for (char c : e.cnpj)
            if (c >= '0' && c <= '9') doc += c;
        fornecedores_.push_back({codif++, e.nome, "1", doc,
                                 "RUA BRASIL", "1000", "CENTRO", "17800000"});
    }
    // Every fourth supplier (i = 3, 7, …) is a person, so the 160 are 40 people and 120 companies.
    // Each one makes a fixed sequence of draws, so changing them shifts every later random value.
    for (int i = 0; i < 160; ++i) {
        Fornecedor f;
        f.codif = codif++;
        f.ender = ruas[rng_.next() % std::size(ruas)];
        f.numero = std::to_string(rng_.entre(10, 2500));
        f.bairro = rng_.chance(50) ? "CENTRO" : "VILA INDUSTRIAL";
        f.cep = "178" + zeros(5, rng_.entre(0, 99999));
        if (i % 4 == 3) {
            f.nome = std::string(prenomes[rng_.next() % std::size(prenomes)]) + " " +
                     nomes[rng_.next() % std::size(nomes)] + " " + nomes[rng_.next() % std::size(nomes)];
            f.tipo = "2";
            f.doc = cpf(zeros(9, rng_.entre(10000000, 999999999)));
        } else {
            const char* sufixo[] = {"LTDA", "ME", "EIRELI", "S/A"};
            f.nome = std::string(ramo[rng_.next() % std::size(ramo)]) + " " + nomes[rng_.next() % std::size(nomes)] +
                     " " + sufixo[rng_.next() % std::size(sufixo)];
            f.tipo = "1";
            // A company's CNPJ is an 8-digit root followed by branch 0001 and the two check
            // digits.
            f.doc = cnpj(zeros(8, rng_.entre(1000000, 99999999)) + "0001");
        }
        fornecedores_.push_back(std::move(f));
    }

    plano_ = montaPlano();

    // The list starts on 2 January, so the opening date of 1 January is never a working day here.
    // Days whose dayOfWeek is 1 or 7 are left out.
    for (Date d{op_.ano, 1, 2}; d.year == op_.ano; d = d.addDays(1)) {
        int dow = d.dayOfWeek();
        if (dow != 1 && dow != 7) dias_.push_back(d);
    }
}

// ---------------------------------------------------------------------------
// The journal.

void Gerador::abertura(Diario& d) {
    // One opening event (IE 1) per entity on 1 January. Every asset is debited and every liability
    // credited in its own group, and the difference is then put on 237120100.
    const Date dia{op_.ano, 1, 1};
    for (const Entidade& e : entidades_) {
        Evento ev =
            d.evento(e.empresa, dia, 1, "1.1.0.1", "SALDO DE ABERTURA DO EXERCÍCIO DE " + std::to_string(op_.ano));
        int64_t ativo = 0, passivo = 0;
        auto debita = [&](const std::string& balco, int64_t v, const Det& det = {}) {
            if (v <= 0) return;
            ++ev.grupo;
            d.linha(ev, balco, v, 0, det);
            ativo += v;
        };
        auto credita = [&](const std::string& balco, int64_t v, const Det& det = {}) {
            if (v <= 0) return;
            ++ev.grupo;
            d.linha(ev, balco, 0, v, det);
            passivo += v;
        };
        std::map<std::string, int64_t> caixaPorVinculo;
        std::map<std::string, const ContaBanco*> bancoPorVinculo;
        for (ContaBanco& b : bancos_) {
            if (b.empresa != e.empresa) continue;
            // Base in cents per entity; the drawn balance falls between a tenth of the base and
            // the base. For the prefecture that is 5,000,000 to 50,000,000.
            int64_t base = e.empresa == 1 ? 50000000 : (e.empresa == 2 ? 2000000 : 20000000);
            if (b.balco == "114110101") base = 1500000000;
            b.saldoInicial = rng_.entre(base / 10, base);
            Det det;
            det.banco = &b;
            debita(b.balco, b.saldoInicial, det);
            caixaPorVinculo[b.fonte.vingrupo] += b.saldoInicial;
            // emplace keeps the first bank account of each VINGRUPO, whose source labels that
            // code's availability below.
            bancoPorVinculo.emplace(b.fonte.vingrupo, &b);
        }
        // Only the prefecture opens with receivables, long-term assets, real estate and a
        // long-term liability.
        if (e.empresa == 1) {
            debita("112110100", rng_.entre(10000000, 80000000));
            debita("121110100", rng_.entre(100000000, 900000000));
            debita("115610100", rng_.entre(1000000, 20000000));
            debita("123210100", rng_.entre(1000000000, 5000000000));
            debita("123210200", rng_.entre(500000000, 2000000000));
            credita("222110100", rng_.entre(100000000, 800000000));
        }
        debita("123110100", rng_.entre(5000000, 200000000));
        debita("123110200", rng_.entre(2000000, 50000000));
        debita("123110300", rng_.entre(1000000, 30000000));
        if (e.empresa != 3) debita("123110500", rng_.entre(10000000, 150000000));
        credita("123810100", rng_.entre(1000000, 20000000));
        credita("213110100", rng_.entre(500000, 10000000));
        if (e.empresa == 3) {
            credita("227210100", rng_.entre(600000000, 1200000000));
            credita("227210200", rng_.entre(200000000, 800000000));
        }
        // Net assets close the opening. Example: assets 1,000 and liabilities 300 credit 700 to
        // 237120100; liabilities above assets debit the difference instead.
        ++ev.grupo;
        if (ativo >= passivo)
            d.linha(ev, "237120100", 0, ativo - passivo);
        else
            d.linha(ev, "237120100", passivo - ativo, 0);

        // The cash of each application code is available for the year.
        Evento ddr = d.evento(e.empresa, dia, 1, "1.1.0.2", "DISPONIBILIDADE POR DESTINAÇÃO DE RECURSOS - ABERTURA");
        // One availability pair per VINGRUPO held by the entity. The prefecture's five accounts
        // give three pairs (110, 220, 310), and the 110 pair adds the balances of accounts 1, 4
        // and 5.
        for (const auto& [vinculo, valor] : caixaPorVinculo) {
            Det det;
            det.fonte = &bancoPorVinculo[vinculo]->fonte;
            d.par(ddr, "721110100", "821110100", valor, det, det);
        }
    }
}

void Gerador::receita(Diario& d, int empresa, Date data) {
    // Weighted draw among the entity's revenue lines. For the institute the weights are 40, 10, 35
    // and 15, total 100. A draw of 45 leaves 5 after the first line and -5 after the second, which
    // is picked. An entity without revenue lines would divide by zero, and movimento never asks
    // for the chamber.
    int total = 0;
    for (const FichaReceita& f : fichasReceita_)
        if (f.def->empresa == empresa) total += f.def->peso;
    int escolha = int(rng_.next() % uint64_t(total));
    FichaReceita* fr = nullptr;
    for (FichaReceita& f : fichasReceita_) {
        if (f.def->empresa != empresa) continue;
        escolha -= f.def->peso;
        if (escolha < 0) {
            fr = &f;
            break;
        }
    }
    int64_t valor = rng_.entre(fr->def->minimo, fr->def->maximo);
    const ContaBanco& banco = bancoDe(empresa, fr->def->fonte);
    Evento ev = d.evento(empresa, data, 4, "4.1.1.1", "ARRECADAÇÃO DE " + fr->def->nome + " - GUIA " +
                                                    std::to_string(rng_.entre(1000, 999999)));
    Det dBanco, dRec;
    dBanco.banco = &banco;
    dRec.rec = fr;
    // Three pairs: cash against the revenue account, realised budget revenue, and cash available
    // for its source.
    d.par(ev, banco.balco, fr->def->vpa, valor, dBanco, dRec);
    d.par(ev, "621100100", "621200100", valor, dRec, dRec);
    d.par(ev, "721110100", "821110100", valor, dRec, dRec);
    fr->arrecadado += valor;
    // Kept for RECEIT, dated with the collection.
    arrecadacoes_.push_back({fr->ficha, data, valor});
}

// One commitment, which may go on to liquidation, payment and the payment of withholdings. Each
// step is a separate event dated on working days after the previous one.
void Gerador::despesa(Diario& d, int empresa, Date data) {
    std::vector<Ficha*> candidatas;
    for (Ficha& f : fichas_)
        if (f.empresa == empresa) candidatas.push_back(&f);
    Ficha& f = *rng_.um(candidatas);
    const Categoria& cat = *f.cat;
    int64_t valor = rng_.entre(cat.minimo, cat.maximo);
    int pkemp = int(empenhos_.size()) + 1;
    int nempg = ++nempg_[empresa];
    // Personnel is owed to the entity's own payroll; the employer's share
    // of social security to the institute; the rest to suppliers.
    const Fornecedor& forn = cat.catec == "3.1.91.13"         ? fornecedores_[2]
                             : cat.catec.compare(0, 3, "3.1") == 0 ? fornecedores_[size_t(empresa - 1)]
                                                                   : fornecedores_[size_t(3 + rng_.next() % (fornecedores_.size() - 3))];
    const std::string& vpd = cat.vpd[rng_.next() % cat.vpd.size()];
    // The paying account follows the expense line's source, e.g. a FUNDEB line pays from account
    // "2".
    const ContaBanco& banco = bancoDe(empresa, f.fonte);
    std::string doc = std::to_string(nempg) + "/" + std::to_string(op_.ano);
    std::string credor = forn.nome.substr(0, 80);

    Det dFicha;
    dFicha.ficha = &f;
    dFicha.pkemp = pkemp;
    Det dForn = dFicha;
    dForn.forn = &forn;
    Det dBanco;
    dBanco.banco = &banco;
    Det dFonte;
    dFonte.fonte = &f.fonte;

    Evento emp = d.evento(empresa, data, 4, "4.2.1.1", "EMPENHO Nº " + doc + " - " + credor);
    d.par(emp, "622110100", "622130100", valor, dFicha, dForn);
    d.par(emp, "821110100", "821120100", valor, dFonte, dFonte);
    // The issue account, whose month the routine check compares with the
    // commitments of the expense module.
    d.par(emp, "522910100", "622910100", valor, dForn, dForn);
    // Category minimums are positive, so the issue pair always writes its two rows.
    linhasEmissao_ += 2;
    f.empenhado += valor;
    // The history text is the commitment's journal text, copied into DESPES.
    Empenho e{pkemp, nempg, f.ficha, forn.codif, data, valor, 0, Date{}, emp.discri};

    // Most commitments are settled within the year; a few stay open.
    size_t i = indiceDia(data);
    if (!rng_.chance(96)) {
        empenhos_.push_back(e);
        return;
    }
    // Liquidation comes 0 to 15 working days after the commitment, clamped to the year's last
    // working day.
    Date dtLiq = diaUtil(i + size_t(rng_.entre(0, 15)));
    Evento liq = d.evento(empresa, dtLiq, 4, "4.2.2.1", "LIQUIDAÇÃO DO EMPENHO Nº " + doc + " - " + credor);
    d.par(liq, vpd, cat.passivo, valor, dFicha, dForn);
    d.par(liq, "622130100", "622130300", valor, dForn, dForn);
    d.par(liq, "821120100", "821130100", valor, dFonte, dFonte);
    // A commitment that fails this draw is liquidated but never paid, and DESPES gets VAPAG 0 and
    // no payment date.
    if (!rng_.chance(97)) {
        empenhos_.push_back(e);
        return;
    }
    Date dtPag = diaUtil(indiceDia(dtLiq) + size_t(rng_.entre(0, 10)));
    Evento pag = d.evento(empresa, dtPag, 4, "4.2.3.1", "PAGAMENTO DO EMPENHO Nº " + doc + " - " + credor);
    int64_t retido = 0, ir = 0;
    // Payroll withholds 11% and 5%. For 1,000,000 the bank pays 840,000, with 110,000 and 50,000
    // going to the two consignment accounts. Integer division drops fractions of a cent.
    if (cat.folha) {
        retido = valor * 11 / 100;
        ir = valor * 5 / 100;
    }
    d.par(pag, cat.passivo, banco.balco, valor - retido - ir, dForn, dBanco);
    d.par(pag, cat.passivo, "218810100", retido, dForn, dForn);
    d.par(pag, cat.passivo, "218810200", ir, dForn, dForn);
    d.par(pag, "622130300", "622130400", valor, dForn, dForn);
    d.par(pag, "821130100", "821140100", valor, dFonte, dFonte);
    e.pago = valor;
    e.dtpag = dtPag;
    empenhos_.push_back(e);
    if (retido + ir > 0) {
        // The withheld amounts leave the bank five working days after the payment, emptying the
        // consignment accounts.
        Date dtRec = diaUtil(indiceDia(dtPag) + 5);
        Evento rec = d.evento(empresa, dtRec, 4, "4.2.3.2", "RECOLHIMENTO DE CONSIGNAÇÕES DO EMPENHO Nº " + doc);
        d.par(rec, "218810100", banco.balco, retido, {}, dBanco);
        d.par(rec, "218810200", banco.balco, ir, {}, dBanco);
    }
}

void Gerador::suplementacao(Diario& d, int empresa, Date data) {
    std::vector<Ficha*> candidatas;
    for (Ficha& f : fichas_)
        if (f.empresa == empresa) candidatas.push_back(&f);
    Ficha& f = *rng_.um(candidatas);
    int64_t valor = rng_.entre(100000, 5000000);
    // Numbered by position from 1; the decree is 1000 + the number, so the first is "1001/year".
    int nlanc = int(alteracoes_.size()) + 1;
    std::string decreto = std::to_string(1000 + nlanc) + "/" + std::to_string(op_.ano);
    Evento ev = d.evento(empresa, data, 4, "4.2.0.1", "CRÉDITO ADICIONAL SUPLEMENTAR - DECRETO Nº " + decreto);
    Det det;
    det.ficha = &f;
    // Raises the line's available credit; orcamento later subtracts the total from the
    // appropriation it needs.
    d.par(ev, "522120100", "622110100", valor, det, det);
    f.suplementos += valor;
    alteracoes_.push_back({nlanc, f.ficha, decreto, data, valor});
}

// Written before movimento, so these rows count toward the journal's target of ordinary rows.
void Gerador::mensais(Diario& d) {
    for (int mes = 1; mes <= 12; ++mes) {
        // The 20th, or the first working day after it.
        Date dia20 = diaUtil(indiceDia(Date{op_.ano, mes, 20}));
        // Monthly transfer of the chamber's budget share.
        const ContaBanco& bPref = bancoDe(1, kGeral);
        const ContaBanco& bCam = bancoDe(2, kGeral);
        const ContaBanco& bRpps = bancoDe(3, kRpps);
        Det dPref, dCam, dRpps;
        dPref.banco = &bPref;
        dCam.banco = &bCam;
        dRpps.banco = &bRpps;
        int64_t duodecimo = 45000000 + rng_.entre(0, 500000);
        std::string mm = doisDigitos(mes) + "/" + std::to_string(op_.ano);
        // A transfer between the entities is recognised independently of the
        // budget's execution (10) and settled through a financial account the
        // same day, so the Balanço Financeiro counts the money that moved as
        // extra-budgetary expense of the grantor and revenue of the receiver.
        auto concede = [&](Evento ev, const std::string& vpd, const ContaBanco& banco, const Det& dBanco,
                           int64_t valor) {
            d.par(ev, vpd, "218920100", valor);
            ev.ie = 4;
            d.par(ev, "218920100", banco.balco, valor, {}, dBanco);
        };
        auto recebe = [&](Evento ev, const std::string& vpa, const ContaBanco& banco, const Det& dBanco,
                          int64_t valor) {
            d.par(ev, "113820100", vpa, valor);
            ev.ie = 4;
            d.par(ev, banco.balco, "113820100", valor, dBanco, {});
        };
        concede(d.evento(1, dia20, 10, "4.3.1.1", "REPASSE DO DUODÉCIMO À CÂMARA MUNICIPAL - " + mm), "351120100",
                bPref, dPref, duodecimo);
        recebe(d.evento(2, dia20, 10, "4.3.1.2", "RECEBIMENTO DO DUODÉCIMO DA PREFEITURA - " + mm), "451120100", bCam,
               dCam, duodecimo);
        // Contribution to cover the social-security deficit.
        int64_t aporte = 20000000 + rng_.entre(0, 2000000);
        concede(d.evento(1, dia20, 10, "4.3.2.1", "APORTE PARA COBERTURA DE DÉFICIT DO RPPS - " + mm), "351120200",
                bPref, dPref, aporte);
        recebe(d.evento(3, dia20, 10, "4.3.2.2", "RECEBIMENTO DE APORTE DA PREFEITURA - " + mm), "451120200", bRpps,
               dRpps, aporte);
        // The institute invests what it does not need this month.
        const ContaBanco* inv = nullptr;
        // Only account "21" uses 114110101, so inv points to it. Half of the month's contribution
        // moves from account "20" into it.
        for (const ContaBanco& b : bancos_)
            if (b.balco == "114110101") inv = &b;
        Det dInv;
        dInv.banco = inv;
        Evento e5 = d.evento(3, dia20, 4, "4.3.3.1", "APLICAÇÃO FINANCEIRA DOS RECURSOS DO RPPS - " + mm);
        d.par(e5, "114110101", bRpps.balco, aporte / 2, dInv, dRpps);
        // Depreciation at the month's end, independent of the budget.
        Date fim = diaUtil(indiceDia(Date{op_.ano, mes, Date::daysInMonth(op_.ano, mes)} .addDays(1)) - 1);
        for (const Entidade& e : entidades_) {
            Evento dep = d.evento(e.empresa, fim, 10, "5.1.0.1", "DEPRECIAÇÃO DE BENS MÓVEIS - " + mm);
            // The depreciation pair has no details and keeps the event's IE 10.
            d.par(dep, "333110100", "123810100", rng_.entre(50000, 2000000));
        }
    }
}

void Gerador::movimento(Diario& d) {
    // The budget opening (two rows per line) and the closings come on top
    // of the ordinary rows; leave room for them.
    int64_t reserva = 2 * int64_t(fichas_.size() + fichasReceita_.size()) + 110;
    int64_t alvo = std::max<int64_t>(0, op_.linhasDiario - reserva);
    int pesoTotal = 0;
    for (const Entidade& e : entidades_) pesoTotal += e.pesoLinhas;
    // Flows start before mid-December so that they settle within the year.
    size_t ultimoInicio = indiceDia(Date{op_.ano, 12, 13});
    int64_t proximoAviso = 200000;
    // Issue-account rows are left out of the count, and the loop stops only after an event ends.
    // The target is therefore reached or passed by up to one event's rows.
    while (d.ordinarias() - linhasEmissao_ < alvo) {
        // Entity weights 75, 8 and 17, total 100.
        int escolha = int(rng_.next() % uint64_t(pesoTotal));
        const Entidade* ent = nullptr;
        for (const Entidade& e : entidades_) {
            escolha -= e.pesoLinhas;
            if (escolha < 0) {
                ent = &e;
                break;
            }
        }
        // Any working day up to the first working day on or after 13 December.
        Date data = diaUtil(size_t(rng_.next() % (ultimoInicio + 1)));
        int tipo = int(rng_.next() % 100);
        // Below 45 is revenue, below 47 a supplementation, and the rest an expense. The chamber
        // has no revenue, so every draw below 47 gives it a supplementation.
        bool temReceita = ent->empresa != 2;
        if (temReceita && tipo < 45)
            receita(d, ent->empresa, data);
        else if (tipo < 47)
            suplementacao(d, ent->empresa, data);
        else
            despesa(d, ent->empresa, data);
        if (d.linhas() >= proximoAviso) {
            // Progress is logged each time the row count passes another 200,000.
            log_ << "  " << d.linhas() << " journal rows...\n" << std::flush;
            proximoAviso += 200000;
        }
    }
}

// Written after the year's movement but dated 1 January with IE 2, because the amounts come from
// what was committed and collected.
void Gerador::orcamento(Diario& d) {
    const Date dia{op_.ano, 1, 1};
    for (Ficha& f : fichas_) {
        // The appropriation covers what was committed, with some slack.
        int64_t necessario = f.empenhado * (105 + int64_t(rng_.next() % 20)) / 100 - f.suplementos;
        // Rounded up to the next whole 100,000 above, with a minimum of 100,000. Example:
        // 1,000,000 committed at 110% less 50,000 of supplements is 1,050,000, which gives
        // 1,100,000; an exact 1,100,000 would give 1,200,000.
        f.dotacao = std::max<int64_t>(100000, (necessario / 100000 + 1) * 100000);
        Evento ev = d.evento(f.empresa, dia, 2, "2.1.0.1", "ABERTURA DO ORÇAMENTO - DOTAÇÃO INICIAL DA FICHA " +
                                                         std::to_string(f.ficha));
        Det det;
        det.ficha = &f;
        d.par(ev, "522110100", "622110100", f.dotacao, det, det);
    }
    for (FichaReceita& fr : fichasReceita_) {
        // 95% to 109% of what was collected, rounded the same way. A line that collected nothing
        // is forecast at 100,000.
        int64_t previsto = fr.arrecadado * (95 + int64_t(rng_.next() % 15)) / 100;
        fr.previsto = std::max<int64_t>(100000, (previsto / 100000 + 1) * 100000);
        Evento ev = d.evento(fr.def->empresa, dia, 2, "2.1.0.2", "ABERTURA DO ORÇAMENTO - PREVISÃO DA RECEITA " +
                                                                fr.def->codre);
        Det det;
        det.rec = &fr;
        d.par(ev, "521110100", "621100100", fr.previsto, det, det);
    }
}

// Runs last, because every amount comes from the Diario's running balances, which each closing row
// changes as it is written.
void Gerador::encerramento(Diario& d) {
    const Date dia{op_.ano, 12, 31};
    for (const Entidade& e : entidades_) {
        // Partial closing (32 and 33): the year-end adjustments that still
        // belong to the exercise's statements (they count in the annual
        // totals); the accounts themselves are closed by the final closing.
        Evento ev32 = d.evento(e.empresa, dia, 32, "9.1.0.1", "DEPRECIAÇÃO COMPLEMENTAR DE ENCERRAMENTO");
        d.par(ev32, "333110100", "123810100", rng_.entre(10000, 200000));
        Evento ev33 = d.evento(e.empresa, dia, 33, "9.1.0.2", "RECLASSIFICAÇÃO DE DISPONIBILIDADES DE ENCERRAMENTO");
        // Only the prefecture has this account. At most 100,000 of a positive balance goes back to
        // the movement account.
        const int64_t aplicado = d.saldo(e.empresa, "111115001");
        if (aplicado > 0) d.par(ev33, "111110201", "111115001", std::min<int64_t>(aplicado, 100000));
        // What was committed and not paid is inscribed as remainders to pay:
        // the budget's expense that the year's cash did not carry.
        Evento rp = d.evento(e.empresa, dia, 33, "9.1.0.3", "INSCRIÇÃO DE RESTOS A PAGAR");
        // Unliquidated and unpaid commitments have credit balances, so the negated balance is the
        // positive amount to inscribe. A debit or zero balance writes nothing.
        d.par(rp, "531710100", "631710100", -d.saldo(e.empresa, "622130100"));
        d.par(rp, "532710100", "632710100", -d.saldo(e.empresa, "622130300"));

        // Final closing (34): the changes in net assets go to the result of
        // the exercise, the budget and control accounts close among
        // themselves, and the result joins the accumulated results.
        Evento ev34 = d.evento(e.empresa, dia, 34, "9.2.0.1", "ENCERRAMENTO DO EXERCÍCIO");
        int64_t resultado = 0;
        for (const Conta& c : d.contas()) {
            // Result accounts (classes 3 and 4): each nonzero balance is reversed in its own
            // group, and their total is the year's result.
            if (c.tipo != 'A' || (c.balco[0] != '3' && c.balco[0] != '4')) continue;
            int64_t s = d.saldo(e.empresa, c.balco);
            if (!s) continue;
            ++ev34.grupo;
            d.linha(ev34, c.balco, s < 0 ? -s : 0, s > 0 ? s : 0);
            resultado += s;
        }
        if (resultado) {
            ++ev34.grupo;
            // A positive result (net debit) is debited to 237110100 so that the closing balances.
            d.linha(ev34, "237110100", resultado > 0 ? resultado : 0, resultado < 0 ? -resultado : 0);
        }
        int64_t soma = 0;
        for (const Conta& c : d.contas()) {
            // Every class from 5 up is closed the same way. Their balances must add to zero, or
            // the journal's budget and control entries were unbalanced.
            if (c.tipo != 'A' || c.balco[0] < '5') continue;
            int64_t s = d.saldo(e.empresa, c.balco);
            if (!s) continue;
            ++ev34.grupo;
            d.linha(ev34, c.balco, s < 0 ? -s : 0, s > 0 ? s : 0);
            soma += s;
        }
        if (soma) throw std::logic_error("control accounts of the demo journal do not balance");
        // Whatever is left on 237110100 is moved to 237120100, leaving only balance-sheet accounts
        // open.
        int64_t r = d.saldo(e.empresa, "237110100");
        if (r > 0)
            d.par(ev34, "237120100", "237110100", r);
        else if (r < 0)
            d.par(ev34, "237110100", "237120100", -r);
    }
}

// ---------------------------------------------------------------------------
// The tables other than the journal.

void Gerador::gravaTabelas(plat::Database& db, plat::Transaction& tx) {
    const std::string ano = std::to_string(op_.ano);
    const Entidade& pref = entidades_[0];

    // CICLO_PPA is 2 up to 2013 and 3 after; TRAVA is the year's last day.
    Insersor(db, tx, "INSERT INTO CADCLI (EMPRESA, MEXER, CLNT1, CGC, ENDERE, CIDADE, EST, CEP, CICLO_PPA, TRAVA, "
                     "TRAVADIARIO, BLOQBANCO, PREF_REZERE, VINC_REZERE, VINC_PREVRECORC_REZERE, VINC_CRODES_REZERE, "
                     "ADP_TIPOBALANC, INDICADOR_REZERE, ANULAREPNUM, CARREGA_XML, CONTATCE, CONSIDERA_ANOANT, "
                     "CONVERSAO_DIARIO, CONVERSAO_DIARIO_CONJUNTO, SEMXML, TRANSP_WEB) "
                     "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")(
        {pref.empresa, ano, pref.nome, pref.cnpj, "PRAÇA ELÍZIO PEREIRA DE CASTRO, 100", kMunicipio, "SP",
         "17800-000", op_.ano <= 2013 ? 2 : 3, Date{op_.ano, 12, 31}, nullptr, "N", 1, "S", "S", "S", "I", "C",
         "N", "N", "S", "N", "N", "N", "N", "N"});

    Insersor insEmp(db, tx, "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODREZERE, GERA_REZERE) "
                            "VALUES (?,?,?,?,?,?)");
    for (const Entidade& e : entidades_)
        insEmp({e.empresa, e.nome, e.cnpj, e.tipo, e.codrezere, e.geraRezere ? Value(e.geraRezere) : Value()});
    Insersor insOrg(db, tx, "INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES (?,?,?,?)");
    for (const Orgao& o : orgaos_) insOrg({o.poder, o.orgao, o.nome, o.codrezere});
    Insersor insUni(db, tx, "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) "
                            "VALUES (?,?,?,?,?,?)");
    for (const Unidade& u : unidades_) insUni({u.poder, u.orgao, u.unidade, u.codlo(), u.nome, u.codrezere});

    Insersor insPlano(db, tx, "INSERT INTO CONPLA_TCE (BALCO, TITCO, D_C, TIPO, GRUPO, ESPECIFIC, FUNCAO, "
                              "IDENTIFICADOR_SUP_FINAN, N1, N2, N3, N4, N5, N6, N7) "
                              "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const Conta& c : plano_) {
        // The insert has 15 placeholders, so c.n must hold exactly seven levels. A blank ISF is
        // stored as NULL.
        Params p{c.balco, c.titco, std::string(1, c.d_c), std::string(1, c.tipo), std::string(1, c.grupo),
                 opt(c.especific), "Registra " + c.titco + " (" + mascarada(c.balco) + ").",
                 c.isf == ' ' ? Value() : Value(std::string(1, c.isf))};
        for (const std::string& n : c.n) p.push_back(opt(n));
        insPlano(p);
    }

    // Classifications.
    Insersor insVg(db, tx, "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES (?,?)");
    Insersor insVc(db, tx, "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES (?,?,?)");
    // One VINCODIGO "000" per group, matching the Fonte constants.
    const std::pair<const char*, const char*> vinculos[] = {{"110", "GERAL"},
                                                            {"220", "ENSINO - FUNDEB"},
                                                            {"310", "SAÚDE"},
                                                            {"802", "REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL"}};
    for (auto [g, n] : vinculos) {
        insVg({g, n});
        insVc({g, "000", n});
    }
    Insersor insFg(db, tx, "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPONOME) VALUES (?,?)");
    insFg({"01", "TESOURO"});
    insFg({"02", "TRANSFERÊNCIAS E CONVÊNIOS ESTADUAIS - VINCULADOS"});
    insFg({"05", "TRANSFERÊNCIAS E CONVÊNIOS FEDERAIS - VINCULADOS"});

    Insersor insCat(db, tx, "INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) "
                            "VALUES (?,?,?,?,?,?)");
    Insersor insEle(db, tx, "INSERT INTO TABELEMENTO (ELEMENTO, NOME) VALUES (?,?)");
    std::map<std::string, std::string> elementos;
    for (const Categoria& c : categorias_) {
        std::string cat = c.catec.substr(0, 1), gr = c.catec.substr(2, 1), mod = c.catec.substr(4, 2),
                    ele = c.catec.substr(7, 2);
        insCat({cat, gr, mod, ele, "00", " " + c.nome});
        elementos.emplace(ele, c.nome);
    }
    for (const auto& [ele, nome] : elementos) insEle({ele, nome});

    Insersor insRt(db, tx, "INSERT INTO RECTAB (CODRE, NOMRE, NIVEL) VALUES (?,?,?)");
    std::map<std::string, std::string> codres;
    // Revenue code 1325.01.00 belongs to both the prefecture and the institute; RECTAB gets one
    // row with the prefecture's name.
    for (const Receita& r : receitas_) codres.emplace(r.codre, r.nome);
    for (const auto& [codre, nome] : codres) insRt({codre, nome, 8});

    // Programs, actions and budget.
    Insersor insProg(db, tx, "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, TIPO) VALUES (?,?,?)");
    Insersor insPa(db, tx, "INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES (?,?)");
    Insersor insAcao(db, tx, "INSERT INTO PPA_ACOES (CODACAO, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
                             "PROJATIV, TIPO_LANC) VALUES (?,?,?,?,?,?,?,?,'NV')");
    std::map<std::string, std::string> programas, projativs;
    int codAcao = 0;
    for (const Acao& a : acoes_) {
        programas.emplace(a.programa, a.programaNome);
        projativs.emplace(a.projativ, a.nome);
        // The action's entity comes from its unit; 0 if no unit matches.
        int empresa = 0;
        for (const Unidade& u : unidades_)
            if (u.poder == a.poder && u.orgao == a.orgao && u.unidade == a.unidade) empresa = u.empresa;
        insAcao({++codAcao, empresa, a.poder, a.orgao, a.unidade, a.funcao, a.subfuncao, a.projativ});
    }
    for (const auto& [p, n] : programas) insProg({p, n, "F"});
    for (const auto& [p, n] : projativs) insPa({p, n});

    Insersor insOrc(db, tx, "INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, "
                            "PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, "
                            "VINGRUPO, VINCODIGO, DOTAC) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    Insersor insDis(db, tx, "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, "
                            "PROGRAMA, PROJATIV, CFPRO, CATEC, DESDOBRO, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, "
                            "DOTAC, CREDITO, EXTRA) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'N')");
    for (const Ficha& f : fichas_) {
        const Unidade& u = *f.un;
        const Acao& a = *f.acao;
        const std::string& c = f.cat->catec;
        // Functional code, e.g. "04.122.0002.2003".
        std::string cfpro = a.funcao + "." + a.subfuncao + "." + a.programa + "." + a.projativ;
        insOrc({f.ficha, f.empresa, u.poder, u.orgao, u.unidade, u.codlo(), a.funcao, a.subfuncao, a.programa,
                a.projativ, c.substr(0, 1), c.substr(2, 1), c.substr(4, 2), c.substr(7, 2), "00", f.fonte.fongrupo,
                f.fonte.vingrupo, f.fonte.vincodigo, centavos(f.dotacao)});
        // Every line points at the initial appropriation account and the CREDITO "OR".
        insDis({f.ficha, f.empresa, u.poder, u.orgao, u.unidade, u.codlo(), a.funcao, a.subfuncao, a.programa,
                a.projativ, cfpro, c, "00", "522110100", f.fonte.fongrupo, f.fonte.vingrupo, f.fonte.vincodigo,
                centavos(f.dotacao), "OR"});
    }
    Insersor insAld(db, tx, "INSERT INTO DESALD (NLANC, FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (?,?,?,?,?,?)");
    // Every alteration is recorded with IE 1.
    for (const Alteracao& a : alteracoes_) insAld({a.nlanc, a.ficha, a.decreto, 1, centavos(a.valor), a.data});

    Insersor insDes(db, tx, "INSERT INTO DESPES (PKEMP, NEMPG, NEMPG_XML, TPEM, EMPRESA, DATAE, FICHA, CODIF, CATEC, "
                            "VINGRUPO, VINCODIGO, VADEM, VAPAG, DTPAG, PRODU, HISTORICO, RESTOS) "
                            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'N')");
    for (const Empenho& e : empenhos_) {
        // Relies on expense lines being numbered in vector order from 1.
        const Ficha& f = fichas_[size_t(e.ficha - 1)];
        insDes({e.pkemp, e.nempg, std::to_string(e.nempg), f.cat->folha ? "ES" : "OR", f.empresa, e.data, e.ficha,
                e.codif, f.cat->catec + ".00", f.fonte.vingrupo, f.fonte.vincodigo, centavos(e.valor), centavos(e.pago),
                e.dtpag.valid() ? Value(e.dtpag) : Value(), f.cat->nome, e.historico});
    }

    Insersor insRd(db, tx, "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, NOME, FONGRUPO, VINGRUPO, VINCODIGO, TOTOR, "
                           "EXTRA) VALUES (?,?,?,?,?,?,?,?,'N')");
    Insersor insRo(db, tx, "INSERT INTO RECORC (EMPRESA, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, TOTOR) "
                           "VALUES (?,?,?,?,?,?)");
    for (const FichaReceita& fr : fichasReceita_) {
        const Receita& r = *fr.def;
        insRd({fr.ficha, r.empresa, r.codre, r.nome, r.fonte.fongrupo, r.fonte.vingrupo, r.fonte.vincodigo,
               centavos(fr.previsto)});
        // Each revenue line writes the same forecast to RECDIS and RECORC.
        insRo({r.empresa, r.codre, r.fonte.fongrupo, r.fonte.vingrupo, r.fonte.vincodigo, centavos(fr.previsto)});
    }
    Insersor insRec(db, tx, "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (?,?,?)");
    for (const Arrecadacao& a : arrecadacoes_) insRec({a.ficha, a.data, centavos(a.valor)});

    // Banks, accounts and suppliers.
    Insersor insBco(db, tx, "INSERT INTO BANCOS (BANCO, NOME) VALUES (?,?)");
    insBco({"001", "BANCO DO BRASIL S.A."});
    insBco({"104", "CAIXA ECONÔMICA FEDERAL"});
    Insersor insAg(db, tx, "INSERT INTO AGENCIA (BANCO, AGENCIA, DVAGENCIA, NOMEAGENCIA) VALUES (?,?,?,?)");
    insAg({"001", "0270", "1", std::string(kMunicipio)});
    insAg({"104", "0311", "0", std::string(kMunicipio)});
    Insersor insCon(db, tx, "INSERT INTO DESCON (CONTA, EMPRESA, NOME, NOME_COMPLETO, TIPO, BALCO, BALCO_TCE, BANCO, "
                            "AGENCIA, CONTAC, RECUR, CONTA_XML, DV_CONTA_XML, AGENCIA_XML, DVAGENCIA_XML, FONGRUPO, "
                            "VINGRUPO, VINCODIGO, DTLAN, SALDOINICIAL) "
                            "VALUES (?,?,?,?,'B',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // CONTAC joins the account and its digit, e.g. "124578-3".
    for (const ContaBanco& b : bancos_)
        insCon({b.conta, b.empresa, b.nome.substr(0, 60), b.nome, b.balco, b.balco, b.banco, b.agencia,
                b.contaXml + "-" + b.dvConta, b.fonte.fongrupo, b.contaXml, b.dvConta, b.agencia, b.dvagencia,
                b.fonte.fongrupo, b.fonte.vingrupo, b.fonte.vincodigo, Date{op_.ano, 1, 1}, centavos(b.saldoInicial)});
    Insersor insFor(db, tx, "INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP, ENDER, NUMERO, BAIRRO, CIDADE, CEPCI, UF, "
                            "DOC_TIPO_XML, DOC_XML) VALUES (?,?,?,?,?,?,?,?,?,'SP',?,?)");
    for (const Fornecedor& f : fornecedores_)
        insFor({f.codif, f.nome, f.doc, f.tipo, f.ender, f.numero, f.bairro, std::string(kMunicipio), f.cep,
                zeros(2, std::stoi(f.tipo)), f.doc});
    Insersor insExt(db, tx, "INSERT INTO EXTRA (EMPRESA, BALCO_TCE, NOME) VALUES (?,?,?)");
    // Each entity gets the consignment and transfer accounts; codes missing from the chart are
    // skipped.
    for (const Entidade& e : entidades_)
        for (const char* b : {"218810100", "218810200", "218810300", "218810400", "218810500", "218920100"})
            for (const Conta& c : plano_)
                if (c.balco == b) insExt({e.empresa, c.balco, c.titco});

    // The opening of the year was made with current event tables and journal program.
    Insersor insLog(db, tx, "INSERT INTO PCASP_LOG (SEQ, REF, VRS_EVENTO, VRS_EXE, USUARIO, TIPO_LANC) "
                            "VALUES (0, '00', 55, '8.21.16.47', 'DEMO', ?)");
    // Both rows have SEQ 0 and REF "00" and differ only in TIPO_LANC.
    insLog({"SALDO INICIAL"});
    insLog({"ORCAMENTO"});
    // The previous exercise was closed for every entity.
    Insersor insDesc(db, tx, "INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (?, '14', ?, ?)");
    // Two descriptors per entity for month 14 of the previous year.
    for (const Entidade& e : entidades_)
        for (const char* tipo : {"CONTABIL", "CORRENTE"}) insDesc({e.empresa, std::to_string(op_.ano - 1), tipo});
}

// ---------------------------------------------------------------------------

void Gerador::criaBaseEntidade() {
    plat::ConnectParams cp;
    cp.user = USUARIO_PRODUTO;
    cp.password = SENHA_PRODUTO;
    cp.database = r_.base.string();
    plat::Database db = plat::Database::create(cp);
    std::string script;
    {
        std::ifstream in(op_.scripts / "zorv.sql", std::ios::binary);
        if (!in) throw std::runtime_error("cannot read db/zorv.sql");
        script.assign(std::istreambuf_iterator<char>(in), {});
    }
    db.executeScript(script);

    // The journal's indexes are rebuilt once after the load: cheaper than
    // keeping them up to date row by row.
    const char* indices[] = {"IDX_CONDIA_TCE_UG_DATAE", "IDX_CONDIA_TCE_BALCO", "IDX_CONDIA_TCE_UG_BALCO_DATAE",
                             "IDX_CONDIA_TCE_IE", "IDX_CONDIA_TCE_CODRE_UG_DATAE"};
    for (const char* i : indices) db.execute(std::string("ALTER INDEX ") + i + " INACTIVE");

    // The Diario binds its insert to this transaction and must not outlive it.
    plat::Transaction tx = db.startTransaction();
    Diario diario(db, tx, plano_);
    log_ << "Writing the journal...\n" << std::flush;
    // abertura sets the banks' opening balances used by gravaTabelas. mensais comes before
    // movimento so its rows count toward the target. orcamento needs the year's totals.
    // encerramento reads the final balances.
    abertura(diario);
    mensais(diario);
    movimento(diario);
    orcamento(diario);
    encerramento(diario);
    gravaTabelas(db, tx);
    // Runs inside the same transaction before the commit.
    conciliacaoBancaria(db, tx, op_.ano);
    tx.commit();
    log_ << "Rebuilding the journal's indexes...\n" << std::flush;
    for (const char* i : indices) db.execute(std::string("ALTER INDEX ") + i + " ACTIVE");
    r_.linhasPorIe = diario.porIe();
    // The second field is true for journals of 1,000,000 rows or more.
    const auto plano = geraPlanejamento(db, {op_.ano, op_.linhasDiario >= 1000000, r_.raiz, r_.base.parent_path(),
                                             op_.semente});
    // Counts and checks the tables at this point; rows the later passes add are reported under
    // their own keys.
    confere(db);
    // emplace keeps any count confere already set for the same table.
    for (const auto& [tabela, linhas] : plano) r_.linhas.emplace(tabela, linhas);
    for (const auto& [tabela, n] : registrosMensais(db, op_.linhasDiario, op_.semente)) r_.linhas[tabela] += n;
    r_.linhas["ADP_CCR_* of the previous exercise"] = contasCorrentes(db, op_.ano);
    for (const LinhasPorParte& l : {contasCorrentes6(db), contasCorrentes2(db, op_.ano), contasCorrentes5(db)})
        for (const auto& [parte, n] : l) r_.linhas["CONDIA_TCE (details of Parte " + std::to_string(parte) + ")"] += n;
    r_.linhas["CONDIA_TCE (final closing by conta-corrente group)"] = fechaGruposContasCorrentes(db);
    r_.linhas["DESFOR (state of a supplier first used in January)"] = estadosDoPrimeiroMes(db);
    r_.linhas["CONPLA_TCE_MES"] = balancetesCarregados(db);
    db.detach();
}

// Creates the chart-of-accounts database from db/tce_pcasp.sql, records version 55 and the
// exercise's revenue codes and expense categories.
void Gerador::criaBasePcasp() {
    plat::ConnectParams cp;
    cp.user = USUARIO_PRODUTO;
    cp.password = SENHA_PRODUTO;
    cp.database = r_.basePcasp.string();
    plat::Database db = plat::Database::create(cp);
    std::string script;
    {
        std::ifstream in(op_.scripts / "tce_pcasp.sql", std::ios::binary);
        if (!in) throw std::runtime_error("cannot read db/tce_pcasp.sql");
        script.assign(std::istreambuf_iterator<char>(in), {});
    }
    db.executeScript(script);
    plat::Transaction tx = db.startTransaction();
    const std::string ano = std::to_string(op_.ano);
    Insersor(db, tx, "INSERT INTO VERSAO (NROVERSAO) VALUES (55)")({});
    auto semPontos = [](const std::string& s) {
        std::string out;
        for (char c : s)
            if (c != '.') out += c;
        return out;
    };
    Insersor insRec(db, tx, "INSERT INTO TABRECEITA (CODRE, UF, ANO, NOME, TIPO, UTILIZA) VALUES (?,'SP',?,?,?,'S')");
    std::map<std::string, std::pair<std::string, char>> codigos;
    for (const Receita& r : receitas_) {
        std::string c = semPontos(r.codre);
        // Codes lose their dots and get a summary parent from the first four digits. "1112.02.00"
        // gives "11120200" (type A) and "11120000" (type S). The parent uses emplace and the
        // analytic line plain assignment, so a real code is never replaced by a parent.
        codigos[c] = {r.nome, 'A'};
        codigos.emplace(c.substr(0, 4) + "0000", std::pair<std::string, char>{"RECEITAS " + c.substr(0, 4), 'S'});
    }
    for (const auto& [c, v] : codigos) insRec({c, ano, v.first, std::string(1, v.second)});
    Insersor insCat(db, tx, "INSERT INTO TABCATEC (CATEC, UF, ANO, NOME, TIPO) VALUES (?,'SP',?,?,?)");
    std::map<std::string, std::pair<std::string, char>> cats;
    for (const Categoria& c : categorias_) {
        std::string k = semPontos(c.catec) + "00";
        cats[k] = {c.nome, 'A'};
        cats.emplace(k.substr(0, 4) + "0000", std::pair<std::string, char>{"MODALIDADE " + c.catec.substr(0, 6), 'S'});
    }
    for (const auto& [k, v] : cats) insCat({k, ano, v.first, std::string(1, v.second)});
    tx.commit();
    r_.linhas["TCE_PCASP.TABRECEITA"] = int64_t(codigos.size());
    r_.linhas["TCE_PCASP.TABCATEC"] = int64_t(cats.size());
    db.detach();
}

void Gerador::escreveConfiguracao() {
    const std::string ano = std::to_string(op_.ano);
    std::string dados = comBarra(r_.raiz / "ZORV_8" / "DADOS");
    escreveIni(r_.zorvIni, {{"ZORV", {{"Ano", ano}, {"Servidor", ""}, {"Caminho_Base_Dados", dados},
                                      {"TERMINAL_SERVICES", "N"}}}});
    std::string siafi = kMunicipio;
    // The municipality name is padded with spaces to 29 characters before the code is appended.
    siafi.resize(29, ' ');
    siafi += kSiafi;
    escreveIni(r_.rezereIni, {{entidades_[0].cnpj, {{"DIR" + ano, comBarra(r_.pastaXml)},
                                                    {"SIAFI_CODIGO", siafi},
                                                    {"SIAFI_ITEM", "0"}}},
                              {"PATH", {{"FILETESTE" + ano, ""}, {"FILEPRODUCAO" + ano, comBarra(r_.coletor)}}}});
}

// Counts the main tables, throws if any entity's debits and credits differ, and throws if any
// account outside classes 1 and 2 still has a balance after the closings.
void Gerador::confere(plat::Database& db) {
    const char* tabelas[] = {"CONDIA_TCE", "CONPLA_TCE", "TABEMPRESA", "TABORGAO", "TABUNIDADE", "DESORC", "DESDIS",
                             "DESALD", "DESPES", "RECDIS", "RECORC", "RECEIT", "DESCON", "DESFOR", "PPA_ACOES",
                             "TABCATEC", "PCASP_LOG"};
    for (const char* t : tabelas) r_.linhas[t] = db.scalar(std::string("SELECT COUNT(*) FROM ") + t).asInt();
    plat::ResultSet rs = db.select("SELECT UG, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE GROUP BY UG ORDER BY UG");
    for (const auto& row : rs.rows) {
        Money deb = row[1].asMoney(), cre = row[2].asMoney();
        r_.totalDebito += deb;
        r_.totalCredito += cre;
        if (deb != cre)
            throw std::logic_error("journal of entity " + row[0].asString() + " does not balance: " +
                                   deb.toString(2) + " x " + cre.toString(2));
    }
    // After the closings only balance-sheet accounts keep a balance.
    Value aberto = db.scalar("SELECT COUNT(*) FROM (SELECT UG, BALCO FROM CONDIA_TCE WHERE BALCO NOT STARTING WITH '1' "
                             "AND BALCO NOT STARTING WITH '2' GROUP BY UG, BALCO HAVING SUM(DEBIT) <> SUM(CREDI))");
    if (aberto.asInt() != 0) throw std::logic_error("closings left result or control accounts open");
}

// Steps run in order; each reads paths and data set by the earlier ones. The elapsed time covers
// the whole run.
Resumo Gerador::executa() {
    auto t0 = std::chrono::steady_clock::now();
    preparaPastas();
    cadastros();
    criaBaseEntidade();
    criaBasePcasp();
    escreveConfiguracao();
    log_ << "Writing January's XML files and the collector...\n" << std::flush;
    // Without a schemas folder, the tests/ folder next to the scripts' folder is used.
    const fs::path testes = op_.schemas.empty() ? op_.scripts.parent_path() / "tests" : op_.schemas;
    r_.arquivosXml = gravaArquivosXml(r_.raiz, r_.base, r_.pastaXml, r_.coletor, testes, op_.ano, kSiafi).arquivos;
    // The entities' files are written from the database and folders made above; their row counts
    // are added under a suffix.
    for (const auto& [k, n] : arquivosDasEntidades({r_.raiz, r_.base, r_.basePcasp, r_.coletor, testes, op_.scripts,
                                                    op_.ano, op_.linhasDiario, op_.semente},
                                                   log_)
                                  .linhas)
        r_.linhas[k + " (loaded from the entities' files)"] += n;
    for (const auto& [tabela, n] : marcasReenvioMarco(r_.base)) r_.linhas[tabela + " (re-send marks of March)"] += n;
    r_.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r_;
}

}  // namespace

// Generates the whole demo for the given options and returns its summary.
Resumo gerar(const Opcoes& opcoes, std::ostream& log) {
    Gerador g(opcoes, log);
    return g.executa();
}

}  // namespace demo
