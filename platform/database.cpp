/*
 * Binds the program's database layer to the Firebird client API, after writing a private engine
 * configuration that must be in place before the library first starts, which is why every call
 * goes through master(). Database::attach or create yields a shared per-attachment state that
 * transactions, statements and cursors keep alive. A statement is prepared once with its output
 * layout recorded, then runs through chooseTransaction, encodeParams and the engine, and its rows
 * are decoded from the output buffer by decodeField. The attachment's current transaction, its
 * list of live transactions and its timing counters are shared by everything made from it. Beside
 * that it classifies attach failures, checks whether a database's files are shorter than its page
 * inventory says, and splits SQL scripts into statements.
 */
#include "platform/database.h"
#include "platform/database_file.h"

#include <chrono>

#include <dlfcn.h>
#include <firebird/Interface.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/paths.h"
#include "platform/text.h"
#include "platform/win1252.h"

using namespace Firebird;

namespace plat {

// ---------------------------------------------------------------------------
// Client library entry points and errors

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The embedded engine's own configuration
//
// The client library reads firebird.conf from the folder in FIREBIRD when it
// starts. Left to the system's file the embedded engine runs as SuperServer
// and locks a database file to one process, so a second program of the
// family on the same database is turned away. The program writes its own
// configuration instead and points FIREBIRD at it before the library starts:
// SuperClassic keeps one engine per process, and the processes share a file
// through the lock tables of the default lock folder (so every process that
// opens one database, whoever runs it, meets the same locks).
//
// In SuperClassic every attachment keeps a page cache of its own, and on a
// terminal server every user runs a process with three attachments: the
// cache is sized for many processes, not for one. 2,048 pages (16 MiB with
// the family's 8 KiB pages) hold the registers, the indexes' upper levels
// and the pages a statement walks again; the journal's pages read once per
// kind come from the system's file cache, which all users' processes share
// instead of each keeping a copy. A database whose header names a number of
// buffers (gfix -buffers) keeps its own.
constexpr const char* kEngineConf =
    "# Written by the program at every start: its embedded engine only.\n"
    "# SuperClassic lets several processes open one database file.\n"
    "ServerMode = SuperClassic\n"
    "# Pages each attachment caches: one process per user.\n"
    "DefaultDbCachePages = 2048\n";

// True when the file already holds exactly `content` or has just been replaced by it, so a file
// that is already right is not rewritten at each start.
bool writeIfDifferent(const fs::path& file, const std::string& content) {
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream old;
        // An absent or unreadable file fails the read and falls through to writing; only an
        // identical content returns early.
        if (in && (old << in.rdbuf()) && old.str() == content) return true;
    }
    // Several programs may start at once: each writes its own file and
    // renames it into place.
    fs::path tmp = file;
    // The process id in the temporary name keeps programs starting at once from writing into the
    // same temporary file.
    tmp += "." + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!(out << content)) return false;
    }
    std::error_code ec;
    // A POSIX rename replaces the target in one step, so a reader finds the old content or the new
    // one, never a part; on failure the temporary file is removed.
    fs::rename(tmp, file, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

// The character sets module, from the folder of the installed client library.
// The engine looks it up under its root by the module's real path, so a
// symbolic link is not enough: a hard link or a copy is.
fs::path systemIntlModule() {
    // dladdr on the client library's own entry point yields the path of the library file actually
    // loaded; without it there is nothing to look beside, and the empty path tells the caller so.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&fb_get_master_interface), &info) || !info.dli_fname) return {};
    std::error_code ec;
    // canonical resolves symbolic links, so the folders tried below are those of the real library
    // file.
    fs::path lib = fs::canonical(info.dli_fname, ec);
    if (ec) return {};
    // Two layouts are tried in turn: a versioned intl folder beside the library, and an intl
    // folder beside the library's parent folder, as in <root>/lib/<library> with
    // <root>/intl/libfbintl.so.
    for (const fs::path& p : {lib.parent_path() / "firebird" / "3.0" / "intl" / "libfbintl.so",
                              lib.parent_path().parent_path() / "intl" / "libfbintl.so"})
        if (fs::is_regular_file(p, ec)) return p;
    return {};
}

// Puts the module at `target` unless a file of the same size and modification time is already
// there; true when the target ends up in place.
bool placeIntlModule(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    const auto size = fs::file_size(source, ec);
    const auto time = fs::last_write_time(source, ec);
    if (ec) return false;
    std::error_code e1, e2;
    // A missing target sets e1 or e2, so it never passes as current and is placed below.
    if (fs::file_size(target, e1) == size && fs::last_write_time(target, e2) == time && !e1 && !e2) return true;
    fs::path tmp = target;
    tmp += "." + std::to_string(::getpid());
    // A leftover temporary name of this same process id would make the hard link fail, so it goes
    // first.
    fs::remove(tmp, ec);
    // A hard link keeps one file under both names; it fails, among other cases, across file
    // systems, and then a copy is made instead.
    fs::create_hard_link(source, tmp, ec);
    if (ec) {
        ec.clear();
        fs::copy_file(source, tmp, fs::copy_options::overwrite_existing, ec);
        // The copy gets the source's modification time, so the size-and-time test above finds it
        // current at the next start and does not copy again.
        if (!ec) fs::last_write_time(tmp, time, ec);
    }
    // The module is renamed into place only when linked or copied whole; any failure removes the
    // temporary name and returns false.
    if (!ec) fs::rename(tmp, target, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

// A folder of this user's alone: created private, and refused when someone
// else owns it or may write into it.
bool privateFolder(const fs::path& dir) {
    // mkdir with mode 0700 creates the folder private; an existing one is accepted only after the
    // checks below.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in the folder's place reads as not a
    // directory and is refused.
    if (::lstat(dir.c_str(), &st) != 0) return false;
    // Mask 022 is the group and other write bits: a folder that others may write into is refused
    // even when this user owns it.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// Called once, from master(), before the client library is started; it either sets FIREBIRD to a
// private folder holding kEngineConf and the character sets module, or leaves the environment as
// it was.
void prepareEngineConfiguration() {
    // An administrator (or a test server) who set FIREBIRD chose the configuration.
    if (const char* given = std::getenv("FIREBIRD"); given && *given) return;
    const fs::path intl = systemIntlModule();
    // The private root needs the character sets module beside its configuration; without one
    // found, nothing is written and FIREBIRD stays unset.
    if (intl.empty()) {
        std::cerr << "Firebird: character sets module not found; the embedded engine keeps the system "
                     "configuration and opens a database for one process at a time\n";
        return;
    }
    fs::path base;
    // The base is XDG_RUNTIME_DIR when it names an existing folder, else the system's temporary
    // folder.
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run && fs::is_directory(run)) base = run;
    else base = fs::temp_directory_path();
    // One folder per user and per content: a program of another version
    // (an update rolled out while others still run) rewrites its own file,
    // never the one this engine is about to read.
    uint32_t marca = 2166136261u;  // FNV-1a of the configuration
    // Hashes every byte of kEngineConf, so a different configuration text gives a different folder
    // name.
    for (const char* c = kEngineConf; *c; ++c) marca = (marca ^ uint8_t(*c)) * 16777619u;
    char sufixo[16];
    // The suffix is a dash and eight zero-padded hexadecimal digits, which with the terminating
    // zero fits the 16-byte buffer.
    std::snprintf(sufixo, sizeof sufixo, "-%08x", unsigned(marca));
    // The folder name carries the effective user id and the configuration's hash: one folder per
    // user and per content.
    const fs::path dir = base / ("rezere-firebird-" + std::to_string(::geteuid()) + sufixo);
    std::error_code ec;
    // Any step failing leaves FIREBIRD unset and the system configuration in force; the checks run
    // in order, folder before subfolder before files.
    if (!privateFolder(dir) || !privateFolder(dir / "intl") || !writeIfDifferent(dir / "firebird.conf", kEngineConf) ||
        !placeIntlModule(intl, dir / "intl" / "libfbintl.so")) {
        std::cerr << "Firebird: cannot prepare the engine configuration in " << dir.string()
                  << "; the embedded engine keeps the system configuration\n";
        return;
    }
    ::setenv("FIREBIRD", dir.c_str(), 1);
}

// The function-local static runs its initializer once, so the configuration is prepared exactly
// once and before fb_get_master_interface first starts the library.
IMaster* master() {
    static IMaster* m = [] {
        try {
            // A failure to prepare the configuration is reported and swallowed, so the library
            // still starts with the system's configuration.
            prepareEngineConfiguration();
        } catch (const std::exception& e) {
            std::cerr << "Firebird: the engine keeps the system configuration: " << e.what() << "\n";
        }
        return fb_get_master_interface();
    }();
    return m;
}

// The utility interface, obtained once through master() so the configuration step has already run.
IUtil* util() {
    static IUtil* u = master()->getUtilInterface();
    return u;
}

// The dispatcher that attaches and creates databases, likewise obtained once.
IProvider* provider() {
    static IProvider* p = master()->getDispatcher();
    return p;
}

// Character set id given below to text slots of an input message whose declared set is not 1.
constexpr unsigned kCharsetWin1252 = 53;

// Walks the status vector as kind-argument entries: gds codes are kept, a cstring entry carries a
// length and a pointer and so skips two slots, a unix entry gives the operating system's error,
// and any other kind skips one. For {isc_arg_gds, X, isc_arg_cstring, len, ptr, isc_arg_end} the
// codes are {X}.
DbError toDbError(const IStatus* st) {
    const ISC_STATUS* vec = st->getErrors();
    std::vector<int64_t> codes;
    int osError = 0;
    for (const ISC_STATUS* p = vec; *p != isc_arg_end;) {
        ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds) codes.push_back(*p++);
        else if (kind == isc_arg_cstring) p += 2;
        else if (kind == isc_arg_unix) osError = int(*p++);
        else p++;
    }
    std::string message;
    char buf[1024];
    const ISC_STATUS* p = vec;
    // fb_interpret writes one message per call and advances p through the vector; the lines are
    // joined with newlines and turned from the single-byte code page into UTF-8.
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!message.empty()) message += '\n';
        message += win1252::toUtf8(buf);
    }
    char state[FB_SQLSTATE_SIZE] = {};
    fb_sqlstate(state, vec);
    // The SQLSTATE and SQLCODE are read from the same vector, so a DbError can be tested by either
    // as well as by its gds codes.
    int sqlcode = isc_sqlcode(vec);
    return DbError(message, std::move(codes), sqlcode, state, osError);
}

