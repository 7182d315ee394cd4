#include "planning/ConsultasLOA.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

namespace consultas_loa {

using plat::Money;
using plat::Value;

namespace {

std::string semBrancosFinais(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

Money quantia(const Value& v) { return v.isNull() ? Money() : v.asMoney(); }

plat::ResultSet seleciona(plat::Database& db, const std::string& sql, const plat::Params& p, int* comandos) {
    if (comandos) ++*comandos;
    return db.select(sql, p);
}

const char* const kUnidades =
    " INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABORGAO C ON C.PODER = A.PODER AND C.ORGAO = "
    "A.ORGAO INNER JOIN TABUNIDADE D ON D.PODER = A.PODER AND D.ORGAO = A.ORGAO AND D.UNIDADE = A.UNIDADE ";

// An entry's share of the annex, by its kind, sign and line. The line rules
// follow the statements' three-valued logic: an empty appropriation is
// neither zero nor other than zero.
struct Grupo {
    int ie = 0, sinal = 0;
    std::optional<bool> dotacaoNaoZero;  // empty: no appropriation
    std::optional<std::string> credito;
    Money valor;
};

void soma(Colunas& c, const Grupo& g, bool credito) {
    const bool supl = (g.dotacaoNaoZero && *g.dotacaoNaoZero) || (credito && g.credito && *g.credito == "OR");
    const bool esp = g.dotacaoNaoZero && !*g.dotacaoNaoZero &&
                     (!credito || !g.credito || *g.credito == "ES");
    auto aplica = [&](bool linha, Money& anulacao, Money& excesso, Money& superavit) {
        if (!linha) return;
        if (g.ie == 1 && g.sinal > 0) anulacao += g.valor;
        if ((g.ie == 2 || g.ie == 3) && g.sinal < 0) anulacao += -g.valor;
        if (g.ie == 2 && g.sinal > 0) excesso += g.valor;
        if (g.ie == 3 && g.sinal > 0) superavit += g.valor;
    };
    aplica(supl, c.suplAnulacao, c.suplExcesso, c.suplSuperavit);
    aplica(esp, c.espAnulacao, c.espExcesso, c.espSuperavit);
}

}  // namespace

std::string CHAVE(const std::vector<Value>& partes) {
    std::string k;
    for (const Value& v : partes) {
        if (v.isNull()) return {};
        k += semBrancosFinais(v.asString());
        k += '\x1f';
    }
    return k;
}

namespace {

std::string texto(const Value& v) { return v.isNull() ? std::string() : semBrancosFinais(v.asString()); }

// Values as they are, one after another, each told apart by its length (a
// null by its mark): the key of a cache of what depends on them alone.
void juntaComoSao(std::string& r, std::initializer_list<const Value*> partes) {
    r.clear();
    for (const Value* v : partes) {
        if (v->isNull()) {
            r += "-;";
            continue;
        }
        const std::string t = v->asString();
        r += std::to_string(t.size());
        r += ':';
        r += t;
    }
}

// A key with its texts without blanks at the end worked out once, for a sort.
struct EmOrdem {
    const std::vector<Value>* partes;
    std::vector<std::string> textos;
    explicit EmOrdem(const std::vector<Value>& v) : partes(&v) {
        textos.reserve(v.size());
        for (const Value& x : v) textos.push_back(texto(x));
    }
};

// SQL's order of the keys' parts: nulls first, numbers by value, texts by
// their bytes.
bool antes(const EmOrdem& x, const EmOrdem& y) {
    const std::vector<Value>&a = *x.partes, &b = *y.partes;
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].isNull() != b[k].isNull()) return a[k].isNull();
        if (a[k].isNull()) continue;
        const int c =
            a[k].isString() || b[k].isString() ? x.textos[k].compare(y.textos[k]) : Value::compare(a[k], b[k]);
        if (c != 0) return c < 0;
    }
    return false;
}

