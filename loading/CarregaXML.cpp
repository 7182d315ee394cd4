#include "loading/CarregaXML.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "app/dm.h"
#include "app/rotinas.h"
#include "app/erro_banco.h"
#include "app/xml_edit.h"
#include "loading/regras.h"
#include "loading/validacao.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/text.h"
#include "platform/win1252.h"
#include "platform/xml.h"
#include "platform/xmlschema.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAtencao = "Atenção";
constexpr const char* kRaizErrada = "Arquivo XML não é referente ao Arquivo Selecionado!!!";
constexpr const char* kMesErrado = "Arquivo XML não é referente ao Mês Selecionado!!!";
constexpr const char* kEntidadeDesconhecida = "Código da Entidade do Rezere não Encontrada!!!";
constexpr const char* kOutraEntidade = "XML selecionado não pertence a Entidade selecionada!!!";
constexpr const char* kCancelado = "Operação Cancelada pelo Usuário!";

// What the loader takes of a file at most, so that a hostile file is refused
// as it is read and memory stays bounded whatever its size. The bounds stand
// far above any file a municipality sends, so that no file the court's
// schemas accept is refused by them:
// - the schemas give their strings no maxLength, and a record's texts are
//   only kept up to kTextoGuardado characters each (the widest column takes
//   500; DescricaoAlteracao stores its first 255): the rest of a text is
//   counted, not kept. A text past a million characters (a whole book in one
//   element) is no court file; the validator, which holds a value whole,
//   then holds a few MiB at most;
// - a record's one open list, a supplier's bank accounts (ContaCorrente, six
//   elements each, not loaded), gets room for more than 8,000 accounts;
//   its nodes with their kept texts stay below some 60 MiB;
// - no element of theirs carries more than two attributes (Tipo; the root's
//   schemaLocation).
constexpr size_t kTextoMaximo = 1000000;
constexpr size_t kTextoGuardado = 1024;
constexpr size_t kElementosPorRegistro = 50000;
constexpr size_t kAtributosMaximo = 16;
constexpr plat::XmlStreamEvents::Limits kLimites{kTextoMaximo, kAtributosMaximo};