// Runs a call of the client API, turning its failure into a DbError.
template <typename F>
auto fbCall(F&& f) {
    // Each call gets a fresh status from master(); it is disposed after a success and, after a
    // failure, only once toDbError has read it.
    ThrowStatusWrapper status(master()->getStatus());
    try {
        // The return type follows the lambda's: a void call returns nothing, any other returns the
        // call's own result.
        if constexpr (std::is_void_v<decltype(f(&status))>) {
            f(&status);
            status.dispose();
        } else {
            auto r = f(&status);
            status.dispose();
            return r;
        }
    } catch (const FbException& e) {
        // The error is built from the status before dispose() releases it; the other order would
        // read a released status.
        DbError err = toDbError(e.getStatus());
        status.dispose();
        throw err;
    }
}

// Read-write, read committed, record versions, waiting on locks: the transaction statements start
// when none is given and side transactions use.
const unsigned char kTpbReadWrite[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                       isc_tpb_rec_version, isc_tpb_wait};
// The read-only variant, used for the attachment's metadata transaction in which statements are
// prepared outside a current transaction.
const unsigned char kTpbReadOnly[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                      isc_tpb_rec_version, isc_tpb_wait};
// Concurrency: the database as it stood when the transaction began, for all
// its statements. Read-only, so it takes no locks and never waits.
const unsigned char kTpbSnapshot[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};

// Turns a text column's byte length into characters: a UTF8 column of 40 bytes holds 10
// characters, while any single-byte set counts one byte each.
int bytesPerChar(unsigned charset) {
    switch (charset) {
        case 3: return 3;  // UNICODE_FSS
        case 4: return 4;  // UTF8
        default: return 1;
    }
}

}  // namespace

DbError::DbError(std::string message, std::vector<int64_t> gdsCodes, int sqlCode, std::string sqlState,
                 int osError)
    : std::runtime_error(std::move(message)), gds_(std::move(gdsCodes)), sqlCode_(sqlCode),
      sqlState_(std::move(sqlState)), osError_(osError) {}

// Linear search through the gds codes collected from the status vector.
bool DbError::has(int64_t code) const { return std::find(gds_.begin(), gds_.end(), code) != gds_.end(); }