CodigosRezere codigosRezere(plat::Database& db, int* comandos) {
    CodigosRezere c;
    for (const auto& r : seleciona(db, "SELECT EMPRESA, CODREZERE FROM TABEMPRESA", {}, comandos).rows)
        if (!r[0].isNull()) c.entidades[r[0].asInt()] = r[1];
    for (const auto& r : seleciona(db, "SELECT PODER, ORGAO, CODREZERE FROM TABORGAO", {}, comandos).rows)
        if (!r[0].isNull() && !r[1].isNull()) c.orgaos[CHAVE({r[0], r[1]})] = r[2];
    for (const auto& r : seleciona(db, "SELECT PODER, ORGAO, UNIDADE, CODREZERE FROM TABUNIDADE", {}, comandos).rows)
        if (!r[0].isNull() && !r[1].isNull() && !r[2].isNull()) c.unidades[CHAVE({r[0], r[1], r[2]})] = r[3];
    return c;
}

}  // namespace

Orcamento::Orcamento(plat::Database& db, const plat::Date& fechamento, int* comandos)
    : db_(&db), fechamento_(fechamento), comandos_(comandos) {
    codigos_ = codigosRezere(db, comandos);
    const auto& [entidades, orgaos, unidades] = codigos_;
    for (const auto& r : seleciona(db, "SELECT PROGRAMA, NOME, TIPO FROM TABPROGRAMA", {}, comandos).rows)
        if (!r[0].isNull()) tabprograma_[texto(r[0])] = {r[1], r[2]};
    // The entries as they are, summed here: grouping them in the engine
    // costs it a sort of nearly as many groups as rows. Read through a
    // cursor, the numbers straight from the fetch buffer: tens of thousands
    // of rows.
    std::unordered_map<int64_t, std::pair<int, std::optional<Money>>> porFicha;
    {
        if (comandos) ++*comandos;
        plat::Cursor k = db.open("SELECT FICHA, DECRETO, IE, VALOR, DTLAN FROM DESALD");
        while (k.next()) {
            Bruto b;
            b.temFicha = !k.isNull(0);
            if (b.temFicha) b.ficha = k.getInt(0);
            b.decreto = k.value(1);
            b.temIe = !k.isNull(2);
            if (b.temIe) b.ie = int(k.getInt(2));
            if (!k.isNull(3)) b.valor = k.getMoney(3);
            if (!k.isNull(4)) {
                const plat::Date d = k.value(4).asDate();
                b.ano = d.year;
                b.ateFechamento = d <= fechamento;
            }
            if (b.ateFechamento && b.temFicha) {
                auto& f = porFicha[b.ficha];
                ++f.first;
                if (b.valor) f.second = f.second ? *f.second + *b.valor : *b.valor;
            }
            brutos_.push_back(std::move(b));
        }
    }
    // No order asked: the lines come as stored, as the first line of a
    // program is found.
    struct Codigos {
        const Value *ug = nullptr, *uo = nullptr, *ue = nullptr;
        std::string unidade;  // CHAVE of PODER, ORGAO, UNIDADE
    };
    // The codes by the line's entity, power, organ and unit as they are:
    // many lines share them.
    std::unordered_map<std::string, Codigos> porUnidade;
    if (comandos) ++*comandos;
    plat::Cursor k = db.open(
        "SELECT FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, DOTAC, EXTRA, "
        "CREDITO FROM DESDIS");
    std::string bruta;
    while (k.next()) {
        Linha l;
        l.ficha = k.value(0);
        l.empresa = k.value(1);
        const Value poder = k.value(2), orgao = k.value(3), unidade = k.value(4);
        l.codlo = k.value(5);
        l.funcao = k.value(6);
        l.subfuncao = k.value(7);
        l.programa = k.value(8);
        l.projativ = k.value(9);
        l.dotac = k.value(10);
        const Value extra = k.value(11);
        l.credito = k.value(12);
        l.extra = extra.isNull() || semBrancosFinais(extra.asString()) != "N";
        juntaComoSao(bruta, {&l.empresa, &poder, &orgao, &unidade});
        auto [c, nova] = porUnidade.try_emplace(bruta);
        if (nova) {
            Codigos& x = c->second;
            auto e = l.empresa.isNull() ? entidades.end() : entidades.find(l.empresa.asInt());
            auto o = poder.isNull() || orgao.isNull() ? orgaos.end() : orgaos.find(CHAVE({poder, orgao}));
            auto u = poder.isNull() || orgao.isNull() || unidade.isNull()
                         ? unidades.end()
                         : unidades.find(CHAVE({poder, orgao, unidade}));
            if (e != entidades.end() && o != orgaos.end() && u != unidades.end()) {
                x.ug = &e->second;
                x.uo = &o->second;
                x.ue = &u->second;
            }
            x.unidade = CHAVE({poder, orgao, unidade});
        }
        const Codigos& x = c->second;
        if (!l.extra && !x.unidade.empty()) unidades_.insert(x.unidade);
        l.codigos = x.ug != nullptr;
        if (l.codigos) {
            l.ug = *x.ug;
            l.uo = *x.uo;
            l.ue = *x.ue;
        }
        if (!l.ficha.isNull())
            if (auto f = porFicha.find(l.ficha.asInt()); f != porFicha.end()) {
                l.lancamentos = f->second.first;
                if (f->second.second) l.alteracoes = Value(*f->second.second);
            }
        linhas_.push_back(std::move(l));
    }
}

