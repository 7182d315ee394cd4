#pragma once
// XSD checks for tests: an empty result means valid, anything else is the
// validator's report, so a failing EXPECT_EQ(..., "") shows every problem.

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

std::string xsdProblems(std::string_view xmlText, const std::filesystem::path& xsd);
std::string xsdProblemsOfFile(const std::filesystem::path& file, const std::filesystem::path& xsd);

// Test schemas name the court's namespaces with the default host
// "www.rezere.example". For a build configured with another host this gives
// the path of a copy of the schema's folder (made once per run) with the
// host of the build; otherwise the path itself.
std::filesystem::path schemaForBuild(const std::filesystem::path& xsd);

// A text that spells the court's namespace URIs out with the default host,
// "http://www.rezere.example/rezere/xml/...", with the host of the build in
// its place when the build names another (REZERE_NAMESPACE_HOST). Expected
// texts spell the URIs this way, never through the program's own functions,
// so that a wrong URI of the program fails them.
std::string withBuildHost(std::string text);

// The same for a schema of the tests folder, named by its path there.
std::filesystem::path testSchema(const std::string& relative);

// testSchema for a file that holds the entity's own records alone (an
// isolated registers package, the municipality's re-send file): the
// elements a schema marks t:proprios="sempre", optional there only because
// other entities' loaded rows leave a blank column out, are required.
std::filesystem::path testSchemaProprios(const std::string& relative);

}  // namespace testsupport