namespace {

// The on-disk format of the engine's version 3 (ODS 12). Page 0 of every
// file of a database is a header page (type 1; page size at byte 16, ODS
// version at byte 18, the file's place in the chain at byte 40, the offset of
// the end of its variable data at byte 66). The variable data starts at byte
// 132 as items of a type byte, a length byte and their bytes, and ends with
// an item of type 0: type 2 names the next file, type 3 gives the last page
// of the database this file holds. A later file's header also gives at byte
// 12 the first page it holds, which follows its header.
constexpr size_t kHeaderData = 132;
// The type bytes of header items that nextFileOf reads; any other type is skipped over.
constexpr unsigned char kHdrEnd = 0, kHdrFile = 2, kHdrLastPage = 3;
// Marks a file whose last page is not known: the last file of a chain, holding every page after
// its first.
constexpr uint64_t kNoLastPage = UINT64_MAX;
// Bounds the walk along the chain, so headers that name files in a circle still end it.
constexpr size_t kMostFiles = 1000;

// Little-endian reads byte by byte, whatever the host's byte order.
uint32_t le16(const unsigned char* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8; }
uint32_t le32(const unsigned char* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// `n` bytes at `offset` of `file`, when it holds them.
bool readBytes(const std::string& file, uint64_t offset, unsigned char* out, size_t n) {
    // False when the file cannot be opened or holds fewer than `n` bytes at `offset`: a seek or
    // read past the end fails the stream.
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.seekg(std::streamoff(offset));
    return in && bool(in.read(reinterpret_cast<char*>(out), std::streamsize(n)));
}

// What a header page says of the file after its own: the next file's name
// and the last page this one holds, or neither (the last file). Nothing when
// its variable data does not read as laid out above.
struct NextFile {
    std::string name;
    uint64_t lastPage = kNoLastPage;
};
// The end offset at byte 66 must lie in [132, page size) and point at a type-0 byte; every item
// must fit before it. Example: items {2, 5, "/d/b2"} and {3, 4, 9999 as le32} followed by 0 give
// {"/d/b2", 9999}.
std::optional<NextFile> nextFileOf(const std::vector<unsigned char>& page) {
    const size_t end = le16(page.data() + 66);
    if (end < kHeaderData || end >= page.size() || page[end] != kHdrEnd) return std::nullopt;
    NextFile next;
    bool named = false, last = false;
    size_t at = kHeaderData;
    while (at < end) {
        // Fewer than two bytes left before the end, or a type-0 item before the recorded end,
        // means the data is not laid out as expected.
        if (at + 2 > end || page[at] == kHdrEnd) return std::nullopt;
        const unsigned char type = page[at];
        const size_t length = page[at + 1];
        const unsigned char* value = page.data() + at + 2;
        if (at + 2 + length > end) return std::nullopt;
        if (type == kHdrFile) {
            // A second file name, or an empty one, refuses the page.
            if (named || length == 0) return std::nullopt;
            next.name.assign(reinterpret_cast<const char*>(value), length);
            named = true;
        } else if (type == kHdrLastPage) {
            // The last-page item must be exactly four bytes and appear once.
            if (last || length != 4) return std::nullopt;
            next.lastPage = le32(value);
            last = true;
        }
        at += 2 + length;
    }
    // A file that names a successor must also give its last page, and one giving a last page must
    // name a successor; half of the pair refuses the page.
    if (named != last) return std::nullopt;
    return next;
}

// A file of the chain: the database's pages [first, last], after a header
// page of its own when it continues another file.
struct Part {
    // The file's path; for a later file it is the name read from the previous header.
    std::string name;
    // Page numbers of the database, first and last, held by this file.
    uint64_t first = 0;
    uint64_t last = kNoLastPage;
    // A continuation begins with a header page of its own, so database page p lies at (p - first +
    // 1) * page size.
    bool continuation = false;
    // Whether the file was found; a missing later file stays in the chain so it can be reported
    // short.
    bool exists = true;
    // The file's length in bytes as the file system reports it.
    uint64_t size = 0;
};

}  // namespace

// Returns the first file of the chain that lacks bytes its pages need, with its name, whether it
// continues another, whether it exists, its size and the bytes needed; nothing when every file is
// long enough or anything does not read as expected. It never throws: any exception also gives
// nothing.
std::optional<ShortDatabaseFile> missingDatabaseBytes(const std::string& database) noexcept {
    // Page inventory pages (type 2) cover (page size - 28) * 8 pages each, the
    // first standing at page 1 and the next ones on the last page before their
    // range; each counts at byte 24 the pages used in its range, all of which
    // the engine has written out to the files.
    try {
        // Names that isServerLocation accepts are not local files to measure.
        if (database.empty() || isServerLocation(database)) return std::nullopt;
        std::error_code ec;
        const uint64_t mainSize = fs::file_size(database, ec);
        if (ec) return std::nullopt;
        unsigned char start[20];
        // Byte 0 must be 1, the header page type, and the file must hold the 20 bytes read.
        if (mainSize < sizeof start || !readBytes(database, 0, start, sizeof start) || start[0] != 1)
            return std::nullopt;
        const uint32_t pageSize = le16(start + 16);
        const uint32_t odsWord = le16(start + 18);
        // The high bit of the ODS word is masked off; the page size must be a power of two from
        // 1024 to 32768. For 8192, 8192 & 8191 is 0, so it passes.
        if ((odsWord & 0x7FFF) != 12 || pageSize < 1024 || pageSize > 32768 || (pageSize & (pageSize - 1)) != 0)
            return std::nullopt;

        // The chain of files as far as it can be read for sure. It stops at a
        // later file that is missing or lacks its header (that file is short
        // whatever the database holds in it), or where it cannot be followed:
        // past the last known page the count below becomes a lower bound,
        // which can still show an earlier file short but never a later one.
        std::vector<Part> parts{{database, 0, kNoLastPage, false, true, mainSize}};
        bool broken = false;
        for (;;) {
            Part& part = parts.back();
            std::vector<unsigned char> header(pageSize);
            // A missing file, or one shorter than a page, ends the chain as broken but stays in
            // it, so the count below reports it short.
            if (!part.exists || part.size < pageSize) {
                broken = true;
                break;
            }
            // A header that cannot be read gives nothing for the main file; a later file is
            // dropped and only the earlier ones are counted.
            if (!readBytes(part.name, 0, header.data(), pageSize)) {
                if (!part.continuation) return std::nullopt;
                parts.pop_back();
                break;
            }
            if (part.continuation) {
                // A continuation's header must repeat the page size and ODS word, give its place
                // in the chain at byte 40 and its first page at byte 12; otherwise it is not the
                // file the previous header meant and is dropped.
                if (header[0] != 1 || le16(header.data() + 16) != pageSize || le16(header.data() + 18) != odsWord ||
                    le16(header.data() + 40) != parts.size() - 1 || le32(header.data() + 12) != part.first) {
                    parts.pop_back();
                    break;
                }
            }
            const std::optional<NextFile> next = nextFileOf(header);
            if (!next) {
                if (!part.continuation) return std::nullopt;
                parts.pop_back();
                break;
            }
            // No next file: this is the chain's last file and keeps an unknown last page.
            if (next->name.empty()) break;
            // A last page before the file's first cannot be right, so nothing is answered.
            if (next->lastPage < part.first) return std::nullopt;
            part.last = next->lastPage;
            // The engine names later files with their whole path; another
            // name would depend on where the engine stood.
            if (next->name.front() != '/' || parts.size() >= kMostFiles) break;
            Part after{next->name, part.last + 1, kNoLastPage, true, true, 0};
            after.size = fs::file_size(after.name, ec);
            if (ec) {
                // Only a missing file or a missing folder on its path marks the next file absent;
                // any other error stops following the chain.
                if (ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) break;
                after.exists = false;
                after.size = 0;
            }
            parts.push_back(std::move(after));
        }
        // Where the chain could be followed to its end, its last file holds
        // every page after its first.
        const uint64_t known = parts.back().last;

        // For 8192-byte pages, (8192 - 28) * 8 = 65312 pages per inventory page.
        const uint64_t perInventory = uint64_t(pageSize - 28) * 8;
        uint64_t needed = 0;
        for (uint64_t seq = 0;; ++seq) {
            // The first inventory page stands at page 1, each later one just before its range:
            // with 8192-byte pages the second is at 65311.
            const uint64_t page = seq == 0 ? 1 : seq * perInventory - 1;
            if (page > known) break;
            const auto part = std::find_if(parts.begin(), parts.end(),
                                           [&](const Part& p) { return page >= p.first && page <= p.last; });
            if (part == parts.end()) break;
            // The byte offset inside the file holding the page: page 65311 of the main file sits
            // at 65311 * 8192; in a continuation whose first page is F, page p sits one page
            // further for its header.
            const uint64_t offset = (page - part->first + (part->continuation ? 1 : 0)) * pageSize;
            unsigned char pip[28];
            // An inventory page that falls in a broken last file or past a file's end: the
            // database needs at least up to that page, so the count stops there.
            if ((broken && &*part == &parts.back()) || offset + sizeof pip > part->size) {
                needed = std::max(needed, page + 1);
                break;
            }
            if (!readBytes(part->name, offset, pip, sizeof pip)) return std::nullopt;
            // A page of another type where an inventory page belongs means the layout is not as
            // expected: nothing is answered.
            if (pip[0] != 2) return std::nullopt;
            const uint64_t used = le32(pip + 24);
            // Pages used in this range, counted from the range's start: the first inventory page
            // counting 500 used gives 500 pages needed, pages 0 to 499.
            needed = std::max(needed, seq * perInventory + std::min(used, perInventory));
            // A range that is not full means no later range is in use, so later inventory pages
            // are not read.
            if (used < perInventory) break;
        }

        // Each file must hold the needed pages that fall in its range, plus its own header when a
        // continuation. With 8192-byte pages and 500 pages needed, the main file must hold
        // 4,096,000 bytes; one of 3,000,000 is reported short.
        for (const Part& part : parts) {
            const uint64_t pages = needed > part.first ? std::min(needed - 1, part.last) - part.first + 1 : 0;
            const uint64_t bytes = (pages + (part.continuation ? 1 : 0)) * pageSize;
            if (!part.exists || bytes > part.size)
                return ShortDatabaseFile{part.name, part.continuation, part.exists, part.size, bytes};
        }
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// The tests run in order, so a lock is recognized before anything else: an already-opened code, or
// an I/O error carrying EAGAIN.
AttachFailure attachFailureOf(const DbError& e) {
    const std::string text = e.what();
    // The operating system's code travels with a local attach; through a
    // server only its text does.
    auto os = [&](int code, const char* words) {
        return e.osError() == code || text.find(words) != std::string::npos;
    };
    if (e.has(isc_already_opened) || (e.has(isc_io_error) && (os(EAGAIN, "temporarily unavailable"))))
        return AttachFailure::Locked;
    if (e.has(isc_bad_db_format)) return AttachFailure::NotADatabase;
    // A no-privilege error counts as read-only only when its text mentions read-write.
    if (e.has(isc_no_priv) && text.find("read-write") != std::string::npos) return AttachFailure::ReadOnly;
    // A missing file or folder on the path, by code or by text, within an I/O error.
    if (e.has(isc_io_error) && (os(ENOENT, "No such file or directory") || os(ENOTDIR, "Not a directory")))
        return AttachFailure::MissingFile;
    if (e.has(isc_network_error)) return AttachFailure::ServerUnreachable;
    return AttachFailure::Other;
}

// Calling master() first ensures the configuration step has run, so FIREBIRD names the private
// folder when one was prepared; empty when the variable is unset.
std::string engineConfigFolder() {
    master();
    const char* f = std::getenv("FIREBIRD");
    return f ? f : "";
}

// First column whose name matches ASCII case-insensitively, or -1.
int ResultSet::indexOf(std::string_view name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (iequalsAscii(columns[i].name, name)) return int(i);
    return -1;
}

const Value& ResultSet::at(size_t row, std::string_view name) const {
    int i = indexOf(name);
    // An unknown name throws out_of_range; rows.at and at also throw for a row or column out of
    // range.
    if (i < 0) throw std::out_of_range("Field '" + std::string(name) + "' not found");
    return rows.at(row).at(size_t(i));
}

// ---------------------------------------------------------------------------
// Implementation objects

namespace detail {

// Shared by the Database handle, its transactions and statements, so they outlive the handle and
// find the attachment null once detached.
struct DbImpl {
    ConnectParams params;
    IAttachment* att = nullptr;
    // Started on the first prepare outside a current transaction and committed at detach.
    ITransaction* metaTra = nullptr;  // read-only, for prepares
    // The transaction startTransaction made the attachment's own; cleared by TxImpl::release when
    // it ends.
    TxImpl* current = nullptr;
    // Every transaction startOwn made, weakly held, so detach can roll back those still alive.
    std::vector<std::weak_ptr<TxImpl>> live;
    uint64_t prepared = 0;
    double seconds = 0;  // spent preparing, executing and fetching
    // Per statement text, when a benchmark asks where the time goes.
    bool profiling = false;
    std::unordered_map<std::string, StatementCost> perStatement;
    // Nesting depth of timed calls: only the outermost adds its time to `seconds`.
    int timing = 0;  // calls being timed, nested

    ~DbImpl() { detach(); }
    void detach();
    // The metadata transaction is started lazily, read-only, and kept until detach.
    ITransaction* metaTransaction() {
        if (!metaTra)
            metaTra = fbCall([&](ThrowStatusWrapper* s) {
                return att->startTransaction(s, sizeof kTpbReadOnly, kTpbReadOnly);
            });
        return metaTra;
    }
    void requireAttached() const {
        if (!att) throw std::logic_error("Database is not attached");
    }
};

// An ITransaction handle; null once committed, rolled back or released.
struct TxImpl {
    std::shared_ptr<DbImpl> db;
    ITransaction* tra = nullptr;

    ~TxImpl() { rollbackQuietly(); }
    // Unhooks the transaction from the attachment's current one when it was that, so a new
    // startTransaction is allowed again.
    void release() {
        tra = nullptr;
        if (db && db->current == this) db->current = nullptr;
    }
    void commit() {
        if (!tra) throw std::logic_error("Transaction is not active");
        fbCall([&](ThrowStatusWrapper* s) { tra->commit(s); });
        release();
    }
    void rollback() {
        if (!tra) return;
        fbCall([&](ThrowStatusWrapper* s) { tra->rollback(s); });
        release();
    }
    // Never throws, so destructors and detach can call it: when the rollback fails, the client's
    // handle is released without one and the transaction still counts as ended.
    void rollbackQuietly() noexcept {
        if (!tra) return;
        try {
            rollback();
        } catch (...) {
            try { tra->release(); } catch (...) {}
            release();
        }
    }
};

// Order matters: live transactions are rolled back first, then the metadata transaction committed,
// then the attachment detached; each failing step falls back to releasing the interface.
void DbImpl::detach() {
    if (!att) return;
    for (auto& w : live)
        if (auto t = w.lock()) t->rollbackQuietly();
    live.clear();
    if (metaTra) {
        try {
            fbCall([&](ThrowStatusWrapper* s) { metaTra->commit(s); });
        } catch (...) {
            metaTra->release();
        }
        metaTra = nullptr;
    }
    try {
        fbCall([&](ThrowStatusWrapper* s) { att->detach(s); });
    } catch (...) {
        att->release();
    }
    // With att null, attached() is false and requireAttached throws for later calls through any
    // shared holder.
    att = nullptr;
}

// A message buffer laid out by metadata.
struct Message {
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buf;
    Message() = default;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    ~Message() { reset(nullptr); }
    // Releases the old metadata before taking the new; null empties the buffer.
    void reset(IMessageMetadata* m) {
        if (meta) meta->release();
        meta = m;
        if (meta) {
            unsigned len = fbCall([&](ThrowStatusWrapper* s) { return meta->getMessageLength(s); });
            buf.assign(len, 0);
        } else {
            buf.clear();
        }
    }
};

// A prepared statement: its declared input metadata, the input message of its last execution, and
// its output message with a layout vector per column, indexed as `columns`.
struct StmtImpl {
    std::shared_ptr<DbImpl> db;
    std::string sql;  // kept only while profiling
    IStatement* stmt = nullptr;
    unsigned type = 0;
    IMessageMetadata* inMeta = nullptr;
    // The input message of the last execution, kept while the next one's
    // values fit it: building a message description costs more than the
    // engine's work for a small insert run thousands of times.
    struct InSlot {
        unsigned kind = 0;  // InKind
        unsigned length = 0;  // the text's room, for kText
        // Byte offsets of the value and of its null indicator in the message buffer.
        unsigned offset = 0, nullOffset = 0;
    };
    Message in;
    std::vector<InSlot> inSlots;
    std::vector<std::string> inTexts;
    Message out;
    std::vector<Column> columns;
    std::vector<unsigned> outType, outSubType, outCharset, outOffset, outNullOffset, outLength;
    std::vector<int> outScale;

    // With the attachment still there the statement is freed on the server; once detached only the
    // client object is released.
    ~StmtImpl() {
        in.reset(nullptr);
        out.reset(nullptr);
        if (inMeta) inMeta->release();
        if (stmt) {
            try {
                if (db->att) fbCall([&](ThrowStatusWrapper* s) { stmt->free(s); });
                else stmt->release();
            } catch (...) {
                stmt->release();
            }
        }
    }

    // Both plain selects and selects for update return rows.
    bool isSelect() const {
        return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    }
};

// A cursor's state: it keeps the statement alive, and when it started its own transaction, closing
// the cursor commits it.
struct CursorImpl {
    std::shared_ptr<StmtImpl> st;
    std::shared_ptr<TxImpl> ownTx;  // autocommit transaction, when not in an explicit one
    ITransaction* tra = nullptr;
    IResultSet* rs = nullptr;
    bool atEnd = false;
    // One status for every fetch: a status per row costs measurably on big reads.
    IStatus* fetchStatus = master()->getStatus();

    ~CursorImpl() {
        try { close(); } catch (...) {}
        fetchStatus->dispose();
    }
    // rs is nulled before closing, so a second close does nothing; a failing close releases the
    // result set, rolls back the cursor's own transaction and rethrows.
    void close() {
        if (rs) {
            IResultSet* r = rs;
            rs = nullptr;
            try {
                fbCall([&](ThrowStatusWrapper* s) { r->close(s); });
            } catch (...) {
                r->release();
                if (ownTx) ownTx->rollbackQuietly();
                ownTx.reset();
                throw;
            }
        }
        if (ownTx) {
            // ownTx is moved out before the commit, so a commit that throws leaves nothing to
            // commit again.
            auto t = std::move(ownTx);
            t->commit();
        }
    }
};

}  // namespace detail

using detail::CursorImpl;
using detail::DbImpl;
using detail::StmtImpl;
using detail::TxImpl;

// ---------------------------------------------------------------------------
// Value encoding and decoding

namespace {

Value decodeField(const StmtImpl& st, const unsigned char* buf, size_t i, ITransaction* tra) {
    // A nonzero null indicator gives a null value, whatever the column's type.
    if (*reinterpret_cast<const short*>(buf + st.outNullOffset[i])) return Value();
    const unsigned char* p = buf + st.outOffset[i];
    int scale = st.outScale[i];
    switch (st.outType[i]) {
        case SQL_TEXT:
            // A fixed-length text is read whole, padding included; set 1 keeps the raw bytes, any
            // other set is turned from the single-byte code page into UTF-8.
            if (st.outCharset[i] == 1) return Value(std::string(reinterpret_cast<const char*>(p), st.outLength[i]));
            return Value(win1252::toUtf8(std::string_view(reinterpret_cast<const char*>(p), st.outLength[i])));
        case SQL_VARYING: {
            // A varying text starts with a two-byte length, followed by that many bytes.
            unsigned short len = *reinterpret_cast<const unsigned short*>(p);
            std::string_view bytes(reinterpret_cast<const char*>(p + 2), len);
            if (st.outCharset[i] == 1) return Value(std::string(bytes));
            return Value(win1252::toUtf8(bytes));
        }
        case SQL_SHORT: {
            int64_t v = *reinterpret_cast<const int16_t*>(p);
            // A negative scale makes the integer an exact amount: 12345 at scale -2 stands for
            // 123.45.
            return scale < 0 ? Value(Money::fromScaled(v, scale)) : Value(v);
        }
        case SQL_LONG: {
            int64_t v = *reinterpret_cast<const int32_t*>(p);
            return scale < 0 ? Value(Money::fromScaled(v, scale)) : Value(v);
        }
        case SQL_INT64: {
            int64_t v = *reinterpret_cast<const int64_t*>(p);
            return scale < 0 ? Value(Money::fromScaled(v, scale)) : Value(v);
        }
        case SQL_FLOAT: return Value(double(*reinterpret_cast<const float*>(p)));
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return Value(*reinterpret_cast<const double*>(p));
        case SQL_BOOLEAN: return Value(*p != 0);
        case SQL_TYPE_DATE: {
            unsigned y, m, d;
            util()->decodeDate(*reinterpret_cast<const ISC_DATE*>(p), &y, &m, &d);
            return Value(Date{int(y), int(m), int(d)});
        }
        case SQL_TYPE_TIME: {
            unsigned h, mi, s, f;
            util()->decodeTime(*reinterpret_cast<const ISC_TIME*>(p), &h, &mi, &s, &f);
            return Value(Time{int(h), int(mi), int(s), int(f)});
        }
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
            unsigned y, m, d, h, mi, s, f;
            util()->decodeDate(ts->timestamp_date, &y, &m, &d);
            util()->decodeTime(ts->timestamp_time, &h, &mi, &s, &f);
            return Value(Timestamp{Date{int(y), int(m), int(d)}, Time{int(h), int(mi), int(s), int(f)}});
        }
        // The blob is read in the same transaction as the row, in 32 KiB segments until no data is
        // left; a failure releases the blob and fbCall turns it into a DbError.
        case SQL_BLOB: {
            ISC_QUAD id = *reinterpret_cast<const ISC_QUAD*>(p);
            std::string data;
            fbCall([&](ThrowStatusWrapper* s) {
                IBlob* blob = st.db->att->openBlob(s, tra, &id, 0, nullptr);
                try {
                    char chunk[32768];
                    for (;;) {
                        unsigned got = 0;
                        int r = blob->getSegment(s, sizeof chunk, chunk, &got);
                        if (r == IStatus::RESULT_NO_DATA) break;
                        data.append(chunk, got);
                    }
                    blob->close(s);
                } catch (...) {
                    blob->release();
                    throw;
                }
            });
            // Sub-type 1, a text blob, is turned into UTF-8; any other blob is kept as bytes.
            if (st.outSubType[i] == 1) return Value(win1252::toUtf8(data));
            return Value(std::move(data));
        }
        case SQL_NULL: return Value();
        // A column type not handled here throws rather than decoding wrong bytes.
        default: throw std::runtime_error("Unsupported column type " + std::to_string(st.outType[i]));
    }
}

// What a parameter's value is sent as; a null fits any of them.
enum InKind : unsigned { kDeclared, kInt64, kMoney, kDouble, kBool, kDate, kTime, kTimestamp, kText, kBlob };

// A null keeps whatever slot the message had; a boolean bound to a non-boolean parameter is sent
// as an integer; any other value not matched is sent as text, or as a blob when the parameter is
// declared one.
InKind inKindOf(const Value& v, unsigned declaredType) {
    if (v.isNull()) return kDeclared;
    if (v.isInt() || (v.isBool() && declaredType != SQL_BOOLEAN)) return kInt64;
    if (v.isMoney()) return kMoney;
    if (v.isDouble()) return kDouble;
    if (v.isBool()) return kBool;
    if (v.isDate()) return kDate;
    if (v.isTime()) return kTime;
    if (v.isTimestamp()) return kTimestamp;
    return declaredType == SQL_BLOB ? kBlob : kText;
}

// The input message: our own metadata, one field per parameter, typed after
// the value so that amounts and texts pass exactly. It is the message of the
// statement's last execution when every value fits it, a new one otherwise.
detail::Message& encodeParams(StmtImpl& st, const Params& params, ITransaction* tra) {
    // The count comes from the declared input metadata; a different number of values throws before
    // anything is sent.
    unsigned count = st.inMeta ? fbCall([&](ThrowStatusWrapper* s) { return st.inMeta->getCount(s); }) : 0;
    if (params.size() != count)
        throw std::invalid_argument("Statement expects " + std::to_string(count) + " parameters, got " +
                                    std::to_string(params.size()));
    detail::Message& msg = st.in;
    // No parameters: the message is emptied and execution passes no input.
    if (count == 0) {
        msg.reset(nullptr);
        return msg;
    }
    std::vector<std::string>& texts = st.inTexts;
    texts.resize(count);
    std::vector<InKind> kinds(count);
    bool fits = st.inSlots.size() == count;
    fbCall([&](ThrowStatusWrapper* s) {
        for (unsigned i = 0; i < count; ++i) {
            const Value& v = params[i];
            // The low bit marks a nullable type; it is stripped to compare with the plain type
            // codes.
            const unsigned declared = st.inMeta->getType(s, i) & ~1u;
            kinds[i] = inKindOf(v, declared);
            if (kinds[i] == kText || kinds[i] == kBlob) {
                const unsigned charset = st.inMeta->getCharSet(s, i);
                // Texts are converted once here: set 1 passes the string as it is, any other set
                // gets the single-byte code page.
                texts[i] = charset == 1 ? v.asString() : win1252::fromUtf8(v.asString());
                // A text longer than this is refused before any message is built.
                if (kinds[i] == kText && texts[i].size() > 32765)
                    throw std::length_error("Text parameter longer than 32765 bytes");
            }
            // A null always fits; any other value fits when its slot has the same kind and, for a
            // text, enough room.
            if (fits && kinds[i] != kDeclared) {
                const StmtImpl::InSlot& slot = st.inSlots[i];
                fits = slot.kind == kinds[i] && (kinds[i] != kText || slot.length >= texts[i].size());
            }
        }
    });

    if (!fits) {
        // A null keeps the type it had in the last message; a text keeps the
        // largest room it had, so that messages stop changing soon. Texts
        // together past 32 KiB get their own lengths only: a message has a
        // limit of its own.
        std::vector<StmtImpl::InSlot> old = std::move(st.inSlots);
        // With slots cleared, a failure below leaves no stale layout, so the next call builds the
        // message again.
        st.inSlots.clear();  // until the new message is made
        // On the first run the old slots are all kDeclared, so a null then gets the declared type.
        old.resize(count);
        std::vector<StmtImpl::InSlot> slots(count);
        size_t room = 0;
        for (unsigned i = 0; i < count; ++i) {
            StmtImpl::InSlot& slot = slots[i];
            // A null keeps its previous kind: a parameter that was an amount and is now null stays
            // an amount slot.
            slot.kind = kinds[i] == kDeclared ? old[i].kind : kinds[i];
            if (slot.kind == kText) {
                const size_t need = kinds[i] == kText ? texts[i].size() : 0;
                // At least 1 byte; previous room 20 and "abc" now keeps 20, while a 30-byte text
                // next grows it to 30.
                slot.length = unsigned(std::max<size_t>({need, old[i].kind == kText ? old[i].length : 0, 1}));
                room += slot.length;
            }
        }
        // When the texts' rooms together pass 32768 bytes, each text slot shrinks to its current
        // value's length, 1 for a null.
        if (room > 32768)
            for (unsigned i = 0; i < count; ++i)
                if (slots[i].kind == kText)
                    slots[i].length = unsigned(std::max<size_t>(kinds[i] == kText ? texts[i].size() : 0, 1));
        // The builder starts from the declared metadata; each slot's type is then overwritten to
        // match the value.
        IMetadataBuilder* b = fbCall([&](ThrowStatusWrapper* s) { return st.inMeta->getBuilder(s); });
        try {
            fbCall([&](ThrowStatusWrapper* s) {
                for (unsigned i = 0; i < count; ++i) {
                    // Every type is nullable: a null fits any slot.
                    auto fixed = [&](unsigned type, unsigned length) {
                        b->setType(s, i, type | 1);
                        b->setLength(s, i, length);
                    };
                    switch (slots[i].kind) {
                        // A null on a declared slot keeps the declared type, made nullable.
                        case kDeclared: b->setType(s, i, (st.inMeta->getType(s, i) & ~1u) | 1); break;
                        case kInt64:
                        case kMoney:
                            fixed(SQL_INT64, 8);
                            // Amounts go as 64-bit integers of scale -4, so the raw value counts
                            // ten-thousandths: raw 12345 is sent as 1.2345.
                            b->setScale(s, i, slots[i].kind == kMoney ? -4 : 0);
                            break;
                        case kDouble:
                            fixed(SQL_DOUBLE, 8);
                            b->setScale(s, i, 0);
                            break;
                        case kBool: fixed(SQL_BOOLEAN, 1); break;
                        case kDate: fixed(SQL_TYPE_DATE, sizeof(ISC_DATE)); break;
                        case kTime: fixed(SQL_TYPE_TIME, sizeof(ISC_TIME)); break;
                        case kTimestamp: fixed(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP)); break;
                        case kBlob:
                            fixed(SQL_BLOB, sizeof(ISC_QUAD));
                            b->setSubType(s, i, st.inMeta->getSubType(s, i));
                            break;
                        case kText:
                            fixed(SQL_VARYING, slots[i].length);
                            // Text slots keep set 1 when declared so; any other becomes the
                            // single-byte code page, matching the bytes converted above.
                            b->setCharSet(s, i, st.inMeta->getCharSet(s, i) == 1 ? 1 : kCharsetWin1252);
                            break;
                    }
                }
                msg.reset(b->getMetadata(s));
                for (unsigned i = 0; i < count; ++i) {
                    // Offsets are read from the built metadata, since the builder decides the
                    // layout and alignment.
                    slots[i].offset = msg.meta->getOffset(s, i);
                    slots[i].nullOffset = msg.meta->getNullOffset(s, i);
                }
            });
        } catch (...) {
            // The builder and message are released on failure; inSlots stays empty from above.
            b->release();
            msg.reset(nullptr);
            throw;
        }
        b->release();
        // The new slots are stored only after the message was built whole.
        st.inSlots = std::move(slots);
    }

    fbCall([&](ThrowStatusWrapper* s) {
        unsigned char* base = msg.buf.data();
        for (unsigned i = 0; i < count; ++i) {
            const Value& v = params[i];
            // Offsets come from the stored slots, which now describe the message's layout for
            // every parameter.
            short* nul = reinterpret_cast<short*>(base + st.inSlots[i].nullOffset);
            unsigned char* p = base + st.inSlots[i].offset;
            if (v.isNull()) {
                *nul = -1;
                continue;
            }
            *nul = 0;
            switch (kinds[i]) {
                case kInt64:
                case kMoney: {
                    // Amounts send their raw value; integers and booleans in an integer slot go
                    // through asInt.
                    int64_t x = v.isMoney() ? v.asMoney().raw() : v.asInt();
                    std::memcpy(p, &x, 8);
                    break;
                }
                case kDouble: {
                    double x = v.asDouble();
                    std::memcpy(p, &x, 8);
                    break;
                }
                case kBool: *p = v.asBool() ? 1 : 0; break;
                case kDate: {
                    Date d = v.asDate();
                    ISC_DATE x = util()->encodeDate(unsigned(d.year), unsigned(d.month), unsigned(d.day));
                    std::memcpy(p, &x, sizeof x);
                    break;
                }
                case kTime: {
                    // The time is taken straight from the value's storage.
                    Time t = std::get<Time>(v.storage());
                    ISC_TIME x = util()->encodeTime(unsigned(t.hour), unsigned(t.minute), unsigned(t.second),
                                                    unsigned(t.fraction));
                    std::memcpy(p, &x, sizeof x);
                    break;
                }
                case kTimestamp: {
                    Timestamp t = v.asTimestamp();
                    ISC_TIMESTAMP x;
                    x.timestamp_date =
                        util()->encodeDate(unsigned(t.date.year), unsigned(t.date.month), unsigned(t.date.day));
                    x.timestamp_time = util()->encodeTime(unsigned(t.time.hour), unsigned(t.time.minute),
                                                          unsigned(t.time.second), unsigned(t.time.fraction));
                    std::memcpy(p, &x, sizeof x);
                    break;
                }
                // A blob is created in the statement's transaction, written in 32 KiB segments,
                // and its id placed in the message; a failure releases the blob.
                case kBlob: {
                    ISC_QUAD id;
                    IBlob* blob = st.db->att->createBlob(s, tra, &id, 0, nullptr);
                    try {
                        const std::string& t = texts[i];
                        for (size_t off = 0; off < t.size(); off += 32768) {
                            unsigned n = unsigned(std::min<size_t>(32768, t.size() - off));
                            blob->putSegment(s, n, t.data() + off);
                        }
                        blob->close(s);
                    } catch (...) {
                        blob->release();
                        throw;
                    }
                    std::memcpy(p, &id, sizeof id);
                    break;
                }
                case kText: {
                    const std::string& t = texts[i];
                    // The two-byte length, then the bytes; the slot's room is at least the text's
                    // size, by the fits test or the rebuild above.
                    unsigned short len = static_cast<unsigned short>(t.size());
                    std::memcpy(p, &len, 2);
                    std::memcpy(p + 2, t.data(), t.size());
                    break;
                }
                case kDeclared: break;
            }
        }
    });
    return msg;
}

// The transaction a statement runs in, and whether it is its own.
struct TxChoice {
    // The transaction to run in; `own` is set only when one was started for this call, and the
    // caller then commits or rolls it back.
    ITransaction* tra;
    std::shared_ptr<TxImpl> own;
};

// Adds the time of one call to its attachment's statement time.
// Only the outermost call counts, so a select's own opening and fetches are
// not counted twice.
struct Cronometro {
    DbImpl* db;
    const std::string* sql = nullptr;
    bool executes = false;  // counts one execution of the statement
    // Relies on `db` being declared, and so initialized, first; the count grows here and shrinks
    // in the destructor.
    bool outermost = db->timing++ == 0;
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    // Only the outermost call adds its time: select() opens a cursor and fetches inside its own
    // timing, and counts one execution, not three.
    ~Cronometro() {
        --db->timing;
        if (!outermost) return;
        const double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        db->seconds += d;
        if (db->profiling && sql) {
            StatementCost& c = db->perStatement[*sql];
            c.seconds += d;
            if (executes) ++c.executions;
        }
    }
};

// An explicit transaction must still be active; otherwise the attachment's current one is used;
// otherwise a new read-write transaction is started and handed back as owned.
TxChoice chooseTransaction(const std::shared_ptr<DbImpl>& db, Transaction* explicitTx,
                           const std::shared_ptr<TxImpl>& explicitImpl) {
    db->requireAttached();
    if (explicitTx) {
        if (!explicitImpl || !explicitImpl->tra) throw std::logic_error("Transaction is not active");
        return {explicitImpl->tra, nullptr};
    }
    if (db->current && db->current->tra) return {db->current->tra, nullptr};
    auto own = std::make_shared<TxImpl>();
    own->db = db;
    own->tra = fbCall([&](ThrowStatusWrapper* s) {
        return db->att->startTransaction(s, sizeof kTpbReadWrite, kTpbReadWrite);
    });
    return {own->tra, own};
}

}  // namespace

// ---------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Transaction&&) noexcept = default;
// The transaction held before is rolled back before the other's is taken; self-assignment does
// nothing.
Transaction& Transaction::operator=(Transaction&& o) noexcept {
    if (this != &o) {
        if (impl_) impl_->rollbackQuietly();
        impl_ = std::move(o.impl_);
    }
    return *this;
}
// A transaction neither committed nor rolled back is rolled back when its handle goes away, errors
// swallowed.
Transaction::~Transaction() {
    if (impl_) impl_->rollbackQuietly();
}
bool Transaction::active() const { return impl_ && impl_->tra; }
// Committing an empty handle throws; rolling one back does nothing.
void Transaction::commit() {
    if (!impl_) throw std::logic_error("Transaction is not active");
    impl_->commit();
}
void Transaction::rollback() {
    if (impl_) impl_->rollback();
}
void Transaction::rollbackQuietly() noexcept {
    if (impl_) impl_->rollbackQuietly();
}

// ---------------------------------------------------------------------------
// Statement

const std::vector<Column>& Statement::columns() const { return impl_->columns; }

// Zero when the statement has no input metadata; otherwise the declared count.
size_t Statement::paramCount() const {
    if (!impl_->inMeta) return 0;
    return fbCall([&](ThrowStatusWrapper* s) { return impl_->inMeta->getCount(s); });
}

bool Statement::isSelect() const { return impl_->isSelect(); }

// A select is run to the end and its rows discarded, giving 0; any other statement gives the rows
// it changed.
int64_t Statement::execute(const Params& params, Transaction* tx) {
    if (impl_->isSelect()) {
        select(params, tx);
        return 0;
    }
    executeReturning(params, tx);
    return fbCall([&](ThrowStatusWrapper* s) { return int64_t(impl_->stmt->getAffectedRecords(s)); });
}

// Output values, as of a RETURNING clause, are decoded before the own transaction commits, so
// blobs are read within it; any failure rolls that transaction back and rethrows.
std::vector<Value> Statement::executeReturning(const Params& params, Transaction* tx) {
    StmtImpl& st = *impl_;
    Cronometro cronometro{st.db.get(), &st.sql, true};
    TxChoice choice = chooseTransaction(st.db, tx, tx ? tx->impl_ : nullptr);
    try {
        detail::Message& in = encodeParams(st, params, choice.tra);
        std::vector<Value> result;
        fbCall([&](ThrowStatusWrapper* s) {
            st.stmt->execute(s, choice.tra, in.meta, in.meta ? in.buf.data() : nullptr, st.out.meta,
                             st.out.meta ? st.out.buf.data() : nullptr);
        });
        if (st.out.meta && !st.columns.empty()) {
            result.reserve(st.columns.size());
            for (size_t i = 0; i < st.columns.size(); ++i)
                result.push_back(decodeField(st, st.out.buf.data(), i, choice.tra));
        }
        if (choice.own) choice.own->commit();
        return result;
    } catch (...) {
        if (choice.own) choice.own->rollbackQuietly();
        throw;
    }
}

// Every row is read into memory; closing the cursor explicitly lets a failing commit of its own
// transaction reach the caller.
ResultSet Statement::select(const Params& params, Transaction* tx) {
    Cronometro cronometro{impl_->db.get(), &impl_->sql, true};
    ResultSet rs;
    rs.columns = impl_->columns;
    Cursor c = open(params, tx);
    while (c.next()) rs.rows.push_back(c.row());
    c.close();
    return rs;
}

// An own transaction passes to the cursor, which commits it when closed.
Cursor Statement::open(const Params& params, Transaction* tx) {
    StmtImpl& st = *impl_;
    if (!st.isSelect()) throw std::logic_error("Statement does not return rows");
    Cronometro cronometro{st.db.get(), &st.sql, true};
    TxChoice choice = chooseTransaction(st.db, tx, tx ? tx->impl_ : nullptr);
    auto c = std::make_unique<CursorImpl>();
    c->st = impl_;
    c->ownTx = choice.own;
    c->tra = choice.tra;
    detail::Message& in = encodeParams(st, params, choice.tra);
    c->rs = fbCall([&](ThrowStatusWrapper* s) {
        return st.stmt->openCursor(s, choice.tra, in.meta, in.meta ? in.buf.data() : nullptr, st.out.meta, 0);
    });
    Cursor cur;
    cur.impl_ = std::move(c);
    return cur;
}

// ---------------------------------------------------------------------------
// Cursor

Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&&) noexcept = default;
Cursor::Cursor() = default;
Cursor::~Cursor() = default;

