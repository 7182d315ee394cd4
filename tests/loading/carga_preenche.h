#pragma once
// Documents whose every element is set through the program's bindings, walked
// from each class's element table: every text, date, amount, integer and
// attribute, every child (the first alternative of a choice) and one item of
// every list. Used by the loader's tests and its benchmark.

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/xmlbinding.h"
#include "platform/money.h"
#include "platform/value.h"
#include "platform/xml.h"

namespace carga {

struct Preenchimento {
    // Texts and integers by element name; the rest get plain values.
    std::map<std::string, std::string> valores = {
        {"NatInicial", "D"},
        {"NatFinal", "C"},
        {"ContaContabil", "111110100"},
        {"gen:Ano", "2013"},
        {"AnoEmissao", "2013"},
        {"gen:AnoExercicio", "2013"},
        {"OperacaoCadastro", "INCLUSAO"},
        {"Nome", "NOME"},
        {"CodigoAplicacao", "11000"},
        {"Mes", "3"},
        {"gen:MesExercicio", "3"},
        {"Programa", "0001"},
        {"Funcao", "04"},
        {"SubFuncao", "122"},
        {"Acao", "2001"},
        {"gen:Municipio", "3550308"},
        {"ExercicioCompetencia", "00"},
        {"gen:UF", "SP"},
    };
    int semente = 1;
    // Left out: the other alternative of a choice the schema allows once.
    std::set<std::string> pular = {"CodigoAplicacaoFixoFUNDEB", "CodigoAplicacaoVariavelFUNDEB", "DespesaComLicitacao"};
    // The schema's sequences, by type: (child local name, child type). The
    // elements are set in this order, which is the order they are written.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> tipos;

    static std::string local(const std::string& nome) {
        const size_t i = nome.find(':');
        return i == std::string::npos ? nome : nome.substr(i + 1);
    }

    // Reads every schema file under `pasta`. A root element's anonymous type
    // is named "#" + the element.
    void leSchemas(const std::filesystem::path& pasta) {
        for (const auto& f : std::filesystem::recursive_directory_iterator(pasta)) {
            std::string ext = f.path().extension().string();
            for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
            // The closing periods' schemas rename the same types.
            const std::string nome = f.path().filename().string();
            if (ext != ".xsd" || nome.find("_13") != std::string::npos || nome.find("_14") != std::string::npos)
                continue;
            const plat::XmlDocument doc = plat::XmlDocument::parseFile(f.path());
            for (plat::XmlElement e = doc.root().firstChild(); e; e = e.nextSibling()) {
                // A type several files define (the shared generic one) is read once.
                if (e.localName() == "complexType" && !tipos.count(e.attribute("name")))
                    sequencia(e, tipos[e.attribute("name")]);
                if (e.localName() == "element" && !tipos.count("#" + e.attribute("name")))
                    for (plat::XmlElement c = e.firstChild(); c; c = c.nextSibling())
                        if (c.localName() == "complexType") sequencia(c, tipos["#" + e.attribute("name")]);
            }
        }
    }
    static void sequencia(plat::XmlElement e, std::vector<std::pair<std::string, std::string>>& saida) {
        for (plat::XmlElement c = e.firstChild(); c; c = c.nextSibling()) {
            if (c.localName() == "element")
                saida.emplace_back(c.attribute("name"), local(c.attribute("type")));
            else if (c.localName() != "annotation")
                sequencia(c, saida);
        }
    }

    std::string texto(const std::string& nome) const {
        const auto it = valores.find(nome);
        return it != valores.end() ? it->second : std::to_string(semente % 9 + 1);
    }

    // `tipo`: the node's schema type ("#Root" for the root); empty when unknown.
    void preenche(xmlbinding::TXMLNode* n, const std::string& tipo) {
        using xmlbinding::ValueKind;
        const auto it = tipos.find(tipo);
        const std::vector<std::pair<std::string, std::string>> nada;
        const auto& seq = it == tipos.end() ? nada : it->second;
        auto posicao = [&](const char* nome) {
            for (size_t i = 0; i < seq.size(); ++i)
                if (seq[i].first == local(nome)) return i;
            return seq.size();
        };
        auto tipoDe = [&](const char* nome) {
            const size_t i = posicao(nome);
            return i < seq.size() ? seq[i].second : std::string();
        };
        std::vector<const xmlbinding::ElementDesc*> elementos;
        // An element the binding declares and the schema lacks is never written.
        for (const auto* e : n->ClassType().allElements())
            if (!pular.count(e->name) &&
                (seq.empty() || posicao(e->name) < seq.size() || e->kind == ValueKind::Attribute))
                elementos.push_back(e);
        std::stable_sort(elementos.begin(), elementos.end(),
                         [&](const auto* a, const auto* b) { return posicao(a->name) < posicao(b->name); });
        // The identification choices are the classes made only of gen:
        // children: one alternative.
        bool escolha = !elementos.empty();
        for (const auto* e : elementos)
            escolha = escolha && e->kind == ValueKind::Complex && std::string(e->name).rfind("gen:", 0) == 0;
        for (const auto* e : elementos) {
            switch (e->kind) {
                case ValueKind::Text:
                    n->SetChildText(e->name, texto(e->name));
                    break;
                case ValueKind::Date:
                    n->SetChildDate(e->name, plat::Date{2013, 3, semente % 28 + 1});
                    break;
                case ValueKind::Amount:
                    n->SetChildAmount(e->name, plat::Money::parse(std::to_string(semente) + ".25"));
                    break;
                case ValueKind::Integer:
                    n->SetChildInt(e->name, std::stoi(texto(e->name)));
                    break;
                case ValueKind::Attribute:
                    n->SetAttribute(e->name, "01");
                    break;
                case ValueKind::Complex:
                    preenche(n->GetChildNode(e->name), tipoDe(e->name));
                    break;
                case ValueKind::List:
                    preenche(n->CollectionFor(e->registeredAs)->AddItem(-1), tipoDe(e->name));
                    break;
            }
            if (escolha) break;
        }
    }

    // One item of the list element `tag` under `lista` (of schema type `tipoLista`), filled.
    xmlbinding::TXMLNode* item(xmlbinding::TXMLNode* lista, const std::string& tipoLista, const std::string& tag) {
        xmlbinding::TXMLNode* i = lista->CollectionFor(tag)->AddItem(-1);
        std::string tipo;
        for (const auto& [nome, t] : tipos[tipoLista])
            if (nome == tag) tipo = t;
        preenche(i, tipo);
        return i;
    }
};

}  // namespace carga