void emMaiusculas(std::string& r) {
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

std::string maiusculas(std::string_view s) {
    std::string r(s);
    emMaiusculas(r);
    return r;
}

bool soBrancos(std::string_view s) { return plat::apara(s).empty(); }

// Every character a digit 0 to 9 (also for an empty text).
bool E_NUMERICO(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The integer of a text written as one (optional sign, digits), when it fits.
std::optional<int64_t> inteiro(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    const char* ini = s.data();
    if (*ini == '+') ++ini;
    const auto [fim, ec] = std::from_chars(ini, s.data() + s.size(), v);
    if (ec != std::errc() || fim != s.data() + s.size()) return std::nullopt;
    return v;
}

// The first `n` characters of a UTF-8 text.
std::string primeiros(const std::string& s, size_t n) {
    size_t pos = 0, chars = 0;
    while (pos < s.size() && chars < n) {
        plat::win1252::nextCodePoint(s, pos);
        ++chars;
    }
    return s.substr(0, pos);
}

std::string comZeros(int64_t v, int digitos) {
    std::string t = std::to_string(v < 0 ? -v : v);
    if (int(t.size()) < digitos) t.insert(0, size_t(digitos) - t.size(), '0');
    return v < 0 ? "-" + t : t;
}

// A value the file cannot give: the reason goes into the refusal message.
struct Recusa {
    std::string causa;
};

// ---- table metadata -------------------------------------------------------------

enum class TipoColuna { Inteiro, Decimal, Texto, Data, Outro };

struct Coluna {
    std::string nome;
    TipoColuna tipo = TipoColuna::Outro;
    int64_t minimo = 0, maximo = 0;  // integers
    int inteiros = 0, decimais = 0;  // exact decimals
    int tamanho = 0;                 // characters of a text
};

struct Tabela {
    std::string nome;
    std::vector<Coluna> colunas;
    std::unordered_map<std::string, int> indice;
    plat::Statement insert;
    bool preparado = false;
    int coluna(const std::string& nome) const {
        const auto it = indice.find(nome);
        return it == indice.end() ? -1 : it->second;
    }
    // By the rules' own name texts, which never move: no text is built per value.
    std::unordered_map<const char*, int> porRegra;
    int coluna(const char* nome) {
        const auto it = porRegra.find(nome);
        if (it != porRegra.end()) return it->second;
        return porRegra.emplace(nome, coluna(std::string(nome))).first->second;
    }
};

Tabela leTabela(plat::Database& db, const std::string& nome, plat::Transaction* tx) {
    Tabela t;
    t.nome = nome;
    const plat::ResultSet rs = db.select(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, "
        "F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
        "RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION",
        {nome}, tx);
    for (const auto& row : rs.rows) {
        Coluna c;
        c.nome = row[0].asString();
        const int tipo = int(row[1].asInt());
        const int escala = row[2].isNull() ? 0 : int(-row[2].asInt());
        const int precisao = row[3].isNull() ? 0 : int(row[3].asInt());
        switch (tipo) {
            case 7:
            case 8:
            case 16:
                if (escala > 0) {
                    c.tipo = TipoColuna::Decimal;
                    const int p = precisao > 0 ? precisao : (tipo == 7 ? 4 : tipo == 8 ? 9 : 18);
                    c.decimais = escala;
                    c.inteiros = p - escala;
                } else {
                    c.tipo = TipoColuna::Inteiro;
                    c.minimo = tipo == 7   ? std::numeric_limits<int16_t>::min()
                               : tipo == 8 ? std::numeric_limits<int32_t>::min()
                                           : std::numeric_limits<int64_t>::min();
                    c.maximo = tipo == 7   ? std::numeric_limits<int16_t>::max()
                               : tipo == 8 ? std::numeric_limits<int32_t>::max()
                                           : std::numeric_limits<int64_t>::max();
                }
                break;
            case 14:
            case 37:
                c.tipo = TipoColuna::Texto;
                c.tamanho = row[4].isNull() ? 32765 : int(row[4].asInt());
                break;
            case 12:
                c.tipo = TipoColuna::Data;
                break;
            default:
                c.tipo = TipoColuna::Outro;
        }
        t.indice[c.nome] = int(t.colunas.size());
        t.colunas.push_back(std::move(c));
    }
    return t;
}

// The value bound for a column, typed as the column is (the database then
// converts nothing), or the reason it cannot be stored.
plat::Value confere(const Coluna& c, const std::string& valor) {
    switch (c.tipo) {
        case TipoColuna::Inteiro: {
            const std::string t = plat::apara(valor);
            if (t.find(',') != std::string::npos) throw Recusa{"número com vírgula"};
            size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
            if (i == t.size() || !E_NUMERICO(std::string_view(t).substr(i))) throw Recusa{"valor não numérico"};
            const std::optional<int64_t> v = inteiro(t);
            if (!v || *v < c.minimo || *v > c.maximo) throw Recusa{"número fora do limite"};
            return plat::Value(*v);
        }
        case TipoColuna::Decimal: {
            const std::string t = plat::apara(valor);
            if (t.find(',') != std::string::npos) throw Recusa{"número com vírgula"};
            size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
            const size_t ponto = t.find('.', i);
            const std::string_view inteira =
                std::string_view(t).substr(i, ponto == std::string::npos ? t.npos : ponto - i);
            const std::string_view fracao =
                ponto == std::string::npos ? std::string_view() : std::string_view(t).substr(ponto + 1);
            if ((inteira.empty() && fracao.empty()) || !E_NUMERICO(inteira) || !E_NUMERICO(fracao) ||
                (ponto != std::string::npos && fracao.empty()))
                throw Recusa{"valor não numérico"};
            size_t zeros = 0;
            while (zeros + 1 < inteira.size() && inteira[zeros] == '0') ++zeros;
            if (int(inteira.size() - zeros) > c.inteiros || int(fracao.size()) > c.decimais)
                throw Recusa{"número fora do limite"};
            // Exact as an amount when the amount holds it; else the text.
            if (c.decimais <= plat::Money::kDecimals)
                if (const std::optional<plat::Money> m = plat::Money::tryParse(t)) return plat::Value(*m);
            return plat::Value(t);
        }
        case TipoColuna::Texto: {
            size_t pos = 0, chars = 0;
            while (pos < valor.size()) {
                const char32_t cp = plat::win1252::nextCodePoint(valor, pos);
                if (cp == 0xFFFD || plat::win1252::byteOf(cp) < 0)
                    throw Recusa{"caractere fora do código de página Windows-1252"};
                ++chars;
            }
            if (int(chars) > c.tamanho)
                throw Recusa{"texto maior que o campo (" + std::to_string(c.tamanho) + " caracteres)"};
            return plat::Value(valor);
        }
        case TipoColuna::Data: {
            const std::string t = plat::apara(valor);
            int a = 0, m = 0, d = 0;
            char resto = 0;
            if (t.size() != 10 || std::sscanf(t.c_str(), "%4d-%2d-%2d%c", &a, &m, &d, &resto) != 3 || m < 1 || m > 12 ||
                d < 1 || d > plat::Date::daysInMonth(a, m))
                throw Recusa{"data inválida"};
            return plat::Value(plat::Date{a, m, d});
        }
        case TipoColuna::Outro:
            return plat::Value(valor);
    }
    return plat::Value(valor);
}

// ---- a record held while it is mapped ------------------------------------------

struct No {
    std::string nome;    // as written
    std::string maiusc;  // upper-cased
    int pai = -1;        // index in the record, -1 for the record element
    std::vector<std::pair<std::string, std::string>> atributos;
    std::string texto;  // up to kTextoGuardado characters of it
    size_t caracteres = 0;  // of `texto`
    bool filhos = false;
    int linha = 0;
    // One text or CDATA child with something besides blanks.
    bool elementoTexto() const { return !filhos && !soBrancos(texto); }
};

enum class Familia { Cadastros, Balancete, ContasCorrentes };

struct Registro {
    Familia familia;
    const TBlocoCarga* bloco;
    // The first `n` nodes are the record's; the others keep their room for
    // the next record.
    std::vector<No> nos;
    size_t n = 0;
    No& novo() {
        if (n == nos.size()) nos.emplace_back();
        No& no = nos[n++];
        no.pai = -1;
        no.atributos.clear();
        no.texto.clear();
        no.caracteres = 0;
        no.filhos = false;
        return no;
    }
};

// How a pass ended.
enum class Fim { Nenhum, Recusado, Cancelado, ErroBanco };

// The engine's own words of a caught error, empty for the program's own:
// the text a deadlock is told apart by (the user's text is TEXTO_DO_ERRO's).
std::string textoDoBanco(const std::exception& e) {
    return dynamic_cast<const plat::DbError*>(&e) ? std::string(e.what()) : std::string();
}

// A value refusal with where it happened.
struct RecusaValor {
    int linha;
    std::string elemento;
    std::string causa;
};

// A row being filled: the table's columns, and who wrote each.
struct Linha {
    Tabela* tabela = nullptr;
    std::vector<std::optional<std::string>> valores;
    plat::Params ligados;  // the checked values, as bound
    std::vector<const No*> autor;
    std::string nati, natf;
    int escritos = 0;
};

bool identificacao(const std::string& pai) {
    return pai == "GEN:CNPJ" || pai == "GEN:CPF" || pai == "GEN:IDENTIFICACAOESPECIAL" ||
           pai == "GEN:INSCRICAOGENERICA";
}

// CADCLI.MEXER, or MEXER - 1 with four digits for the previous exercise.
std::string exercicioDe(TDM& dm, int modo) {
    const plat::ResultSet rs = dm.Conexao.database().select("SELECT FIRST 1 MEXER FROM CADCLI");
    const std::string mexer =
        rs.empty() || rs.rows[0][0].isNull() ? std::string() : plat::apara(rs.rows[0][0].asString());
    if (modo != 2) return mexer;
    const std::optional<int64_t> ano = inteiro(mexer);
    return ano ? comZeros(*ano - 1, 4) : mexer;
}

}  // namespace

// ---------------------------------------------------------------------------------

class PERCORRE_XML;

struct TCarregaXML::Impl {
    TDM& dm;
    TParametrosCargaXml p;
    plat::Progress& progresso;
    std::function<void()> aposPrimeira;
    int64_t gravados = 0;
    bool recusadoNaLeitura = false;

    std::unique_ptr<TCopiaXml> copia;
    std::map<std::string, Tabela> tabelas;

    // What the Descritor said.
    std::string EXERC;
    int ENTIDADEREZERE = 0;
    int ENTIDADEZORV = 0;
    // Where the root and the Descritor stand: a failure of the deletion or of
    // the DESCRITOR row names them.
    int linhaRaiz = 0, linhaDescritor = 0;

    plat::Database& db() { return dm.Conexao.database(); }
    std::string MM() const { return comZeros(p.mes, 2); }
    std::string textoTipo() const { return TIPOS_ARQUIVO_XML()[size_t(p.tipo)]; }
    std::string textoMes() const { return MESES_CARGA_XML()[size_t(std::clamp(p.mes, 1, 14) - 1)]; }

    // Pass two's reader only finds the tables pass one read: the connection
    // is the loading thread's.
    bool tabelasLidas = false;
    Tabela& tabela(const std::string& nome) {
        auto it = tabelas.find(nome);
        if (it == tabelas.end() && tabelasLidas) throw std::logic_error("tabela não lida na verificação: " + nome);
        if (it == tabelas.end())
            it = tabelas.emplace(nome, leTabela(db(), nome, TRANSACAO_CARGA.active() ? &TRANSACAO_CARGA : nullptr))
                     .first;
        return it->second;
    }

    std::string nomeEntidade() {
        if (!p.nomeEntidade.empty()) return p.nomeEntidade;
        try {
            const plat::ResultSet rs = db().select("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = ?", {p.entidade});
            if (!rs.empty() && !rs.rows[0][0].isNull()) return rs.rows[0][0].asString();
        } catch (const plat::DbError&) {
        }
        return p.entidade;
    }

    // --- the mapping (CARREGA_VALOR) -------------------------------------------------

    std::string converte(TConversao conv, const std::string& texto) const {
        const bool textoSempre = p.modo == 2 || p.conversaoDiarioConjunto;
        switch (conv) {
            case TConversao::Texto:
                return texto;
            case TConversao::Corte255:
                return primeiros(texto, 255);
            case TConversao::Corte18:
                return primeiros(texto, 18);
            case TConversao::Valor:
                return TCarregaXML::AJUSTA_VALOR(texto);
            case TConversao::Aplicacao:
                try {
                    return TCarregaXML::RETORNA_APLICACAO(texto);
                } catch (const std::invalid_argument&) {
                    throw Recusa{"valor não numérico"};
                }
            case TConversao::InteiroSeDigitos:
            case TConversao::Empenho: {
                if (conv == TConversao::Empenho && textoSempre) return texto;
                if (texto.empty() || !E_NUMERICO(texto)) return texto;
                const std::optional<int64_t> v = inteiro(texto);
                if (!v || *v > std::numeric_limits<int32_t>::max()) throw Recusa{"número fora do limite"};
                return std::to_string(*v);
            }
            case TConversao::Contrato:
                if (textoSempre || !TCarregaXML::IsNumeric(texto)) return texto;
                return std::to_string(*inteiro(plat::apara(texto)));
            case TConversao::Convenio: {
                if (textoSempre) return texto;
                const std::optional<int64_t> v = inteiro(plat::apara(texto));
                if (!v) throw Recusa{"valor não numérico"};
                if (*v > std::numeric_limits<int32_t>::max() || *v < std::numeric_limits<int32_t>::min())
                    throw Recusa{"número fora do limite"};
                return std::to_string(*v);
            }
            case TConversao::Programa:
            case TConversao::Mes: {
                if (conv == TConversao::Programa && p.modo != 2) return texto;
                const std::optional<int64_t> v = inteiro(plat::apara(texto));
                if (!v) throw Recusa{"valor não numérico"};
                if (*v > std::numeric_limits<int32_t>::max() || *v < std::numeric_limits<int32_t>::min())
                    throw Recusa{"número fora do limite"};
                return comZeros(*v, conv == TConversao::Programa ? 4 : 2);
            }
        }
        return texto;
    }

    void escreve(Linha& l, const char* coluna, std::optional<std::string> valor, const No& autor) {
        // Only values count as the record's data: an empty element gives none.
        if (valor) ++l.escritos;
        if (coluna == std::string_view(COLUNA_NATI)) {
            l.nati = valor.value_or("");
            return;
        }
        if (coluna == std::string_view(COLUNA_NATF)) {
            l.natf = valor.value_or("");
            return;
        }
        const int i = l.tabela->coluna(coluna);
        if (i < 0) return;  // a column an opener names in another kind's table
        l.valores[size_t(i)] = std::move(valor);
        l.autor[size_t(i)] = &autor;
    }

    bool paiConfere(const TRegraCarga& r, const std::string& pai) const {
        switch (r.pai) {
            case TPaiRegra::Qualquer:
                return true;
            case TPaiRegra::Sob:
                return pai == r.nomePai;
            case TPaiRegra::NaoSob:
                return pai != r.nomePai;
            case TPaiRegra::Identificacoes:
                return identificacao(pai);
        }
        return false;
    }

    // A block's rules by element, in the block's order.
    std::unordered_map<const TBlocoCarga*, std::unordered_map<std::string, std::vector<const TRegraCarga*>>>
        porElemento{};
    const std::unordered_map<std::string, std::vector<const TRegraCarga*>>& regrasDe(const TBlocoCarga& b) {
        auto it = porElemento.find(&b);
        if (it == porElemento.end()) {
            it = porElemento.emplace(&b, std::unordered_map<std::string, std::vector<const TRegraCarga*>>()).first;
            for (const TRegraCarga& r : b.regras) it->second[r.elemento].push_back(&r);
        }
        return it->second;
    }

    void aplicaBloco(const TBlocoCarga& b, const Registro& reg, const No& no, Linha& l) {
        const No* pai = no.pai >= 0 ? &reg.nos[size_t(no.pai)] : nullptr;
        for (const TRegraAtributo& a : b.atributos) {
            const bool vale = a.quando == TQuandoAtributo::Sempre ||
                              (a.quando == TQuandoAtributo::PaiExato && pai && pai->nome == a.nome) ||
                              (a.quando == TQuandoAtributo::ElementoExato && no.nome == a.nome);
            if (vale)
                for (const auto& at : no.atributos) escreve(l, a.coluna, at.second, no);
        }
        const bool texto = no.elementoTexto();
        if (b.soTexto && !texto) return;
        const auto& doElemento = regrasDe(b);
        const auto achadas = doElemento.find(no.maiusc);
        if (achadas == doElemento.end()) return;
        static const std::string semPai;
        const std::string& paiNome = pai ? pai->maiusc : semPai;
        for (const TRegraCarga* regra : achadas->second) {
            const TRegraCarga& r = *regra;
            if (!paiConfere(r, paiNome)) continue;
            if (!texto) {
                // No content: the column is left null.
                escreve(l, r.coluna, std::nullopt, no);
                continue;
            }
            try {
                escreve(l, r.coluna, converte(r.conversao, no.texto), no);
            } catch (const Recusa& e) {
                throw RecusaValor{no.linha, no.nome, e.causa};
            }
            if (r.coluna2) escreve(l, r.coluna2, std::string(r.valor2), no);
        }
    }

    // CARREGA_VALOR over the whole record, depth first in document order.
    void CARREGA_VALOR(const Registro& reg, Linha& l) {
        for (size_t k = 0; k < reg.n; ++k) {
            const No& no = reg.nos[k];
            switch (reg.familia) {
                case Familia::Cadastros:
                    for (const TBlocoCarga& b : REGRAS_CADASTROS())
                        if (reg.bloco == &b || (b.abridor && no.nome == b.abridor)) aplicaBloco(b, reg, no, l);
                    break;
                case Familia::Balancete:
                case Familia::ContasCorrentes:
                    aplicaBloco(*reg.bloco, reg, no, l);
                    break;
            }
        }
    }

    // The row of a record with its keys, every value checked against its column.
    Linha monta(const Registro& reg) {
        Linha l;
        l.tabela = &tabela(reg.bloco->tabela);
        l.valores.assign(l.tabela->colunas.size(), std::nullopt);
        l.autor.assign(l.tabela->colunas.size(), nullptr);
        CARREGA_VALOR(reg, l);
        const No& raiz = reg.nos.front();
        if (l.escritos == 0) throw RecusaValor{raiz.linha, raiz.nome, "registro sem dados reconhecidos"};

        auto poe = [&](const char* coluna, std::string valor) {
            const int i = l.tabela->coluna(coluna);
            if (i >= 0) {
                l.valores[size_t(i)] = std::move(valor);
                l.autor[size_t(i)] = &raiz;
            }
        };
        if (reg.familia == Familia::Balancete) {
            auto valor = [&](const char* c) -> std::string {
                const int i = l.tabela->coluna(c);
                return i >= 0 && l.valores[size_t(i)] ? *l.valores[size_t(i)] : std::string();
            };
            // GRAVAR: the row is whole only with its five values and both natures.
            const bool GRAVAR = !valor("BALCO").empty() && !valor("SALDO_INICIAL").empty() && !valor("CREDI").empty() &&
                                !valor("DEBIT").empty() && !valor("SALDO_FINAL").empty() &&
                                !plat::apara(l.nati).empty() && !plat::apara(l.natf).empty();
            if (!GRAVAR) throw RecusaValor{raiz.linha, raiz.nome, "registro MovimentoMensal incompleto"};
            poe("UG", std::to_string(ENTIDADEZORV));
            poe("MES", std::to_string(p.mes));
            auto credora = [&](const char* c, const std::string& nat) {
                const int i = l.tabela->coluna(c);
                if (i < 0 || !l.valores[size_t(i)] || nat != "C") return;
                std::string& v = *l.valores[size_t(i)];
                const std::string t = plat::apara(v);
                if (t.find_first_of("123456789") == std::string::npos) return;  // zero stays 0
                v = t[0] == '-' ? t.substr(1) : "-" + t;
            };
            credora("SALDO_INICIAL", l.nati);
            credora("SALDO_FINAL", l.natf);
        } else {
            poe("ENTIDADE_ZORV", std::to_string(ENTIDADEZORV));
            if (reg.bloco->entidadeDaCarga) poe("ENTIDADE_REZERE", std::to_string(ENTIDADEREZERE));
            poe("MES", MM());
            poe("EXERC", EXERC);
            poe("CODIGO", "0");
        }
        l.ligados.assign(l.valores.size(), plat::Value());
        for (size_t i = 0; i < l.valores.size(); ++i) {
            if (!l.valores[i]) continue;
            try {
                l.ligados[i] = confere(l.tabela->colunas[i], *l.valores[i]);
            } catch (const Recusa& e) {
                const No* a = l.autor[i] ? l.autor[i] : &raiz;
                throw RecusaValor{a->linha, a->nome, e.causa};
            }
        }
        return l;
    }

    void insere(Linha& l) { insere(*l.tabela, l.ligados); }
    void insere(Tabela& t, const plat::Params& ligados) {
        if (!t.preparado) {
            std::string cols, marcas;
            for (const Coluna& c : t.colunas) {
                cols += (cols.empty() ? "" : ", ") + c.nome;
                marcas += marcas.empty() ? "?" : ", ?";
            }
            t.insert = db().prepare("INSERT INTO " + t.nome + " (" + cols + ") VALUES (" + marcas + ")");
            t.preparado = true;
        }
        t.insert.execute(ligados, &TRANSACAO_CARGA);
    }

    struct Segunda {
        Fim fim = Fim::Nenhum;
        std::string mensagem;
        std::string doBanco;  // the engine's words of an ErroBanco
        int linhaErro = 0;
        int64_t registros = 0;
    };
    std::optional<plat::XmlIssue> segundaPassagem(PERCORRE_XML& dois, int64_t total, Segunda& r);

    void APAGA_TABELA();
    TResultadoCargaXml carrega(const PERCORRE_XML& um);

    // A write of the second pass that failed, the transaction rolled back:
    // `mensagem` is the user's text (TEXTO_DO_ERRO's), `doBanco` the engine's
    // own words, if it was the engine's. A deadlock is told by the database's
    // translator, which ends the program.
    static void falhaGravacao(int linha, const std::string& mensagem, const std::string& doBanco) {
        if (ERRO_DE_DEADLOCK(doBanco) && MAIUSCULAS(doBanco).find("DEADLOCK") != std::string::npos) {
            TRATA_ERRO(doBanco);
            return;
        }
        plat::prompts().message(kAtencao,
                                "Erro ao Gravar os Registros do XML!!!\rLINHA: " + std::to_string(linha) + "\r" +
                                    mensagem,
                                plat::Icon::Error);
    }
};

// ---- the walk (PERCORRE_XML) ---------------------------------------------------------

namespace {

struct Aberto {
    std::string maiusc;
    bool filhos = false;
};

// A record of pass two as its reader mapped it: the row to insert, or why
// the reading stopped there.
struct Mapeado {
    const TBlocoCarga* bloco = nullptr;
    Tabela* tabela = nullptr;
    plat::Params ligados;
    int linha = 0;
    Fim fim = Fim::Nenhum;
    std::string mensagem;
    std::string doBanco;  // the engine's words of an ErroBanco
};

// Pass two reads and maps on a thread of its own while the loading thread
// inserts: the rows go across in small batches, a few batches at most at a
// time, so memory stays bounded whatever the file's size. Progress and
// Cancelar stay on the loading thread, the window's.
class FilaMapeados {
public:
    static constexpr size_t kLote = 256;
    static constexpr size_t kLotes = 8;

    // False once the loading thread gave up: the reader stops.
    bool poe(std::vector<Mapeado>&& lote) {
        std::unique_lock<std::mutex> trava(m_);
        cheia_.wait(trava, [&] { return desistiu_ || lotes_.size() < kLotes; });
        if (desistiu_) return false;
        lotes_.push_back(std::move(lote));
        vazia_.notify_one();
        return true;
    }
    // The reader's end: the reading's error and anything thrown.
    void fecha(std::optional<plat::XmlIssue> erro, std::exception_ptr excecao) {
        std::lock_guard<std::mutex> trava(m_);
        erro_ = std::move(erro);
        excecao_ = excecao;
        fechada_ = true;
        vazia_.notify_one();
    }
    // The next batch; false when the reader ended and all was taken.
    bool tira(std::vector<Mapeado>& lote) {
        std::unique_lock<std::mutex> trava(m_);
        vazia_.wait(trava, [&] { return fechada_ || !lotes_.empty(); });
        if (lotes_.empty()) return false;
        lote = std::move(lotes_.front());
        lotes_.pop_front();
        cheia_.notify_one();
        return true;
    }
    void desiste() {
        std::lock_guard<std::mutex> trava(m_);
        desistiu_ = true;
        lotes_.clear();
        cheia_.notify_all();
    }
    bool desistiu() const { return desistiu_.load(std::memory_order_relaxed); }
    // Read only after the reader's thread ended.
    const std::optional<plat::XmlIssue>& erro() const { return erro_; }
    std::exception_ptr excecao() const { return excecao_; }

private:
    std::mutex m_;
    std::condition_variable cheia_, vazia_;
    std::deque<std::vector<Mapeado>> lotes_;
    bool fechada_ = false;
    std::atomic<bool> desistiu_{false};
    std::optional<plat::XmlIssue> erro_;
    std::exception_ptr excecao_;
};

}  // namespace

// One streamed pass over the copy. Pass one checks, maps and counts; pass two
// maps again and inserts.
class PERCORRE_XML : public plat::XmlStreamEvents {
public:
    PERCORRE_XML(TCarregaXML::Impl& d, bool grava, int64_t total) : d_(d), grava_(grava), total_(total) {}

    // Pass two on its reader's thread: records mapped into `fila`, none
    // inserted, no progress told (the loading thread does both).
    void mapeiaPara(FilaMapeados& fila) { fila_ = &fila; }
    // The reader's last batch.
    void esvazia() {
        if (fila_ && !lote_.empty()) fila_->poe(std::move(lote_));
        lote_.clear();
    }

    Fim fim = Fim::Nenhum;
    std::string mensagem;  // the refusal's text, or the user's text of the database's error
    std::string doBanco;   // the engine's words of an ErroBanco
    bool valorRecusado = false;
    int linhaErro = 0;
    int64_t registros = 0;

    Limits limits() const override { return kLimites; }

    // The line of the last start tag read: where the reading stood.
    int linhaLida = 0;

    void startElement(const std::string& qname, const std::vector<std::pair<std::string, std::string>>& attrs,
                      int line) override {
        if (fim != Fim::Nenhum) return;
        linhaLida = line;
        if (reg_) {
            if (reg_->n >= kElementosPorRegistro) {
                const No& raiz = reg_->nos.front();
                grande(raiz.linha, raiz.nome,
                       "registro com mais de " + std::to_string(kElementosPorRegistro) + " elementos");
                return;
            }
            No& pai = reg_->nos[size_t(pilhaReg_.back())];
            // Only an element without children has a value: the text around
            // children is never read, so it is not kept.
            if (!pai.filhos) {
                pai.texto.clear();
                pai.caracteres = 0;
            }
            No& no = reg_->novo();
            no.nome = qname;
            no.maiusc = qname;
            emMaiusculas(no.maiusc);
            no.pai = pilhaReg_.back();
            no.atributos = attrs;
            no.linha = line;
            reg_->nos[size_t(no.pai)].filhos = true;
            pilhaReg_.push_back(int(reg_->n - 1));
            return;
        }
        const std::string maiusc = maiusculas(qname);
        if (pilha_.empty()) {
            if (!grava_) d_.linhaRaiz = line;
            raiz(maiusc);
            if (fim != Fim::Nenhum) return;
        } else {
            pilha_.back().filhos = true;
            if (!grava_ && pilha_.size() == 1 && maiusc == "DESCRITOR") d_.linhaDescritor = line;
        }
        texto_.clear();

        const std::string pai = pilha_.empty() ? std::string() : pilha_.back().maiusc;
        const TBlocoCarga* bloco = nullptr;
        Familia familia = Familia::Cadastros;
        if (pai == "LISTACADASTROS") {
            for (const TBlocoCarga& b : REGRAS_CADASTROS())
                if (maiusc == b.chave) bloco = &b;
        } else if (maiusc == "MOVIMENTOMENSAL" && d_.p.tipo == TTipoArquivoXml::ContasContabeis) {
            bloco = &REGRA_BALANCETE();
            familia = Familia::Balancete;
        } else if (pai == "CONTASCORRENTES" || pai == "CONTASCORRENTES_14") {
            const std::string chave = maiusc.size() > 3 && maiusc.compare(maiusc.size() - 3, 3, "_14") == 0
                                          ? maiusc.substr(0, maiusc.size() - 3)
                                          : maiusc;
            for (const TBlocoCarga& b : REGRAS_CONTAS_CORRENTES())
                if (chave == b.chave) bloco = &b;
            familia = Familia::ContasCorrentes;
        }
        pilha_.push_back({maiusc, false});
        if (!bloco) return;

        if (!descritorVisto()) return;
        blocoReg_ = bloco;
        if (fila_) {
            // Cancelar and the caption are the loading thread's, record by record.
        } else if (d_.progresso.cancelRequested()) {
            fim = Fim::Cancelado;
            return;
        }
        if (!fila_ && bloco != ultimoBloco_) {
            d_.progresso.setText(bloco->legenda);
            ultimoBloco_ = bloco;
        }
        // The last record's nodes keep their room for the next one.
        if (livre_) {
            reg_ = std::move(livre_);
            reg_->familia = familia;
            reg_->bloco = bloco;
            reg_->n = 0;
        } else {
            reg_ = std::make_unique<Registro>(Registro{familia, bloco, {}, 0});
        }
        No& no = reg_->novo();
        no.nome = qname;
        no.maiusc = maiusc;
        no.atributos = attrs;
        no.linha = line;
        pilhaReg_.assign(1, 0);
    }

    void text(const std::string& utf8) override {
        if (fim != Fim::Nenhum) return;
        if (reg_) {
            No& no = reg_->nos[size_t(pilhaReg_.back())];
            if (!no.filhos) guarda(no, utf8);
        } else if (texto_.size() < 4096) {
            texto_ += utf8;
        }
    }

    void endElement(const std::string&) override {
        if (fim != Fim::Nenhum) return;
        if (reg_) {
            pilhaReg_.pop_back();
            if (pilhaReg_.empty()) {
                registro();
                livre_ = std::move(reg_);
                pilha_.pop_back();
            }
            return;
        }
        const Aberto a = pilha_.back();
        pilha_.pop_back();
        if (!a.filhos && !soBrancos(texto_)) descritor(a.maiusc, plat::apara(texto_));
        texto_.clear();
        // The end of the document: a file without records still needs its Descritor.
        if (pilha_.empty()) descritorVisto();
    }

    // Pass one reads on after a refusal, silent: without a schema its reading
    // is the file's check. Only Cancelar, a failed read or a record no court
    // file can hold stops it.
    bool stop() override {
        if (fila_ && fila_->desistiu()) return true;
        return grava_ ? fim != Fim::Nenhum : (fim == Fim::Cancelado || fim == Fim::ErroBanco || grande_);
    }

    // Pass one stopped at a bound that needs only the file to judge.
    bool limiteExcedido() const { return grande_; }

private:
    // A text kept up to kTextoGuardado characters: every column reads less
    // (or refuses more). Blanks alone so far are cut to one more than the
    // widest column first, so that a value after them is still read, and a
    // text column still finds it too long.
    static void guarda(No& no, const std::string& utf8) {
        size_t n = 0;
        for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
        if (no.caracteres + n <= kTextoGuardado) {
            no.texto += utf8;
            no.caracteres += n;
            return;
        }
        constexpr size_t kBrancos = 501;
        if (no.caracteres > kBrancos && soBrancos(no.texto)) {
            no.texto.resize(kBrancos);
            no.caracteres = kBrancos;
        }
        size_t i = 0;
        while (i < utf8.size() && no.caracteres < kTextoGuardado) {
            size_t j = i + 1;
            while (j < utf8.size() && (uint8_t(utf8[j]) & 0xC0) == 0x80) ++j;
            no.texto.append(utf8, i, j - i);
            ++no.caracteres;
            i = j;
        }
    }

    // A record beyond what the court's files carry: refused at once, read no
    // further.
    void grande(int linha, const std::string& elemento, const std::string& causa) {
        grande_ = true;
        fim = Fim::Recusado;
        valorRecusado = true;
        linhaErro = linha;
        mensagem = "Arquivo com Erros, verifique!!!\rLINHA: " + std::to_string(linha) + "\rELEMENTO: " + elemento +
                   "\rCAUSA DO ERRO: " + causa;
        if (fila_) {
            Mapeado m;
            m.bloco = blocoReg_;
            m.linha = linha;
            m.fim = Fim::Recusado;
            m.mensagem = mensagem;
            lote_.push_back(std::move(m));
            fila_->poe(std::move(lote_));
            lote_.clear();
        }
    }

    void recusa(const std::string& m) {
        fim = Fim::Recusado;
        mensagem = m;
    }

    // The user's text is made here, once; the engine's words are kept for
    // the deadlock's translator.
    void erroDoBanco(const std::exception& e) {
        fim = Fim::ErroBanco;
        mensagem = TEXTO_DO_ERRO(e);
        doBanco = textoDoBanco(e);
    }

    void raiz(const std::string& maiusc) {
        if (grava_) return;
        d_.progresso.setText("Verificando Arquivo...");
        bool nome = false;
        switch (d_.p.tipo) {
            case TTipoArquivoXml::CadastrosContabeis:
                nome = maiusc == "CADASTROSCONTABEIS";
                break;
            case TTipoArquivoXml::ContasContabeis:
                nome = maiusc == "BALANCETECONTABILGERAL" || maiusc == "BALANCETECONTABILGERAL_13" ||
                       maiusc == "BALANCETECONTABILGERAL_14";
                break;
            case TTipoArquivoXml::ContasCorrentes:
                nome = maiusc == "DETALHEMOVIMENTOMENSAL" || maiusc == "DETALHEMOVIMENTOMENSAL_13" ||
                       maiusc == "DETALHEMOVIMENTOMENSAL_14";
                break;
        }
        // Other programs write the court's host: only the path is the kind's.
        const std::string ns = maiusculas(TCarregaXML::NAME(d_.copia->caminho()));
        const std::string fimNs = d_.p.tipo == TTipoArquivoXml::CadastrosContabeis ? "/REZERE/XML/CADASTROSCONTABEIS"
                                                                                   : "/REZERE/XML/DADOSCONTABEIS";
        const bool espaco = ns.size() >= fimNs.size() && ns.compare(ns.size() - fimNs.size(), fimNs.size(), fimNs) == 0;
        if (!nome || !espaco) recusa(kRaizErrada);
    }

    void descritor(const std::string& nome, const std::string& texto) {
        if (grava_) return;
        if (nome == "GEN:ANOEXERCICIO") {
            d_.progresso.setText("Verificando Ano Exercício...");
            viuExercicio_ = true;
            d_.EXERC = texto;
            const std::string esperado = exercicio_;
            if (texto != esperado) recusa("Arquivo XML não é referente ao Exercício de " + esperado + "!!!");
        } else if (nome == "GEN:MESEXERCICIO") {
            d_.progresso.setText("Verificando Mês...");
            viuMes_ = true;
            const std::optional<int64_t> m = inteiro(texto);
            if (!m || *m != d_.p.mes) recusa(kMesErrado);
        } else if (nome == "GEN:ENTIDADE") {
            d_.progresso.setText("Verificando Entidade...");
            viuEntidade_ = true;
            const std::optional<int64_t> codigo = inteiro(texto);
            if (!codigo || *codigo < 0 || *codigo > std::numeric_limits<int32_t>::max()) {
                recusa(kEntidadeDesconhecida);
                return;
            }
            plat::ResultSet rs;
            try {
                rs = d_.db().select("SELECT EMPRESA FROM TABEMPRESA WHERE CODREZERE = ? ORDER BY EMPRESA",
                                    {int64_t(*codigo)});
            } catch (const plat::DbError& e) {
                erroDoBanco(e);
                return;
            }
            if (rs.empty()) {
                recusa(kEntidadeDesconhecida);
                return;
            }
            const std::string empresa = rs.rows[0][0].asString();
            if (empresa != d_.p.entidade) {
                recusa(kOutraEntidade);
                return;
            }
            d_.ENTIDADEREZERE = int(*codigo);
            d_.ENTIDADEZORV = int(rs.rows[0][0].asInt());
        }
    }

    // The Descritor's tests must all have run before the first record.
    bool descritorVisto() {
        if (grava_ || descritorCompleto_) return true;
        if (!viuExercicio_) {
            recusa("Arquivo XML não é referente ao Exercício de " + exercicio_ + "!!!");
        } else if (!viuMes_ && d_.p.tipo != TTipoArquivoXml::CadastrosContabeis) {
            recusa(kMesErrado);
        } else if (!viuEntidade_) {
            recusa(kEntidadeDesconhecida);
        }
        descritorCompleto_ = fim == Fim::Nenhum;
        return descritorCompleto_;
    }

    void registro() {
        if (fila_) {
            mapeia();
            return;
        }
        ++registros;
        try {
            Linha l = d_.monta(*reg_);
            if (grava_) {
                try {
                    d_.insere(l);
                } catch (const std::exception& e) {
                    erroDoBanco(e);
                    linhaErro = reg_->nos.front().linha;
                    return;
                }
            }
        } catch (const RecusaValor& r) {
            fim = Fim::Recusado;
            valorRecusado = true;
            linhaErro = r.linha;
            mensagem = "Arquivo com Erros, verifique!!!\rLINHA: " + std::to_string(r.linha) +
                       "\rELEMENTO: " + r.elemento + "\rCAUSA DO ERRO: " + r.causa;
            return;
        } catch (const plat::DbError& e) {
            erroDoBanco(e);
            linhaErro = reg_->nos.front().linha;
            return;
        }
        d_.progresso.setStep(int(std::min<int64_t>(total_, std::numeric_limits<int>::max())),
                             int(std::min<int64_t>(registros, std::numeric_limits<int>::max())));
    }

    void mapeia() {
        Mapeado m;
        m.bloco = blocoReg_;
        m.linha = reg_->nos.front().linha;
        try {
            Linha l = d_.monta(*reg_);
            m.tabela = l.tabela;
            m.ligados = std::move(l.ligados);
        } catch (const RecusaValor& r) {
            fim = m.fim = Fim::Recusado;
            m.linha = r.linha;
            m.mensagem = "Arquivo com Erros, verifique!!!\rLINHA: " + std::to_string(r.linha) +
                         "\rELEMENTO: " + r.elemento + "\rCAUSA DO ERRO: " + r.causa;
        } catch (const plat::DbError& e) {
            erroDoBanco(e);
            m.fim = fim;
            m.mensagem = mensagem;
            m.doBanco = doBanco;
        }
        lote_.push_back(std::move(m));
        if (lote_.size() >= FilaMapeados::kLote || fim != Fim::Nenhum) {
            if (!fila_->poe(std::move(lote_))) fim = Fim::Cancelado;
            lote_.clear();
            lote_.reserve(FilaMapeados::kLote);
        }
    }

public:
    std::string exercicio_;

private:
    FilaMapeados* fila_ = nullptr;
    std::vector<Mapeado> lote_;
    const TBlocoCarga* blocoReg_ = nullptr;
    TCarregaXML::Impl& d_;
    bool grava_;
    int64_t total_;
    std::vector<Aberto> pilha_;
    std::string texto_;
    std::unique_ptr<Registro> reg_, livre_;
    std::vector<int> pilhaReg_;
    const TBlocoCarga* ultimoBloco_ = nullptr;
    bool viuExercicio_ = false, viuMes_ = false, viuEntidade_ = false, descritorCompleto_ = false;
    bool grande_ = false;
};

// ---- combos and texts ---------------------------------------------------------------

const std::vector<std::string>& TIPOS_ARQUIVO_XML() {
    static const std::vector<std::string> t{"CADASTROS CONTÁBEIS", "CONTAS CONTÁBEIS", "CONTAS CORRENTES"};
    return t;
}

const std::vector<std::string>& MESES_CARGA_XML() {
    static const std::vector<std::string> m{"JANEIRO",
                                            "FEVEREIRO",
                                            "MARÇO",
                                            "ABRIL",
                                            "MAIO",
                                            "JUNHO",
                                            "JULHO",
                                            "AGOSTO",
                                            "SETEMBRO",
                                            "OUTUBRO",
                                            "NOVEMBRO",
                                            "DEZEMBRO",
                                            "13º ENCERRAMENTO PARCIAL",
                                            "14º ENCERRAMENTO FINAL"};
    return m;
}

std::string TIPO_DESCRITOR(TTipoArquivoXml tipo) {
    switch (tipo) {
        case TTipoArquivoXml::CadastrosContabeis:
            return "CADASTRO";
        case TTipoArquivoXml::ContasContabeis:
            return "CONTABIL";
        case TTipoArquivoXml::ContasCorrentes:
            return "CORRENTE";
    }
    return "";
}

// ---- the engine -----------------------------------------------------------------------

TCarregaXML::TCarregaXML(TDM& dm, const TParametrosCargaXml& parametros, plat::Progress& progresso)
    : d_(new Impl{dm, parametros, progresso, {}, 0, false, nullptr, {}, {}, 0, 0}) {}

// Every load and deletion ends its transaction before it returns.
TCarregaXML::~TCarregaXML() = default;

bool TCarregaXML::LE_CONVERSAO_DIARIO_CONJUNTO(TDM& dm) {
    const plat::ResultSet rs = dm.Conexao.database().select("SELECT FIRST 1 CONVERSAO_DIARIO_CONJUNTO FROM CADCLI");
    return !rs.empty() && !rs.rows[0][0].isNull() && plat::apara(rs.rows[0][0].asString()) == "S";
}

std::string TCarregaXML::exercicio() const { return exercicioDe(d_->dm, d_->p.modo); }

int64_t TCarregaXML::registrosGravados() const { return d_->gravados; }
bool TCarregaXML::recusadoNaLeitura() const { return d_->recusadoNaLeitura; }
void TCarregaXML::aposPrimeiraPassagem(std::function<void()> f) { d_->aposPrimeira = std::move(f); }

std::string TCarregaXML::AJUSTA_VALOR(const std::string& texto) { return plat::apara(texto); }

bool TCarregaXML::IsNumeric(const std::string& texto) {
    const std::string t = plat::apara(texto);
    if (t.empty() || t.size() != texto.size()) return false;
    const std::optional<int64_t> v = inteiro(t);
    return v && *v >= std::numeric_limits<int32_t>::min() && *v <= std::numeric_limits<int32_t>::max();
}

std::string TCarregaXML::RETORNA_APLICACAO(const std::string& CODIGO) {
    if (plat::apara(CODIGO).empty()) return "";
    const size_t n = CODIGO.size();
    if (n == 6 || n >= 8) return CODIGO;
    auto parte = [](const std::string& s) -> int64_t {
        const std::string t = plat::apara(s);
        if (t.empty()) return 0;
        const std::optional<int64_t> v = inteiro(t);
        if (!v || *v < 0 || *v > std::numeric_limits<int32_t>::max())
            throw std::invalid_argument("código de aplicação com parte não numérica: " + s);
        return *v;
    };
    if (n < 6) return CODIGO.substr(0, 3) + comZeros(parte(n > 3 ? CODIGO.substr(3, 3) : std::string()), 3);
    return CODIGO.substr(0, 3) + comZeros(parte(CODIGO.substr(4, 3)), 3);  // 7: the fourth character dropped
}

std::string TCarregaXML::NAME(const std::string& nomeDoArquivo) { return NAMESPACE_RAIZ(nomeDoArquivo); }

std::string TCarregaXML::RETORNA_CAMINHO_REZERE() const {
    TEditorXml visor(d_->progresso);
    return visor.RETORNA_CAMINHO_REZERE();
}

std::string TCarregaXML::CAMINHO_SCHEMA_CARGA(const std::string& pasta, const std::string& referencia) const {
    std::string anterior;
    if (d_->p.modo == 2) anterior = exercicio();
    return SCHEMA_DA_REFERENCIA(pasta, referencia, d_->p.modo, anterior);
}

bool TCarregaXML::Valida_xml(const std::string& Caminho) { return valida(Caminho, nullptr); }

bool TCarregaXML::valida(const std::string& Caminho, plat::XmlStreamEvents* walk) {
    auto& pr = plat::prompts();
    d_->copia.reset();
    std::string semCopia;
    {
        plat::ProgressStep passo(d_->progresso, TEXTO_CARREGANDO);
        d_->copia = TCopiaXml::TIRA(Caminho, &semCopia);
    }
    if (!d_->copia) {
        pr.message(kAtencao, semCopia.empty() ? "Arquivo Xml não Encontrado!" : semCopia, plat::Icon::Warning);
        return false;
    }
    const std::string& arquivo = d_->copia->caminho();
    const std::string pasta = RETORNA_CAMINHO_REZERE();
    const plat::XmlProlog prologo = plat::scanXmlProlog(arquivo);

    auto invalido = [&](const plat::XmlIssue& erro) {
        const TErroValidacao e = ERRO_VALIDACAO(erro, LINHA_ARQUIVO(arquivo, erro.line, erro.column));
        pr.message(kAtencao, e.mensagem, plat::Icon::Warning);
        d_->copia.reset();
        return false;
    };
    if (prologo.error) return invalido(*prologo.error);

    std::string schema;
    if (!prologo.schemaReference.empty()) {
        // A reference that names a local file is used as it is; a URL is never fetched.
        if (std::optional<std::string> proprio = TEditorXml::ARQUIVO_LOCAL(prologo.schemaReference)) {
            schema = *proprio;
        } else {
            std::string ARQUIVO = CAMINHO_SCHEMA_CARGA(pasta, prologo.schemaReference);
            std::optional<std::string> achado = ARQUIVO.empty() ? std::nullopt : TEditorXml::ARQUIVO_LOCAL(ARQUIVO);
            if (!achado) {
                if (ARQUIVO.empty()) ARQUIVO = prologo.schemaReference;
                pr.message(kAtencao, "Localize o arquivo " + ARQUIVO, plat::Icon::Warning);
                achado = pr.openFile("Abrir", "*.XSD", "");
            }
            // A schema the user does not give refuses the file.
            if (!achado) {
                d_->copia.reset();
                return false;
            }
            schema = *achado;
        }
    }

    plat::ProgressStep passo(d_->progresso, TEXTO_VALIDANDO);
    // Without a walk the reading still takes no more than a court file holds.
    struct Limitada : plat::XmlStreamEvents {
        Limits limits() const override { return kLimites; }
    } limitada;
    if (schema.empty()) {
        const std::optional<plat::XmlIssue> erro = plat::streamXmlFile(arquivo, walk ? *walk : limitada);
        // A walk that stops the reading (Cancelar) leaves the file unjudged.
        if (erro && !(walk && walk->stop())) return invalido(*erro);
        return true;
    }
    const plat::XmlSchema xsd(fs::path(plat::localPath(schema)));
    if (!xsd.usable()) {
        const auto& issues = xsd.status().issues;
        const plat::XmlIssue erro =
            issues.empty() ? plat::XmlIssue{0, 0, "o arquivo não é um schema XSD"} : issues.front();
        pr.message(kAtencao, TEditorXml::MENSAGEM_SCHEMA_INUTIL(schema, erro), plat::Icon::Warning);
        d_->copia.reset();
        return false;
    }
    if (!walk) {
        const plat::SchemaValidation v = xsd.validateFile(arquivo, &limitada);
        if (!v.ok()) return invalido(v.issues.empty() ? plat::XmlIssue{0, 0, "documento inválido"} : v.issues.front());
        return true;
    }
    // The schema validates on a thread of its own while this one walks the
    // same bytes (the walk tells progress and polls Cancelar): the
    // validation's fault, when it finds one, is still the one told.
    struct Parada : plat::XmlStreamEvents {
        std::atomic<bool> pare{false};
        bool stop() override { return pare.load(std::memory_order_relaxed); }
        // The validator holds a value whole: it takes no more than the walk.
        Limits limits() const override { return kLimites; }
    } parada;
    // The walk, ended early once the validation refused the file.
    struct Caminhada : plat::XmlStreamEvents {
        plat::XmlStreamEvents& walk;
        std::atomic<bool> recusado{false};
        explicit Caminhada(plat::XmlStreamEvents& w) : walk(w) {}
        void startElement(const std::string& qname, const std::vector<std::pair<std::string, std::string>>& attrs,
                          int line) override {
            walk.startElement(qname, attrs, line);
        }
        void text(const std::string& utf8) override { walk.text(utf8); }
        void endElement(const std::string& qname) override { walk.endElement(qname); }
        bool stop() override { return recusado.load(std::memory_order_relaxed) || walk.stop(); }
        Limits limits() const override { return walk.limits(); }
    } caminhada(*walk);
    std::optional<plat::SchemaValidation> v;
    std::exception_ptr excecao;
    std::thread validador([&] {
        try {
            v = xsd.validateFile(arquivo, &parada);
            if (!v->ok()) caminhada.recusado = true;
        } catch (...) {
            excecao = std::current_exception();
        }
    });
    struct Espera {
        Parada& parada;
        std::thread& validador;
        ~Espera() {
            if (!validador.joinable()) return;
            parada.pare = true;
            validador.join();
        }
    } espera{parada, validador};
    const std::optional<plat::XmlIssue> erroLeitura = plat::streamXmlFile(arquivo, caminhada);
    // Cancelar or a failed lookup leaves the file unjudged: no need to wait.
    if (walk->stop()) parada.pare = true;
    validador.join();
    if (excecao) std::rethrow_exception(excecao);
    if (!v->ok()) return invalido(v->issues.empty() ? plat::XmlIssue{0, 0, "documento inválido"} : v->issues.front());
    if (erroLeitura && !walk->stop()) return invalido(*erroLeitura);
    return true;
}

void TCarregaXML::Impl::APAGA_TABELA() {
    if (!TRANSACAO_CARGA.active()) TRANSACAO_CARGA = db().startTransaction();
    const std::string exercicio = exercicioDe(dm, p.modo);
    const std::string mm = MM();
    plat::Transaction* tx = &TRANSACAO_CARGA;
    db().execute("DELETE FROM DESCRITOR WHERE ENTIDADE_ZORV = ? AND MES = ? AND EXERC = ? AND TIPO = ?",
                 {p.entidade, mm, exercicio, TIPO_DESCRITOR(p.tipo)}, tx);
    switch (p.tipo) {
        case TTipoArquivoXml::CadastrosContabeis:
            for (const TBlocoCarga& b : REGRAS_CADASTROS()) {
                const std::string t = b.tabela;
                db().execute("DELETE FROM " + t + " WHERE ENTIDADE_ZORV = ? AND MES = ? AND EXERC = ?",
                             {p.entidade, mm, exercicio}, tx);
                db().execute("DELETE FROM " + t + " WHERE ENTIDADE_ZORV = ? AND MES = ? AND EXERC IS NULL",
                             {p.entidade, mm}, tx);
            }
            break;
        case TTipoArquivoXml::ContasContabeis:
            db().execute("DELETE FROM CONPLA_TCE_MES WHERE UG = ? AND MES = ?", {p.entidade, int64_t(p.mes)}, tx);
            break;
        case TTipoArquivoXml::ContasCorrentes:
            for (const TBlocoCarga& b : REGRAS_CONTAS_CORRENTES())
                db().execute(
                    "DELETE FROM " + std::string(b.tabela) + " WHERE ENTIDADE_ZORV = ? AND MES = ? AND EXERC = ?",
                    {p.entidade, mm, exercicio}, tx);
            break;
    }
}

void TCarregaXML::APAGA_TABELA() { d_->APAGA_TABELA(); }

std::array<bool, 14> TCarregaXML::StatusXML(const std::string& Entidade) const {
    return StatusXML(d_->dm, d_->p.modo, d_->p.tipo, Entidade);
}

std::array<bool, 14> TCarregaXML::StatusXML(TDM& dm, int modo, TTipoArquivoXml tipo, const std::string& Entidade) {
    std::array<bool, 14> meses{};
    const std::string e = plat::apara(Entidade);
    if (e.empty() || !inteiro(e)) return meses;
    const std::string exercicio = exercicioDe(dm, modo);
    const plat::ResultSet rs = dm.Conexao.database().select(
        "SELECT DISTINCT MES FROM DESCRITOR WHERE EXERC = ? AND ENTIDADE_ZORV = ? AND TIPO = ?",
        {exercicio, *inteiro(e), TIPO_DESCRITOR(tipo)});
    for (const auto& row : rs.rows) {
        const std::optional<int64_t> m = inteiro(plat::apara(row[0].asString()));
        if (m && *m >= 1 && *m <= 14) meses[size_t(*m - 1)] = true;
    }
    return meses;
}

TResultadoCargaXml TCarregaXML::EXCLUI() {
    auto& pr = plat::prompts();
    const std::string pergunta = "Deseja realmente excluir os registros de " + d_->textoTipo() +
                                 " referente ao mês de " + d_->textoMes() + " pertencente a entidade " +
                                 d_->nomeEntidade() + "?";
    if (pr.ask(kAtencao, pergunta, plat::Icon::Question, plat::Buttons::YesNo, plat::Answer::No) != plat::Answer::Yes)
        return TResultadoCargaXml::Desistiu;
    try {
        d_->APAGA_TABELA();
        TRANSACAO_CARGA.commit();
    } catch (const std::exception&) {
        TRANSACAO_CARGA.rollbackQuietly();
        pr.message(kAtencao, "Erro ao Excluir os Registros!!!", plat::Icon::Error);
        return TResultadoCargaXml::Falhou;
    }
    pr.message(kAtencao, "Registros do Excluídos com Sucesso!!!", plat::Icon::Information);
    return TResultadoCargaXml::Gravado;
}

TResultadoCargaXml TCarregaXML::INSERE(const std::string& caminho) {
    auto& pr = plat::prompts();
    d_->gravados = 0;
    d_->recusadoNaLeitura = false;
    d_->tabelas.clear();
    d_->tabelasLidas = false;
    d_->EXERC.clear();
    d_->ENTIDADEREZERE = d_->ENTIDADEZORV = 0;
    d_->linhaRaiz = d_->linhaDescritor = 0;
    // Pass one runs with the validation; what it finds is told only after
    // the question, in the window's order.
    PERCORRE_XML um(*d_, false, 0);
    um.exercicio_ = exercicioDe(d_->dm, d_->p.modo);
    if (!valida(caminho, &um)) {
        pr.message(kAtencao, "Operação Cancelada!!!\rArquivo com Erros, verifique!!!", plat::Icon::Warning);
        return TResultadoCargaXml::Recusado;
    }
    if (um.fim == Fim::Cancelado) {
        pr.message(kAtencao, kCancelado, plat::Icon::Warning);
        return TResultadoCargaXml::Cancelado;
    }
    // A record past the loader's bounds needs only the file: refused before
    // the question, as a text past them is.
    if (um.limiteExcedido()) {
        d_->recusadoNaLeitura = true;
        pr.message(kAtencao, um.mensagem, plat::Icon::Warning);
        return TResultadoCargaXml::Recusado;
    }
    const std::string pergunta = "O dados já incluidos de " + d_->textoTipo() + " do mês de " + d_->textoMes() +
                                 " pertencente a entidade " + d_->nomeEntidade() +
                                 " serão excluídos para a Importação!!!\rDeseja realmente continuar?";
    if (pr.ask(kAtencao, pergunta, plat::Icon::Question, plat::Buttons::YesNo, plat::Answer::No) != plat::Answer::Yes)
        return TResultadoCargaXml::Desistiu;

    if (d_->p.tipo == TTipoArquivoXml::CadastrosContabeis) {
        std::string c = maiusculas(caminho);
        for (const std::string_view cedilha : {"\xC3\xA7", "\xC3\x87"})
            for (size_t i = c.find(cedilha); i != std::string::npos; i = c.find(cedilha, i)) c.replace(i, 2, "C");
        std::string mes = maiusculas(d_->textoMes());
        for (size_t i = mes.find("\xC3\x87"); i != std::string::npos; i = mes.find("\xC3\x87", i))
            mes.replace(i, 2, "C");
        const bool confere =
            d_->p.mes == 13 ? c.find("ENCERRAMENTO") != std::string::npos : c.find(mes) != std::string::npos;
        if (!confere) {
            pr.message(kAtencao, kMesErrado, plat::Icon::Warning);
            return TResultadoCargaXml::Recusado;
        }
    }
    try {
        return d_->carrega(um);
    } catch (...) {
        TRANSACAO_CARGA.rollbackQuietly();
        throw;
    }
}

TResultadoCargaXml TCarregaXML::Impl::carrega(const PERCORRE_XML& um) {
    auto& pr = plat::prompts();
    plat::ProgressStep passo(progresso, "Carregando XML...");
    // Pass one (it wrote nothing) ran with the validation: its outcome.
    if (um.fim == Fim::Cancelado) {
        pr.message(kAtencao, kCancelado, plat::Icon::Warning);
        return TResultadoCargaXml::Cancelado;
    }
    if (um.fim != Fim::Nenhum) {
        recusadoNaLeitura = true;
        pr.message(kAtencao, um.mensagem, plat::Icon::Warning);
        return TResultadoCargaXml::Recusado;
    }
    if (um.registros == 0 && p.tipo != TTipoArquivoXml::CadastrosContabeis &&
        pr.ask(kAtencao, "Nenhum registro foi reconhecido no arquivo XML!!!\rDeseja realmente continuar?",
               plat::Icon::Question, plat::Buttons::YesNo, plat::Answer::No) != plat::Answer::Yes)
        return TResultadoCargaXml::Desistiu;
    if (aposPrimeira) aposPrimeira();

    // Pass two: one transaction, rolled back at the first fault.
    TRANSACAO_CARGA = db().startTransaction();
    PERCORRE_XML dois(*this, true, um.registros);
    Segunda r;
    std::optional<plat::XmlIssue> erro;
    // Outside the records a failure names the line of what was being done:
    // the deletion stands for the root, the DESCRITOR row for the Descritor.
    int linhaFalha = linhaRaiz;
    try {
        APAGA_TABELA();
        linhaFalha = -1;
        erro = segundaPassagem(dois, um.registros, r);
        linhaFalha = linhaDescritor > 0 ? linhaDescritor : linhaRaiz;
        if (r.fim == Fim::Nenhum && !erro) {
            const std::string tipo = TIPO_DESCRITOR(p.tipo);
            db().execute("DELETE FROM DESCRITOR WHERE ENTIDADE_ZORV = ? AND MES = ? AND EXERC = ? AND TIPO = ?",
                         {p.entidade, MM(), EXERC, tipo}, &TRANSACAO_CARGA);
            db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (?, ?, ?, ?)",
                         {p.entidade, MM(), EXERC, tipo}, &TRANSACAO_CARGA);
        }
    } catch (const std::exception& e) {
        TRANSACAO_CARGA.rollbackQuietly();
        const int linha = linhaFalha < 0 ? dois.linhaLida : linhaFalha;
        falhaGravacao(linha, TEXTO_DO_ERRO(e), textoDoBanco(e));
        return TResultadoCargaXml::Falhou;
    }
    if (r.fim == Fim::Cancelado) {
        TRANSACAO_CARGA.rollback();
        pr.message(kAtencao, kCancelado, plat::Icon::Warning);
        return TResultadoCargaXml::Cancelado;
    }
    if (r.fim != Fim::Nenhum || erro) {
        // The failure below is the one to tell, also when the engine is gone.
        TRANSACAO_CARGA.rollbackQuietly();
        const int linha = r.fim != Fim::Nenhum ? r.linhaErro : erro->line;
        const std::string texto = r.fim != Fim::Nenhum ? r.mensagem : erro->message;
        falhaGravacao(linha, texto, r.fim == Fim::ErroBanco ? r.doBanco : std::string());
        return TResultadoCargaXml::Falhou;
    }
    TRANSACAO_CARGA.commit();
    gravados = r.registros;
    pr.message(kAtencao, "Registros do XML Gravados com Sucesso!!!", plat::Icon::Information);
    return TResultadoCargaXml::Gravado;
}