// One status object serves every fetch of the cursor; any result other than a row ends it, and
// later calls return false.
bool Cursor::next() {
    if (!impl_ || !impl_->rs || impl_->atEnd) return false;
    StmtImpl& st = *impl_->st;
    Cronometro cronometro{st.db.get(), &st.sql};
    ThrowStatusWrapper status(impl_->fetchStatus);
    int r;
    try {
        r = impl_->rs->fetchNext(&status, st.out.buf.data());
    } catch (const FbException& e) {
        // A fetch error keeps the client's codes and text as a DbError.
        throw toDbError(e.getStatus());
    }
    if (r != IStatus::RESULT_OK) {
        impl_->atEnd = true;
        return false;
    }
    return true;
}

void Cursor::close() {
    if (impl_) impl_->close();
}

const std::vector<Column>& Cursor::columns() const { return impl_->st->columns; }
size_t Cursor::columnCount() const { return impl_->st->columns.size(); }

int Cursor::indexOf(std::string_view name) const {
    const auto& cols = impl_->st->columns;
    for (size_t i = 0; i < cols.size(); ++i)
        if (iequalsAscii(cols[i].name, name)) return int(i);
    return -1;
}

// at() checks the index; the indicator is read from the last fetched row.
bool Cursor::isNull(size_t i) const {
    const StmtImpl& st = *impl_->st;
    return *reinterpret_cast<const short*>(st.out.buf.data() + st.outNullOffset.at(i)) != 0;
}

