// In-memory sets as the writers fill them: row by row, sorted or not, read
// by field name on every row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clientdataset.h"

using namespace plat;

namespace {

// One row to append, with TIPO and NOME as text; an empty TIPO is an ordinary value that still
// takes part in sorting.
struct Linha {
    std::string tipo, nome;
};

// Walks from first() to eof() in the set's current order and filter, so it leaves the cursor past
// the last row; callers that need a position must set it again.
std::vector<std::string> nomes(ClientDataSet& cds) {
    std::vector<std::string> out;
    for (cds.first(); !cds.eof(); cds.next()) out.push_back(cds.fieldByName("NOME").asString());
    return out;
}

// Fields must be defined before createDataSet(), which builds an empty set in memory with no
// connection behind it.
void defineTipoNome(ClientDataSet& cds) {
    cds.defineField({"TIPO", FieldType::VarChar, 1});
    cds.defineField({"NOME", FieldType::VarChar, 20});
    cds.createDataSet();
}

// Appends, fills and posts one row; the sorted test expects the cursor to stay on this row after
// post().
void acrescenta(ClientDataSet& cds, const Linha& l) {
    cds.append();
    cds.fieldByName("TIPO") = l.tipo;
    cds.fieldByName("NOME") = l.nome;
    cds.post();
}

// Only three TIPO values (A, P, empty) and many four-letter names, so every sort used below meets
// ties; the distinct names make the order of tied rows visible.
const std::vector<Linha> kLinhas = {{"A", "um"},    {"P", "dois"}, {"A", "tres"}, {"", "quatro"},
                                    {"P", "cinco"}, {"A", "seis"}, {"P", "sete"}, {"", "oito"}};

// Each row appended lands where sorting the whole set again puts it: ties in
// the order they came, the cursor on the new row.
TEST(DataSetMemoria, AppendingToASortedSetKeepsTheOrderOfAFullSort) {
    // Captureless lambdas convert to the plain function pointer, so each case can sort both sets
    // the same way.
    struct Caso {
        const char* nome;
        void (*ordena)(ClientDataSet&);
    };
    const Caso casos[] = {
        {"descending key",
         [](ClientDataSet& c) {
             // The second member set to true sorts descending, as the SALDO sort in the other
             // suite shows (100.50, 0, -3.25).
             c.setSort({{"TIPO", true, false}});
         }},
        {"two keys",
         [](ClientDataSet& c) {
             // TIPO ascending, then NOME descending among rows of the same TIPO.
             c.setSort({{"TIPO", false, false}, {"NOME", true, false}});
         }},
        {"index field names", [](ClientDataSet& c) { c.setIndexFieldNames("TIPO"); }},
        {"comparator",
         [](ClientDataSet& c) {
             // Compares by NOME length only: "dois", "tres", "seis", "sete" and "oito" all have
             // four letters, so five rows tie and must keep the order they were appended in.
             c.setComparator([](const RowView& a, const RowView& b) {
                 return a["NOME"].asString().size() < b["NOME"].asString().size();
             });
         }},
    };
    // Each case builds one set sorted before any row exists and another sorted after all rows are
    // in; both must list the same names.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ClientDataSet cds("Cds");
        defineTipoNome(cds);
        // Sorting comes first here, so every append has to find the new row's place by itself.
        caso.ordena(cds);
        for (const Linha& l : kLinhas) {
            acrescenta(cds, l);
            // Wherever the sort puts the posted row, the current row must be that row and not a
            // neighbour.
            EXPECT_EQ(cds.fieldByName("NOME").asString(), l.nome) << "the cursor stays on the new row";
        }
        const std::vector<std::string> aoAcrescentar = nomes(cds);
        ClientDataSet todos("Todos");
        defineTipoNome(todos);
        for (const Linha& l : kLinhas) acrescenta(todos, l);
        // Sorting the full set afterwards is the reference; a tied row appended later must end up
        // after the earlier ones, just as in this stable full sort.
        caso.ordena(todos);
        EXPECT_EQ(aoAcrescentar, nomes(todos));
    }
}