std::map<std::string, std::vector<Acao>> Orcamento::acoes() const {
    struct Grupo {
        std::vector<Value> chave;  // program first, then the action's key
        Money dotacao;
        bool temDotacao = false;  // a line in use: the group exists
    };
    std::unordered_map<std::string, Grupo> grupos;
    std::unordered_map<std::string, Money> alteracoes;
    std::string g;
    for (const Linha& l : linhas_) {
        if (l.extra || !l.codigos) continue;
        const Value* partes[] = {&l.programa, &l.ug, &l.uo, &l.ue, &l.funcao, &l.subfuncao, &l.projativ};
        // The group's key: lines with a null part group together as the
        // engine groups them; without one it is CHAVE's key.
        g.clear();
        bool nulo = false;
        for (const Value* v : partes) {
            if (v->isNull()) {
                g += '\x1e';
                nulo = true;
            } else {
                g += texto(*v);
                g += '\x1f';
            }
        }
        if (!nulo && !l.alteracoes.isNull()) alteracoes[g] += l.alteracoes.asMoney();
        if (l.dotac.isNull()) continue;
        const Money dotac = l.dotac.asMoney();
        if (dotac != Money() || l.lancamentos > 0) {
            Grupo& x = grupos[g];
            if (!x.temDotacao)
                for (const Value* v : partes) x.chave.push_back(*v);
            x.temDotacao = true;
            x.dotacao += dotac;
        }
    }
    std::vector<std::pair<EmOrdem, const Grupo*>> ordem;
    ordem.reserve(grupos.size());
    for (const auto& [k, g] : grupos) ordem.emplace_back(EmOrdem(g.chave), &g);
    std::sort(ordem.begin(), ordem.end(), [](const auto& a, const auto& b) { return antes(a.first, b.first); });
    std::map<std::string, std::vector<Acao>> porPrograma;
    for (const auto& [chave, g] : ordem) {
        const auto& c = g->chave;
        Acao a{c[1], c[2], c[3], c[4], c[5], c[6], g->dotacao};
        const std::string k = CHAVE(c);
        if (auto it = alteracoes.find(k); !k.empty() && it != alteracoes.end()) a.saldo += it->second;
        porPrograma[c[0].isNull() ? std::string() : c[0].asString()].push_back(std::move(a));
    }
    return porPrograma;
}

