#pragma once
// INI files the way the Windows profile-string calls read and write them,
// because the product family's other programs share these files with us:
//   - section and key names compare without regard to case, and so does the
//     file's own name (and its folders' names) on disk;
//   - a missing file, section or key reads as the default;
//   - values are trimmed of blanks and tabs, and one pair of enclosing quotes
//     ('...' or "...") is dropped, as the Windows calls do; lines starting
//     with ";" are comments; the first of repeated sections or keys wins;
//   - every call reads the file afresh: nothing is cached, so an edit by
//     another program is seen at the next call;
//   - writing one key rewrites that line only (or adds the key at the end of
//     its section, or the section at the end of the file); every other line
//     stays byte for byte as it was, and the lines written end in CR LF;
//   - on disk the file is Windows-1252; names and values crossing this class
//     are UTF-8.
// A write goes to a temporary file in the same folder that then replaces the
// file, so a failed write leaves the file as it was.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniFile {
public:
    // `path` is a local path (see platform/paths.h for Windows-form ones).
    explicit IniFile(std::string path);
    const std::string& fileName() const { return path_; }
    // The file on disk that the name designates, found without regard to
    // case; empty when there is none.
    std::string existingFile() const;

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue = "") const;
    // Throws IniWriteError when the file cannot be written, and
    // std::invalid_argument for a name or value that would break the file's
    // line structure (line breaks, "=" or a leading "[" or ";" in a key, "]"
    // in a section).
    void writeString(const std::string& section, const std::string& key, const std::string& value);

    bool sectionExists(const std::string& section) const;
    bool valueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> readSections() const;
    // Key names of the section in file order (each once).
    std::vector<std::string> readSection(const std::string& section) const;
    // Key and value pairs of the section in file order (first of each key).
    std::vector<std::pair<std::string, std::string>> readSectionValues(const std::string& section) const;

    // Removes the key's line; nothing happens when it is absent.
    void deleteKey(const std::string& section, const std::string& key);
    // Removes the section's header and every line up to the next section.
    void eraseSection(const std::string& section);

private:
    std::string path_;
};

}  // namespace plat
