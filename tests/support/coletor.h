#pragma once
// A collector installation for the viewer's tests: "Coletor.bat" and
// cfg/Parametros/xsd/<subfolder>/<base name>.XSD for every schema the
// project has under tests/, imports beside them, the namespace host of the
// build, the closing-period conta-corrente schemas derived from the month's.
// The base names are the data module's: set them first (DEFINE_NOMES_XSD).

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Lays the collector out in `pasta` (created when missing); the schema files
// written.
std::vector<std::filesystem::path> montaColetor(const std::filesystem::path& pasta);

// Where the collector at `pasta` holds the schema of base name `base`;
// empty when the project has no such schema.
std::filesystem::path schemaDoColetor(const std::filesystem::path& pasta, const std::string& base);

// `pasta` as REZERE.INI stores a collector folder: with its final "/".
std::string pastaDoColetor(const std::filesystem::path& pasta);

}  // namespace testsupport