std::vector<Programa> Orcamento::programas(const std::string& tipo) const {
    struct Soma {
        Value empresa, codlo;  // of the program's first line of all
        bool primeira = false;
        Money dotacao, alteracoes;
        bool emUso = false;
    };
    std::map<std::string, Soma> porPrograma;
    for (const Linha& l : linhas_) {
        if (l.programa.isNull()) continue;
        Soma& s = porPrograma[texto(l.programa)];
        if (!s.primeira) {
            s.primeira = true;
            s.empresa = l.empresa;
            s.codlo = l.codlo;
        }
        if (l.extra) continue;
        if (!l.alteracoes.isNull()) s.alteracoes += l.alteracoes.asMoney();
        const bool dotacaoNaoZero = !l.dotac.isNull() && l.dotac.asMoney() != Money();
        if (dotacaoNaoZero || l.lancamentos > 0) {
            s.emUso = true;
            if (!l.dotac.isNull()) s.dotacao += l.dotac.asMoney();
        }
    }
    std::vector<Programa> lista;
    for (const auto& [numero, s] : porPrograma) {
        if (!s.emUso) continue;
        auto p = tabprograma_.find(numero);
        if (p == tabprograma_.end() || p->second.second.isNull() || texto(p->second.second) != tipo) continue;
        Money saldo = s.dotacao;
        // The alterations count only where the first line names its entity and unit.
        if (!s.empresa.isNull() && !s.codlo.isNull()) saldo += s.alteracoes;
        lista.push_back({s.empresa, Value(numero), p->second.first, p->second.second, s.codlo, saldo});
    }
    return lista;
}

size_t Orcamento::quantidadeProgramas() const {
    std::set<std::string> programas;
    bool vazio = false;
    for (const Linha& l : linhas_) {
        if (l.extra || l.dotac.isNull()) continue;
        if (l.dotac.asMoney() == Money() && l.lancamentos == 0) continue;
        if (l.programa.isNull())
            vazio = true;
        else
            programas.insert(texto(l.programa));
    }
    return programas.size() + (vazio ? 1 : 0);
}

Money Orcamento::saldoTotal() const {
    Money dotacao;
    bool algumaDotacao = false;
    for (const Linha& l : linhas_) {
        if (l.extra || l.dotac.isNull()) continue;
        dotacao += l.dotac.asMoney();
        algumaDotacao = true;
    }
    // An empty sum is null, and so is the total.
    if (!algumaDotacao) return Money();
    for (const Bruto& b : brutos_)
        if (b.ateFechamento && b.valor) dotacao += *b.valor;
    return dotacao;
}