// Values are decoded from the shared output buffer, so they reflect the row fetched last.
Value Cursor::value(size_t i) const {
    const StmtImpl& st = *impl_->st;
    if (i >= st.columns.size()) throw std::out_of_range("Column index out of range");
    return decodeField(st, st.out.buf.data(), i, impl_->tra);
}

// Integers without a scale are read straight from the buffer; any other column, and a null's 0, go
// through the value.
int64_t Cursor::getInt(size_t i) const {
    const StmtImpl& st = *impl_->st;
    if (isNull(i)) return 0;
    const unsigned char* p = st.out.buf.data() + st.outOffset[i];
    if (st.outScale[i] == 0) {
        switch (st.outType[i]) {
            case SQL_SHORT: return *reinterpret_cast<const int16_t*>(p);
            case SQL_LONG: return *reinterpret_cast<const int32_t*>(p);
            case SQL_INT64: return *reinterpret_cast<const int64_t*>(p);
            default: break;
        }
    }
    return value(i).asInt();
}

// Integer columns become amounts at their own scale without building a Value.
Money Cursor::getMoney(size_t i) const {
    const StmtImpl& st = *impl_->st;
    if (isNull(i)) return Money();
    const unsigned char* p = st.out.buf.data() + st.outOffset[i];
    switch (st.outType[i]) {
        case SQL_SHORT: return Money::fromScaled(*reinterpret_cast<const int16_t*>(p), st.outScale[i]);
        case SQL_LONG: return Money::fromScaled(*reinterpret_cast<const int32_t*>(p), st.outScale[i]);
        case SQL_INT64: return Money::fromScaled(*reinterpret_cast<const int64_t*>(p), st.outScale[i]);
        default: return value(i).asMoney();
    }
}

