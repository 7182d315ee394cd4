/*
 * Checks that GroupedReport writes a PDF: the output starts with the PDF marker, six groups of 21
 * lines need at least two pages, and writing into a missing folder returns false.
 */
#include "platform/ui/relatorio.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/qtapp.h"
#include "support/testdb.h"

namespace {

TEST(GroupedReport, WritesAPdfWithOnePagePerScreenfulOfGroups) {
    testsupport::qtApp();
    testsupport::TempDir dir;
    plat::GroupedReport r({.title = "Balanços"});
    std::vector<plat::ReportGroup> groups;
    for (int g = 0; g < 6; ++g) {
        // Each group has a heading and 20 lines, 21 lines in all.
        plat::ReportGroup grp{"Entidade " + std::to_string(g) + " – São João", {}};
        for (int i = 0; i < 20; ++i) grp.lines.push_back("Receita prevista atualizada: 1.234,56");
        groups.push_back(grp);
    }
    r.setGroups(groups);
    const std::string pdf = (dir / "balancos.pdf").string();
    ASSERT_TRUE(r.toPdf(pdf));
    const std::string bytes = testsupport::readFile(pdf);
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    // 6 groups of 21 lines do not fit one A4 page at 12 points, and no group is split.
    size_t pages = 0;
    // Counts page objects when each is written as "/Type /Page" followed by a newline.
    for (size_t p = bytes.find("/Type /Page\n"); p != std::string::npos; p = bytes.find("/Type /Page\n", p + 1))
        ++pages;
    // The fallback counts every "/Type /Page" and skips "/Type /Pages", the 12-character form that
    // names the page tree.
    if (pages == 0)
        for (size_t p = bytes.find("/Type /Page"); p != std::string::npos; p = bytes.find("/Type /Page", p + 1))
            if (bytes.compare(p, 12, "/Type /Pages") != 0) ++pages;
    EXPECT_GE(pages, 2u);
    // A folder that does not exist gives false rather than an exception.
    EXPECT_FALSE(r.toPdf((dir / "missing" / "x.pdf").string()));
}

}  // namespace