std::map<std::string, Money> METAS(plat::Database& db, const plat::Date& fechamento, const std::string& meta,
                                   int* comandos, const CodigosRezere* codigos) {
    // The plan's actions and changes read plainly and grouped here: the
    // engine's grouped joins cost it several times these reads. The same
    // sums by the same keys (the court's codes of entity, organ and unit,
    // function, subfunction, program and action): the actions of the base
    // plan or of a law in force, less those an 'EX' change in force removed,
    // plus every change in force of an action with the key.
    // `meta` is one of four fixed column names, never outside text.
    const std::string m = meta == "META1" || meta == "META2" || meta == "META3" ? meta : std::string("META4");
    auto chaveTexto = [](const Value& v) { return semBrancosFinais(v.asString()); };
    CodigosRezere lidos;
    if (!codigos) lidos = codigosRezere(db, comandos);
    const auto& [entidades, orgaos, unidades] = codigos ? *codigos : lidos;
    std::unordered_map<int64_t, Value> programas;
    for (const auto& r : seleciona(db, "SELECT CODPROG, PROGRAMA FROM PPA_PROGRAMA", {}, comandos).rows)
        programas[r[0].asInt()] = r[1];
    std::set<int64_t> leisEmVigor;
    for (const auto& r : seleciona(db, "SELECT CODLEI, DTINIALT FROM PPA_CADASTRO", {}, comandos).rows)
        if (!r[1].isNull() && r[1].asDate() <= fechamento) leisEmVigor.insert(r[0].asInt());
    auto emVigor = [&](const Value& codlei) { return !codlei.isNull() && leisEmVigor.count(codlei.asInt()) > 0; };

    struct Alteracao {
        int64_t codacao;
        Money valor;
    };
    std::vector<Alteracao> alteracoesEmVigor;
    std::set<int64_t> excluidas;
    for (const auto& r :
         seleciona(db, "SELECT CODACAO, CODLEI, SITUACAO, " + m + " FROM PPA_ACAOALT", {}, comandos).rows) {
        if (r[0].isNull() || !emVigor(r[1])) continue;
        alteracoesEmVigor.push_back({r[0].asInt(), quantia(r[3])});
        if (!r[2].isNull() && chaveTexto(r[2]) == "EX") excluidas.insert(r[0].asInt());
    }

    // The court's codes of an entity and unit, found once for the actions that share them.
    struct Codigos {
        const Value *ug = nullptr, *uo = nullptr, *ue = nullptr;
    };
    std::unordered_map<std::string, Codigos> porUnidade;
    std::string bruta;
    // Each action's key, empty when a join finds no row or a part is null.
    std::unordered_map<int64_t, std::string> chavePorAcao;
    std::unordered_map<std::string, Money> metas;
    if (comandos) ++*comandos;
    plat::Cursor k = db.open(
        "SELECT CODACAO, CODPROG, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROJATIV, "
        "TIPO_LANC, CODLEI, " +
        m + " FROM PPA_ACOES");
    while (k.next()) {
        if (k.isNull(1) || k.isNull(2) || k.isNull(3) || k.isNull(4) || k.isNull(5)) continue;
        auto g = programas.find(k.getInt(1));
        if (g == programas.end()) continue;
        const Value empresa = k.value(2), poder = k.value(3), orgao = k.value(4), unidade = k.value(5);
        juntaComoSao(bruta, {&empresa, &poder, &orgao, &unidade});
        auto [c, nova] = porUnidade.try_emplace(bruta);
        if (nova) {
            auto e = entidades.find(empresa.asInt());
            auto o = orgaos.find(CHAVE({poder, orgao}));
            auto u = unidades.find(CHAVE({poder, orgao, unidade}));
            if (e != entidades.end() && o != orgaos.end() && u != unidades.end())
                c->second = {&e->second, &o->second, &u->second};
        }
        const Codigos& x = c->second;
        if (!x.ug) continue;
        const std::string chave = CHAVE({*x.ug, *x.uo, *x.ue, k.value(6), k.value(7), g->second, k.value(8)});
        if (chave.empty()) continue;
        const int64_t codacao = k.getInt(0);
        chavePorAcao[codacao] = chave;
        const std::string tipo = k.isNull(9) ? std::string() : chaveTexto(k.value(9));
        if (!(tipo == "NV" || (tipo == "IN" && emVigor(k.value(10)))) || excluidas.count(codacao)) continue;
        metas[chave] += k.isNull(11) ? Money() : k.getMoney(11);
    }
    std::unordered_map<std::string, Money> alteracoes;
    for (const Alteracao& a : alteracoesEmVigor)
        if (auto c = chavePorAcao.find(a.codacao); c != chavePorAcao.end()) alteracoes[c->second] += a.valor;
    std::map<std::string, Money> r;
    for (auto& [chave, v] : metas) {
        auto it = alteracoes.find(chave);
        r.emplace(chave, it == alteracoes.end() ? v : v + it->second);
    }
    return r;
}

void Orcamento::leEntradas() {
    if (entradasLidas_) return;
    entradasLidas_ = true;
    std::unordered_map<int64_t, const Linha*> porFicha;
    for (const Linha& l : linhas_)
        if (!l.ficha.isNull()) porFicha.emplace(l.ficha.asInt(), &l);
    for (const Bruto& b : brutos_) {
        if (!b.temIe) continue;
        const int ie = b.ie;
        if (ie < 1 || ie > 3) continue;
        // An entry of no budget line is in no statement's join.
        auto f = b.temFicha ? porFicha.find(b.ficha) : porFicha.end();
        if (f == porFicha.end()) continue;
        Entrada e;
        e.decreto = b.decreto;
        if (!b.decreto.isNull()) e.chave = semBrancosFinais(b.decreto.asString());
        e.linha = f->second;
        e.ie = ie;
        const Money v = b.valor.value_or(Money());
        e.sinal = v > Money() ? 1 : v < Money() ? -1 : 0;
        if (b.ano) e.ano = Value(int64_t(*b.ano));
        e.ateFechamento = b.ateFechamento;
        e.valor = v;
        entradas_.push_back(std::move(e));
    }
    for (const auto& r : seleciona(*db_, "SELECT DECRETO, HISTORICO FROM CADDECRETO", {}, comandos_).rows)
        historicos_[semBrancosFinais(r[0].asString())] = r[1];
}