std::string Cursor::getString(size_t i) const { return value(i).asString(); }

// Decodes every column of the current row in column order.
std::vector<Value> Cursor::row() const {
    std::vector<Value> r;
    size_t n = impl_->st->columns.size();
    r.reserve(n);
    for (size_t i = 0; i < n; ++i) r.push_back(value(i));
    return r;
}

// ---------------------------------------------------------------------------
// Database

namespace {

// User and password always; character set and role only when given; dialect always; page size 8192
// and the default character set only on create. The builder is disposed on both paths.
std::vector<unsigned char> buildDpb(const ConnectParams& p, bool create, const std::string& dbCharset) {
    return fbCall([&](ThrowStatusWrapper* s) {
        IXpbBuilder* dpb = util()->getXpbBuilder(s, IXpbBuilder::DPB, nullptr, 0);
        try {
            dpb->insertString(s, isc_dpb_user_name, p.user.c_str());
            dpb->insertString(s, isc_dpb_password, p.password.c_str());
            if (!p.charset.empty()) dpb->insertString(s, isc_dpb_lc_ctype, p.charset.c_str());
            if (!p.role.empty()) dpb->insertString(s, isc_dpb_sql_role_name, p.role.c_str());
            dpb->insertInt(s, isc_dpb_sql_dialect, p.dialect);
            if (create) {
                dpb->insertInt(s, isc_dpb_page_size, 8192);
                if (!dbCharset.empty()) dpb->insertString(s, isc_dpb_set_db_charset, dbCharset.c_str());
            }
            const unsigned char* b = dpb->getBuffer(s);
            std::vector<unsigned char> out(b, b + dpb->getBufferLength(s));
            dpb->dispose();
            return out;
        } catch (...) {
            dpb->dispose();
            throw;
        }
    });
}

}  // namespace

}  // namespace plat