TEST(DataSetMemoria, AnEditedRowStaysInAnUnsortedSetAndMovesInASortedOne) {
    ClientDataSet cds("Cds");
    defineTipoNome(cds);
    for (const Linha& l : kLinhas) acrescenta(cds, l);
    // recNo counts from 1, so row 3 is "tres".
    cds.setRecNo(3);
    cds.edit();
    cds.fieldByName("TIPO") = "Z";
    cds.post();
    // With no sort the edited row keeps its place, and the walk below finds the order of appending
    // unchanged.
    EXPECT_EQ(cds.recNo(), 3);
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "tres");
    EXPECT_EQ(nomes(cds), (std::vector<std::string>{"um", "dois", "tres", "quatro", "cinco", "seis", "sete", "oito"}));

    // Descending TIPO puts the Z row ("tres") first and the two empty TIPO rows last, "quatro"
    // then "oito" in append order, so last() lands on "oito".
    cds.setSort({{"TIPO", true, false}});
    cds.last();
    cds.edit();
    cds.fieldByName("TIPO") = "Z";
    cds.post();
    // Now that "oito" also has Z, it moves up. It ties with "tres" and goes after it, because
    // "tres" came first.
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "oito");
    EXPECT_EQ(cds.recNo(), 2) << "after the other Z, which was there first";
}

// Names are found again after the fields change under them.
TEST(DataSetMemoria, FieldNamesFollowTheFieldsAsTheyChange) {
    ClientDataSet cds("Cds");
    cds.defineField({"A", FieldType::Integer});
    cds.defineField({"B", FieldType::Integer});
    // The lookup ignores case: "b" finds B at index 1.
    EXPECT_EQ(cds.fieldIndex("b"), 1);
    // Renaming through the reference fieldDefs() returns must be seen by later lookups. After the
    // swap B is at 0, C at 1, and A is gone (-1).
    cds.fieldDefs()[1].name = "C";
    cds.fieldDefs()[0].name = "B";
    EXPECT_EQ(cds.fieldIndex("B"), 0);
    EXPECT_EQ(cds.fieldIndex("C"), 1);
    EXPECT_EQ(cds.fieldIndex("A"), -1);
    // The same spelling held in one buffer, asking for one field after another.
    std::string nome = "C";
    EXPECT_EQ(cds.fieldIndex(nome), 1);
    nome = "B";
    EXPECT_EQ(cds.fieldIndex(nome), 0);

    // A packet brings fields of its own, a duplicate name found first.
    cds.loadFromXml(R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
                    R"(<FIELD attrname="X" fieldtype="i4"/><FIELD attrname="B" fieldtype="i4"/>)"
                    R"(<FIELD attrname="b" fieldtype="i4"/></FIELDS><PARAMS/></METADATA><ROWDATA/></DATAPACKET>)");
    // The packet replaces all fields with X, B and b. B and b match either spelling, and the first
    // of them, at index 1, wins; C from the old fields is not found.
    EXPECT_EQ(cds.fieldIndex("B"), 1);
    EXPECT_EQ(cds.fieldIndex("b"), 1);
    EXPECT_EQ(cds.fieldIndex("C"), -1);
}

