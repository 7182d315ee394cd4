/*
 * Tests the path helpers. localPath turns a Windows-style path into a local one through the
 * drive-root lookup installed with setDriveRootLookup. firebirdDatabase leaves server locations as
 * given and localizes the rest. findNoCase and resolveCase match existing files and folders
 * whatever the case of their names.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <filesystem>

#include "support/testdb.h"

using namespace plat;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test.
// Drive roots as the program would install them, one letter at a time.
std::map<char, std::string>& raizes() {
    // The map is a function-local static so the captureless lookup lambda can reach the roots.
    static std::map<char, std::string> m;
    return m;
}

// Installs the lookup and sets the letter's root for the test's scope. A null root leaves the
// letter unmapped, and destruction erases the letter.
struct DriveRoot {
    char letter;
    DriveRoot(char l, const char* root) : letter(l) {
        setDriveRootLookup([](char x) {
            auto it = raizes().find(x);
            // An unknown letter yields an empty root.
            return it == raizes().end() ? std::string() : it->second;
        });
        if (root) raizes()[l] = root;
        else raizes().erase(l);
    }
    ~DriveRoot() { raizes().erase(letter); }
};

TEST(PathsTest, LocalPathRule) {
    DriveRoot c('C', nullptr);
    DriveRoot d('D', "/srv/d/");
    DriveRoot e('E', "/mnt/e");
    // C has no root, so "C:\\ZORV_8" becomes "/ZORV_8" and "C:" alone becomes "/". D's trailing
    // slash is not doubled, and "E:rel\\a" is taken from E's root. Paths without a drive letter
    // only get their backslashes turned into slashes.
    struct Case { const char* in; const char* out; } cases[] = {
        {"C:\\ZORV_8\\DADOS\\ARQ2013\\", "/ZORV_8/DADOS/ARQ2013/"},
        {"c:\\zorv_8", "/zorv_8"},
        {"C:", "/"},
        {"D:\\ZORV_8\\ZORV2013.FDB", "/srv/d/ZORV_8/ZORV2013.FDB"},
        {"d:\\x", "/srv/d/x"},
        {"E:\\", "/mnt/e/"},
        {"E:rel\\a", "/mnt/e/rel/a"},
        {"ARQ2013\\", "ARQ2013/"},
        {"/already/local/", "/already/local/"},
        {"", ""},
    };
    for (const Case& k : cases) EXPECT_EQ(localPath(k.in), k.out) << k.in;
}

TEST(PathsTest, FirebirdLocationsOfServerAndLocalMode) {
    DriveRoot c('C', "/dados");
    struct Case { const char* in; bool server; const char* out; } cases[] = {
        {"srv:C:\\ZORV_8\\ARQ2013\\ZORV2013.FDB", true, "srv:C:\\ZORV_8\\ARQ2013\\ZORV2013.FDB"},
        {"192.168.0.1:/dados/ARQ2013/ZORV2013.FDB", true, "192.168.0.1:/dados/ARQ2013/ZORV2013.FDB"},
        {"srv/3051:/dados/ZORV2013.FDB", true, "srv/3051:/dados/ZORV2013.FDB"},
        {"inet://srv/dados/z.fdb", true, "inet://srv/dados/z.fdb"},
        {"C:\\ARQ2013\\ZORV2013.FDB", false, "/dados/ARQ2013/ZORV2013.FDB"},
        {"ARQ2013\\ZORV2013.FDB", false, "ARQ2013/ZORV2013.FDB"},
        {"/x/y:z.fdb", false, "/x/y:z.fdb"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(isServerLocation(k.in), k.server) << k.in;
        EXPECT_EQ(firebirdDatabase(k.in), k.out) << k.in;
    }
}

TEST(PathsTest, FindsFilesAndFoldersWhateverTheCaseOfTheirNames) {
    TempDir dir;
    fs::create_directories(dir / "Zorv_8" / "Arq2013");
    testsupport::writeFile(dir / "Zorv_8" / "Arq2013" / "zorv2013.fdb", "x");
    const std::string real = (dir / "Zorv_8" / "Arq2013" / "zorv2013.fdb").string();

    // Each component is matched without case against the folders actually on disk.
    EXPECT_EQ(findNoCase(dir.str() + "/ZORV_8/ARQ2013/ZORV2013.FDB"), real);
    EXPECT_EQ(findNoCase(real), real);
    // A trailing slash on the query stays on the result.
    EXPECT_EQ(findNoCase(dir.str() + "/zorv_8/arq2013/"), (dir / "Zorv_8" / "Arq2013").string() + "/");
    // A missing component anywhere means no result.
    EXPECT_FALSE(findNoCase(dir.str() + "/ZORV_8/ARQ2012/ZORV2013.FDB"));
    EXPECT_FALSE(findNoCase(""));
    // The existing part is resolved, the missing tail kept as given.
    EXPECT_EQ(resolveCase(dir.str() + "/ZORV_8/ARQ2013/NOVA/X.XML"),
              (dir / "Zorv_8" / "Arq2013").string() + "/NOVA/X.XML");

    // An exact match wins over another spelling of the same name.
    testsupport::writeFile(dir / "Zorv_8" / "Arq2013" / "ZORV2013.FDB", "y");
    // With both zorv2013.fdb and ZORV2013.FDB present, the exact spelling is returned.
    EXPECT_EQ(findNoCase(dir.str() + "/Zorv_8/Arq2013/ZORV2013.FDB"),
              (dir / "Zorv_8" / "Arq2013" / "ZORV2013.FDB").string());

    // A local database location resolves the same way for the engine.
    DriveRoot c('C', dir.str().c_str());
    // The C: path is localized, then its folders are matched without case and the exact file name
    // wins, giving the lowercase file.
    EXPECT_EQ(firebirdDatabase("C:\\ZORV_8\\ARQ2013\\zorv2013.fdb"), real);
}

}  // namespace