namespace plat {

// The parameters are kept in the shared state, so params() returns what the attachment used.
Database Database::attach(const ConnectParams& params) {
    auto dpb = buildDpb(params, false, "");
    auto impl = std::make_shared<DbImpl>();
    impl->params = params;
    impl->att = fbCall([&](ThrowStatusWrapper* s) {
        return provider()->attachDatabase(s, params.database.c_str(), unsigned(dpb.size()), dpb.data());
    });
    Database db;
    db.impl_ = std::move(impl);
    return db;
}

Database Database::create(const ConnectParams& params, const std::string& defaultCharset) {
    auto dpb = buildDpb(params, true, defaultCharset);
    auto impl = std::make_shared<DbImpl>();
    impl->params = params;
    impl->att = fbCall([&](ThrowStatusWrapper* s) {
        return provider()->createDatabase(s, params.database.c_str(), unsigned(dpb.size()), dpb.data());
    });
    Database db;
    db.impl_ = std::move(impl);
    return db;
}

bool Database::canAttach(const ConnectParams& params) noexcept { return !attachError(params); }

// Attaches and detaches at once to test the parameters; any other exception becomes a DbError
// carrying its text and no codes.
std::optional<DbError> Database::attachError(const ConnectParams& params) noexcept {
    try {
        Database db = attach(params);
        db.detach();
        return std::nullopt;
    } catch (const DbError& e) {
        return e;
    } catch (const std::exception& e) {
        return DbError(e.what(), {}, 0, "");
    } catch (...) {
        return DbError("", {}, 0, "");
    }
}

bool Database::attached() const { return impl_ && impl_->att; }

void Database::detach() {
    if (impl_) impl_->detach();
}

// A handle never attached returns a static empty set of parameters.
const ConnectParams& Database::params() const {
    static const ConnectParams empty;
    return impl_ ? impl_->params : empty;
}

// Only one current transaction per attachment; side transactions never become current, so
// statements without an explicit one do not use them.
Transaction Database::startTransaction() {
    if (!impl_) throw std::logic_error("Database is not attached");
    if (impl_->current) throw std::logic_error("A transaction is already active");
    Transaction t = startSideTransaction();
    impl_->current = t.impl_.get();
    return t;
}

Transaction Database::startSideTransaction() { return startOwn(kTpbReadWrite, sizeof kTpbReadWrite); }

Transaction Database::startSnapshot() { return startOwn(kTpbSnapshot, sizeof kTpbSnapshot); }

// Expired entries are pruned before the new transaction is listed, so the list grows only with
// live ones.
Transaction Database::startOwn(const unsigned char* tpb, unsigned length) {
    if (!impl_) throw std::logic_error("Database is not attached");
    impl_->requireAttached();
    auto tx = std::make_shared<TxImpl>();
    tx->db = impl_;
    tx->tra = fbCall([&](ThrowStatusWrapper* s) { return impl_->att->startTransaction(s, length, tpb); });
    impl_->live.erase(std::remove_if(impl_->live.begin(), impl_->live.end(),
                                     [](const std::weak_ptr<TxImpl>& w) { return w.expired(); }),
                      impl_->live.end());
    impl_->live.push_back(tx);
    Transaction t;
    t.impl_ = std::move(tx);
    return t;
}

bool Database::inTransaction() const { return impl_ && impl_->current && impl_->current->tra; }

uint64_t Database::statementsPrepared() const { return impl_ ? impl_->prepared : 0; }
double Database::statementSeconds() const { return impl_ ? impl_->seconds : 0; }

void Database::profileStatements(bool on) {
    if (!impl_) return;
    impl_->profiling = on;
    impl_->perStatement.clear();
}

// Sorted with the costliest statement first.
std::vector<std::pair<std::string, StatementCost>> Database::statementProfile() const {
    std::vector<std::pair<std::string, StatementCost>> r;
    if (impl_) r.assign(impl_->perStatement.begin(), impl_->perStatement.end());
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });
    return r;
}