// What a field keeps of the value set to it.
TEST(DataSetMemoria, ValuesSetAreHeldInTheFieldsKind) {
    ClientDataSet cds("Cds");
    cds.defineField({"T", FieldType::VarChar, 5});
    FieldDef mascara{"M", FieldType::VarChar, 3};
    mascara.editMask = "000;1;_";
    cds.defineField(mascara);
    cds.defineField({"I", FieldType::Integer});
    // A Numeric field, so the cases below expect Money values in it.
    cds.defineField({"N", FieldType::Numeric, 0, false, 2});
    cds.defineField({"D", FieldType::Date});
    cds.createDataSet();
    struct Caso {
        const char* campo;
        Value dado, guardado;
    };
    const Caso casos[] = {
        {"T", Value("abcde"), Value("abcde")},
        {"T", Value("abcdef"), Value("abcde")},
        {"T", Value("\xC3\xA3\xC3\xA9\xC3\xAD\xC3\xB5\xC3\xBA"), Value("\xC3\xA3\xC3\xA9\xC3\xAD\xC3\xB5\xC3\xBA")},
        {"T", Value("\xC3\xA3\xC3\xA9\xC3\xAD\xC3\xB5\xC3\xBAx"), Value("\xC3\xA3\xC3\xA9\xC3\xAD\xC3\xB5\xC3\xBA")},
        {"T", Value(123456), Value("12345")},
        {"T", Value(Money::parse("1.5")), Value("1.5")},
        {"M", Value("12345"), Value("12345")},
        {"I", Value("42"), Value(42)},
        {"I", Value(7), Value(7)},
        {"N", Value(3), Value(Money::parse("3"))},
        {"N", Value(Money::parse("2.25")), Value(Money::parse("2.25"))},
        {"D", Value("31/12/2013"), Value(Date{2013, 12, 31})},
        {"D", Value(Timestamp{Date{2013, 1, 2}, Time{10, 0, 0}}), Value(Date{2013, 1, 2})},
    };
    // Each case goes in on a fresh appended row, once from a named Value and once from a
    // temporary; both must store the same converted value.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " <- " + c.dado.asString());
        cds.append();
        const Value copia = c.dado;
        cds.fieldByName(c.campo) = copia;
        EXPECT_EQ(cds.fieldByName(c.campo).value(), c.guardado);
        cds.fieldByName(c.campo) = Value(c.dado);
        EXPECT_EQ(cds.fieldByName(c.campo).value(), c.guardado);
        // Setting from the named Value must not change it, for instance by moving from it.
        EXPECT_EQ(copia, c.dado) << "the value set is left as it was";
        // cancel() drops the appended row, so no case sees what an earlier one stored.
        cds.cancel();
    }
}

// A search walks the rows comparing each value with the one sought.
TEST(DataSetMemoria, LocateMatchesTextsAsItsOptionsSay) {
    ClientDataSet cds("Cds");
    cds.defineField({"NOME", FieldType::VarChar, 20});
    cds.defineField({"N", FieldType::Integer});
    cds.createDataSet();
    // Rows hold NOME texts that differ only in case or by a suffix, plus an empty text in row 4.
    for (auto [nome, n] : {std::pair{"Saude", 1}, {"SAUDE BASICA", 2}, {"saude", 3}, {"", 4}}) {
        cds.append();
        cds.fieldByName("NOME") = nome;
        cds.fieldByName("N") = n;
        cds.post();
    }
    // Row 5 never has NOME set, so it holds null and not an empty text.
    cds.append();
    cds.fieldByName("N") = 5;
    cds.post();
    struct Caso {
        const char* campo;
        Value procurado;
        LocateOptions opcoes;
        int achado;  // N of the row found, 0 for none
    };
    // "SAUDE" without options finds nothing, because "SAUDE BASICA" only matches as a prefix. An
    // empty text matches row 4 exactly but row 1 as a prefix, since every text starts with it.
    // Only a null Value finds row 5. Text "3" matches the integer 3.
    const Caso casos[] = {
        {"NOME", Value("saude"), {}, 3},
        {"NOME", Value("SAUDE"), {}, 0},
        {"NOME", Value("SAUDE"), {.caseInsensitive = true}, 1},
        {"NOME", Value("SAUDE B"), {.partialKey = true}, 2},
        {"NOME", Value("sau"), {.caseInsensitive = true, .partialKey = true}, 1},
        {"NOME", Value(""), {}, 4},
        {"NOME", Value(""), {.partialKey = true}, 1},
        {"NOME", Value(), {}, 5},
        {"N", Value("3"), {}, 3},
        {"N", Value(4), {}, 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " = '" + c.procurado.asString() + "'");
        // The cursor goes back to the first row before every search; when a row is found the
        // cursor is left on it, where N is read.
        cds.first();
        const bool achou = cds.locate(c.campo, {c.procurado}, c.opcoes);
        EXPECT_EQ(achou, c.achado != 0);
        if (achou) EXPECT_EQ(cds.fieldByName("N").asInteger(), c.achado);
    }
}

}  // namespace