namespace {

Grupo grupoDe(int ie, int sinal, const Orcamento::Linha& l, const Money& valor) {
    Grupo g;
    g.ie = ie;
    g.sinal = sinal;
    if (!l.dotac.isNull()) g.dotacaoNaoZero = l.dotac.asMoney() != Money();
    if (!l.credito.isNull()) g.credito = semBrancosFinais(l.credito.asString());
    g.valor = valor;
    return g;
}

}  // namespace

std::vector<Decreto> Orcamento::decretos() {
    leEntradas();
    // The decrees of the entries up to the closing date that supplement (kind
    // 1, positive) or draw on excess or surplus (kinds 2 and 3), on lines not
    // excluded; one row per decree and year.
    std::unordered_map<std::string, Decreto> vistos;
    std::vector<std::pair<std::vector<Value>, std::string>> ordem;
    for (const Entrada& e : entradas_) {
        if (e.decreto.isNull() || !e.ateFechamento) continue;
        if (!((e.ie == 1 && e.sinal > 0) || e.ie == 2 || e.ie == 3)) continue;
        const Value& credito = e.linha->credito;
        if (!credito.isNull() && semBrancosFinais(credito.asString()) == "EX") continue;
        auto h = historicos_.find(e.chave);
        if (h == historicos_.end()) continue;
        const std::string k = e.chave + '\x1f' + (e.ano.isNull() ? std::string("\x1e") : e.ano.asString());
        if (vistos.count(k)) continue;
        vistos[k] = Decreto{e.decreto, e.ano, h->second, {}};
        ordem.push_back({{e.decreto, e.ano, h->second}, k});
    }
    std::vector<std::pair<EmOrdem, const std::string*>> emOrdem;
    emOrdem.reserve(ordem.size());
    for (const auto& o : ordem) emOrdem.emplace_back(EmOrdem(o.first), &o.second);
    std::sort(emOrdem.begin(), emOrdem.end(), [](const auto& a, const auto& b) { return antes(a.first, b.first); });
    std::vector<Decreto> lista;
    for (const auto& o : emOrdem) lista.push_back(vistos[*o.second]);
    return lista;
}

void Orcamento::somaColunas(std::vector<Decreto>& decretos, bool credito) {
    if (decretos.empty()) return;
    leEntradas();
    // Every entry of a decree counts, whatever its date or line.
    std::unordered_map<std::string, Colunas> porDecreto;
    for (const Entrada& e : entradas_)
        if (!e.decreto.isNull() && e.sinal != 0)
            soma(porDecreto[e.chave], grupoDe(e.ie, e.sinal, *e.linha, e.valor), credito);
    for (Decreto& d : decretos) {
        d.colunas = {};
        if (!d.numero.isNull())
            if (auto it = porDecreto.find(semBrancosFinais(d.numero.asString())); it != porDecreto.end())
                d.colunas = it->second;
    }
}

Colunas Orcamento::totais() {
    leEntradas();
    Colunas c;
    for (const Entrada& e : entradas_)
        if (e.ateFechamento && e.sinal != 0) soma(c, grupoDe(e.ie, e.sinal, *e.linha, e.valor), true);
    return c;
}

std::vector<Decreto> DECRETOS(plat::Database& db, const plat::Date& fechamento, bool credito, bool colunas,
                              int* comandos) {
    Orcamento o(db, fechamento, comandos);
    std::vector<Decreto> lista = o.decretos();
    if (colunas) o.somaColunas(lista, credito);
    return lista;
}

void SOMA_COLUNAS(plat::Database& db, std::vector<Decreto>& decretos, bool credito, int* comandos) {
    Orcamento(db, plat::Date{}, comandos).somaColunas(decretos, credito);
}

Colunas TOTAIS(plat::Database& db, const plat::Date& fechamento, int* comandos) {
    return Orcamento(db, fechamento, comandos).totais();
}

}  // namespace consultas_loa