// Each call prepares anew and is counted; the text goes to the engine in the single-byte code
// page, in the current transaction or else the metadata one, at dialect 3.
Statement Database::prepare(const std::string& sql) {
    if (!impl_) throw std::logic_error("Database is not attached");
    impl_->requireAttached();
    ++impl_->prepared;
    Cronometro cronometro{impl_.get(), &sql};
    auto st = std::make_shared<StmtImpl>();
    st->db = impl_;
    if (impl_->profiling) st->sql = sql;
    std::string bytes = win1252::fromUtf8(sql);
    ITransaction* tra = impl_->current && impl_->current->tra ? impl_->current->tra : impl_->metaTransaction();
    fbCall([&](ThrowStatusWrapper* s) {
        st->stmt = impl_->att->prepare(s, tra, 0, bytes.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        st->type = st->stmt->getType(s);
        st->inMeta = st->stmt->getInputMetadata(s);
        IMessageMetadata* om = st->stmt->getOutputMetadata(s);
        unsigned n = om->getCount(s);
        // A statement without columns releases its output metadata, leaving out.meta null, and so
        // executes without an output message.
        if (n == 0) {
            om->release();
            return;
        }
        st->out.reset(om);
        for (unsigned i = 0; i < n; ++i) {
            Column c;
            // A column's name is its alias, as the query names it; field and relation give its
            // origin.
            c.name = win1252::toUtf8(om->getAlias(s, i));
            c.field = win1252::toUtf8(om->getField(s, i));
            c.relation = win1252::toUtf8(om->getRelation(s, i));
            unsigned type = om->getType(s, i) & ~1u;
            int scale = om->getScale(s, i);
            unsigned len = om->getLength(s, i);
            unsigned cs = om->getCharSet(s, i);
            int sub = om->getSubType(s, i);
            c.nullable = om->isNullable(s, i);
            // Scales are kept positive: a scale of -2 is recorded as 2.
            c.scale = scale < 0 ? -scale : 0;
            switch (type) {
                // Text lengths are in characters: a UTF8 column of 40 bytes records 10.
                case SQL_TEXT: c.type = FieldType::Char; c.length = int(len) / bytesPerChar(cs); break;
                case SQL_VARYING: c.type = FieldType::VarChar; c.length = int(len) / bytesPerChar(cs); break;
                case SQL_SHORT: c.type = scale < 0 ? FieldType::Numeric : FieldType::SmallInt; c.length = 2; break;
                case SQL_LONG: c.type = scale < 0 ? FieldType::Numeric : FieldType::Integer; c.length = 4; break;
                case SQL_INT64: c.type = scale < 0 ? FieldType::Numeric : FieldType::BigInt; c.length = 8; break;
                case SQL_FLOAT: c.type = FieldType::Float; c.length = 4; break;
                case SQL_DOUBLE:
                case SQL_D_FLOAT: c.type = FieldType::Double; c.length = 8; break;
                case SQL_TYPE_DATE: c.type = FieldType::Date; break;
                case SQL_TYPE_TIME: c.type = FieldType::Time; break;
                case SQL_TIMESTAMP: c.type = FieldType::Timestamp; break;
                case SQL_BLOB: c.type = sub == 1 ? FieldType::Text : FieldType::Blob; break;
                case SQL_BOOLEAN: c.type = FieldType::Boolean; c.length = 1; break;
                default: c.type = FieldType::Unknown; break;
            }
            st->columns.push_back(std::move(c));
            st->outType.push_back(type);
            st->outSubType.push_back(unsigned(sub));
            st->outCharset.push_back(cs);
            // Offsets and null offsets are kept per column for decodeField and the cursor's
            // getters.
            st->outOffset.push_back(om->getOffset(s, i));
            st->outNullOffset.push_back(om->getNullOffset(s, i));
            st->outLength.push_back(len);
            st->outScale.push_back(scale);
        }
    });
    Statement stmt;
    stmt.impl_ = std::move(st);
    return stmt;
}

// Each of these prepares the text again, so repeated calls raise statementsPrepared every time.
int64_t Database::execute(const std::string& sql, const Params& params, Transaction* tx) {
    return prepare(sql).execute(params, tx);
}

ResultSet Database::select(const std::string& sql, const Params& params, Transaction* tx) {
    return prepare(sql).select(params, tx);
}

Cursor Database::open(const std::string& sql, const Params& params, Transaction* tx) {
    return prepare(sql).open(params, tx);
}

// The first column of the first row, or null when there is no row.
Value Database::scalar(const std::string& sql, const Params& params, Transaction* tx) {
    Cursor c = prepare(sql).open(params, tx);
    Value v;
    if (c.next()) v = c.value(0);
    c.close();
    return v;
}

// Each statement runs in its own execute call, in order; the first failure stops the script.
void Database::executeScript(const std::string& script) {
    for (const std::string& stmt : splitSqlScript(script)) execute(stmt);
}

// ---------------------------------------------------------------------------
// Script splitting

namespace {

// Trims spaces, tabs and line ends from both sides; all-blank text gives an empty string.
std::string trimBlank(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

// The terminator starts as ";"; comments are dropped, quoted text is copied whole, and SET TERM
// changes the terminator. Example: "SET TERM ^ ;" makes it "^", so a procedure body with inner
// semicolons ends only at "^", and "SET TERM ; ^" restores it.
std::vector<std::string> splitSqlScript(const std::string& script) {
    std::vector<std::string> out;
    std::string term = ";";
    std::string cur;
    size_t i = 0;
    auto flush = [&](bool) {
        std::string t = trimBlank(cur);
        cur.clear();
        if (t.empty()) return;
        std::string u = upperAscii(t);
        // A SET TERM reaching the flush, as when it ends the script, changes the terminator
        // instead of becoming a statement.
        if (u.rfind("SET TERM", 0) == 0) {
            std::string rest = trimBlank(t.substr(8));
            term = rest;
            return;
        }
        // Commits and client session settings are skipped: each statement is executed on its own.
        if (u == "COMMIT" || u == "COMMIT WORK" || u.rfind("SET SQL DIALECT", 0) == 0 ||
            u.rfind("SET NAMES", 0) == 0 || u.rfind("SET AUTODDL", 0) == 0)
            return;
        out.push_back(t);
    };
    while (i < script.size()) {
        char c = script[i];
        // A line comment is dropped up to its line end, which is kept.
        if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            while (i < script.size() && script[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            size_t e = script.find("*/", i + 2);
            // A block comment becomes one space, so words on either side stay apart; an unclosed
            // one takes the rest of the script.
            i = e == std::string::npos ? script.size() : e + 2;
            cur += ' ';
            continue;
        }
        if (c == '\'' || c == '"') {
            size_t j = i + 1;
            while (j < script.size()) {
                if (script[j] == c) {
                    // A doubled quote stays inside the string; an unclosed quote takes the rest of
                    // the script.
                    if (j + 1 < script.size() && script[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            cur.append(script, i, j - i + 1);
            i = j + 1;
            continue;
        }
        // The terminator is recognized only outside strings and comments, since those were
        // consumed above.
        if (script.compare(i, term.size(), term) == 0) {
            i += term.size();
            std::string t = trimBlank(cur);
            if (upperAscii(t).rfind("SET TERM", 0) == 0) {
                term = trimBlank(t.substr(8));
                cur.clear();
                continue;
            }
            flush(true);
            continue;
        }
        cur += c;
        ++i;
    }
    // Text after the last terminator becomes a final statement.
    flush(false);
    return out;
}

}  // namespace plat