// Pass two: the reader's thread parses and maps while this one inserts, in
// file order, polling Cancelar and telling the count record by record.
std::optional<plat::XmlIssue> TCarregaXML::Impl::segundaPassagem(PERCORRE_XML& dois, int64_t total, Segunda& r) {
    FilaMapeados fila;
    dois.mapeiaPara(fila);
    const std::string arquivo = copia->caminho();
    tabelasLidas = true;
    std::thread leitor([&] {
        std::optional<plat::XmlIssue> erro;
        std::exception_ptr excecao;
        try {
            erro = plat::streamXmlFile(arquivo, dois);
            dois.esvazia();
        } catch (...) {
            excecao = std::current_exception();
        }
        fila.fecha(std::move(erro), excecao);
    });
    // However this ends, the reader stops and is gone before the caller
    // rolls back or commits.
    struct Encerra {
        TCarregaXML::Impl& d;
        FilaMapeados& fila;
        std::thread& leitor;
        ~Encerra() {
            fila.desiste();
            if (leitor.joinable()) leitor.join();
            d.tabelasLidas = false;
        }
    } encerra{*this, fila, leitor};

    const TBlocoCarga* ultimo = nullptr;
    auto para = [&](Fim fim, std::string mensagem, int linha, std::string doBanco = {}) {
        r.fim = fim;
        r.mensagem = std::move(mensagem);
        r.linhaErro = linha;
        r.doBanco = std::move(doBanco);
    };
    std::vector<Mapeado> lote;
    while (r.fim == Fim::Nenhum && fila.tira(lote)) {
        for (Mapeado& m : lote) {
            if (progresso.cancelRequested()) {
                para(Fim::Cancelado, {}, 0);
                break;
            }
            if (m.bloco != ultimo) {
                progresso.setText(m.bloco->legenda);
                ultimo = m.bloco;
            }
            ++r.registros;
            if (m.fim != Fim::Nenhum) {
                para(m.fim, std::move(m.mensagem), m.linha, std::move(m.doBanco));
                break;
            }
            try {
                insere(*m.tabela, m.ligados);
            } catch (const std::exception& e) {
                para(Fim::ErroBanco, TEXTO_DO_ERRO(e), m.linha, textoDoBanco(e));
                break;
            }
            progresso.setStep(int(std::min<int64_t>(total, std::numeric_limits<int>::max())),
                              int(std::min<int64_t>(r.registros, std::numeric_limits<int>::max())));
        }
    }
    fila.desiste();
    leitor.join();
    if (r.fim != Fim::Nenhum) return std::nullopt;
    if (fila.excecao()) std::rethrow_exception(fila.excecao());
    return fila.erro();
}
