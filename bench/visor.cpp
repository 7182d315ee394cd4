// The XML viewer's reading of a large file against xmllint's streaming
// reader on the same file, each step in a process of its own so that its
// peak memory (ru_maxrss) is its alone:
//   (a) opening it as the viewer does: the text buffer with its line index
//       and the well-formedness check, against `xmllint --noout --stream`;
//   (b) validation against the project's conta-corrente schema, against
//       `xmllint --noout --stream --schema`;
//   (c) a streaming pass that keeps a small record per element, the data of
//       a collapsible tree, against the same stream as (a).
//
//   bench_visor [FILE]
//
// Without FILE a conta-corrente file of 200,000 items is written through the
// binding and SALVA_XML into a temporary folder (and removed at the end).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/salva_xml.h"
#include "bench/documento_grande.h"
#include "bench/processo.h"
#include "platform/textbuffer.h"
#include "platform/xml.h"
#include "platform/xmlschema.h"

namespace fs = std::filesystem;
using namespace UContasCorrentes;
using Clock = std::chrono::steady_clock;

namespace {

// The project's schema, its namespaces on the build's host.
fs::path schemaFor(const fs::path& temp) {
    const fs::path folder = fs::path(REZERE_SOURCE_DIR) / "tests/model/monthly/xsd";
    const std::string defaultHost = "http://www.rezere.example";
    const std::string host = URI_REZERE("");
    if (host == defaultHost) return folder / "contascorrentes.xsd";
    const fs::path copy = temp / "xsd";
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        for (size_t at = 0; (at = text.find(defaultHost, at)) != std::string::npos; at += host.size())
            text.replace(at, defaultHost.size(), host);
        std::ofstream(copy / entry.path().filename(), std::ios::binary) << text;
    }
    return copy / "contascorrentes.xsd";
}

// ---- the steps -------------------------------------------------------------------

using bench::Run;
using bench::inChild;
using bench::xmllint;

// (c): what a collapsible tree keeps of each element.
struct Node {
    uint32_t line;
    uint32_t parent;
    uint32_t name;  // interned
    uint32_t textBytes;
};

struct TreeData : plat::XmlStreamEvents {
    std::vector<Node> nodes;
    std::vector<uint32_t> open;
    std::unordered_map<std::string, uint32_t> names;
    void startElement(const std::string& qname, const std::vector<std::pair<std::string, std::string>>&,
                      int line) override {
        uint32_t name = names.try_emplace(qname, uint32_t(names.size())).first->second;
        nodes.push_back({uint32_t(line), open.empty() ? UINT32_MAX : open.back(), name, 0});
        open.push_back(uint32_t(nodes.size() - 1));
    }
    void text(const std::string& t) override {
        if (!open.empty()) nodes[open.back()].textBytes += uint32_t(t.size());
    }
    void endElement(const std::string&) override { open.pop_back(); }
};

void print(const char* step, const Run& ours, const Run& theirs, double goalRatio, double fileMiB, double peakGoalMiB,
           const char* peakGoal) {
    double ratio = theirs.seconds > 0 ? ours.seconds / theirs.seconds : 0;
    std::printf("%-34s %6.2f s %7.1f MiB | xmllint %6.2f s %7.1f MiB | ratio %4.2fx (goal %.1fx) %s | "
                "peak %5.2fx file (goal %s) %s%s\n",
                step, ours.seconds, ours.peakMiB, theirs.seconds, theirs.peakMiB, ratio, goalRatio,
                ratio <= goalRatio ? "met" : "MISSED", ours.peakMiB / fileMiB, peakGoal,
                ours.peakMiB <= peakGoalMiB ? "met" : "MISSED", ours.ok && theirs.ok ? "" : "  (a run failed)");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path temp = fs::temp_directory_path() / ("bench_visor_" + std::to_string(getpid()));
    fs::create_directories(temp);
    fs::path file;
    if (argc > 1) {
        file = argv[1];
    } else {
        file = temp / "CONTASCORRENTES_2013_05.XML";
        Run w = inChild([&] {
            bench::escreveDocumentoGrande(file.string(), 200000);
            return 0;
        });
        if (!w.ok) {
            std::fprintf(stderr, "writing the file failed\n");
            return 1;
        }
        std::printf("wrote 200000 items through the binding and SALVA_XML in %.2f s (peak %.1f MiB)\n", w.seconds,
                    w.peakMiB);
    }
    std::error_code ec;
    const double fileMiB = double(fs::file_size(file, ec)) / 1048576.0;
    if (ec) {
        std::fprintf(stderr, "no file %s\n", file.c_str());
        return 1;
    }
    const fs::path xsd = schemaFor(temp);
    const std::string f = file.string();

    // Lines of the file, for the reader of the figures.
    size_t lines = 0;
    {
        std::shared_ptr<const plat::TextBuffer> b = plat::TextBuffer::fromFile(file);
        lines = b->lineCount();
    }
    std::printf("%s: %.1f MiB, %zu lines\n", f.c_str(), fileMiB, lines);

    // Warm the page cache so that no step pays for the disk.
    xmllint({"--noout", "--stream", f});

    Run stream = xmllint({"--noout", "--stream", f});
    Run open = inChild([&] {
        std::shared_ptr<const plat::TextBuffer> b = plat::TextBuffer::fromFile(file);
        std::optional<plat::XmlIssue> issue = plat::checkWellFormed(f);
        if (issue) std::fprintf(stderr, "not well-formed: %d: %s\n", issue->line, issue->message.c_str());
        return b->lineCount() > 0 && !issue ? 0 : 1;
    });
    print("(a) open: text buffer + check", open, stream, 2.0, fileMiB, 1.5 * fileMiB, "< 1.5x");

    Run lintSchema = xmllint({"--noout", "--stream", "--schema", xsd.string(), f});
    Run validate = inChild([&] {
        plat::XmlSchema schema(xsd);
        plat::SchemaValidation v = schema.validateFile(file);
        if (!v.ok()) std::fprintf(stderr, "not valid: %s", v.report().c_str());
        return v.ok() ? 0 : 1;
    });
    print("(b) validateFile", validate, lintSchema, 1.2, fileMiB, 64.0, "< 64 MiB");

    Run tree = inChild([&] {
        TreeData data;
        std::optional<plat::XmlIssue> issue = plat::streamXmlFile(f, data);
        if (issue) std::fprintf(stderr, "stream: %d: %s\n", issue->line, issue->message.c_str());
        std::fprintf(stderr, "    %zu elements, %zu names\n", data.nodes.size(), data.names.size());
        return issue ? 1 : 0;
    });
    print("(c) stream pass, a record per node", tree, stream, 3.0, fileMiB, fileMiB, "< 1x");

    if (argc <= 1) fs::remove_all(temp, ec);
    return 0;
}
