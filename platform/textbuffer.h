#pragma once
// A text file held as its bytes and an index of where its lines start, for
// looking at files of any size: nothing is decoded until it is asked for, a
// line or a slice of one at a time. Files from outside are untrusted: any
// byte sequence is accepted, bad bytes read as U+FFFD.
//
// Lines end at CR LF, LF or a lone CR; a final terminator starts no further
// line, so an empty file has no lines. Columns count characters (code
// points) from 0; in UTF-8 each byte that starts no valid sequence is one
// character U+FFFD. A UTF-8 byte order mark is not part of the first line.
//
// Const member functions may be called from several threads at once.

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

// A position in a TextBuffer: line and column from 0.
struct TextPosition {
    std::size_t line = 0;
    std::size_t column = 0;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
    friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

class TextBufferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextBuffer {
public:
    enum class Encoding { Utf8, Windows1252 };

    // Files up to this size are held (scroll positions are ints).
    static constexpr std::uint64_t MAX_SIZE = 0x7fffffff;
    // Lines longer than this many bytes get a column index of their own the
    // first time a column past their start is asked for.
    static constexpr std::size_t LONG_LINE = 4096;

    TextBuffer();
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Reads the file as it is now. Throws TextBufferError (a Portuguese
    // message naming the file) when it cannot be read or is too large.
    static std::shared_ptr<const TextBuffer> fromFile(const std::filesystem::path& path);
    // The same over bytes in memory (copied).
    static std::shared_ptr<const TextBuffer> fromBytes(std::string_view bytes);

    const std::filesystem::path& path() const { return path_; }
    std::size_t byteSize() const { return size_; }
    std::string_view bytes() const { return {data_.get(), size_}; }

    // Windows-1252 when the XML declaration on the first line names
    // ISO-8859-1 or Windows-1252 (in any case), UTF-8 otherwise.
    Encoding encoding() const { return encoding_; }

    std::size_t lineCount() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    // The bytes of a line without its terminator; empty past the end.
    std::string_view lineBytes(std::size_t line) const;
    // Length of a line in characters; 0 past the end.
    std::size_t lineLength(std::size_t line) const;
    // The longest line in bytes: the widest a line can be in characters
    // (exactly its width in Windows-1252 and in plain ASCII).
    std::size_t maxLineBytes() const { return maxLineBytes_; }

    // A whole line decoded. A line may be the whole file (another tool's
    // output without breaks): to show part of a line of unknown length, take
    // a slice.
    QString line(std::size_t line) const;
    // Up to `count` characters of a line from `firstColumn`, decoded alone:
    // a long line is never decoded whole to show a part of it.
    QString slice(std::size_t line, std::size_t firstColumn, std::size_t count) const;

    // The first occurrence of `text` at or after (fromLine, fromColumn),
    // comparing characters in upper case; matches never span lines. Empty
    // text or no occurrence: nullopt. Columns count characters.
    std::optional<TextPosition> find(const QString& text, std::size_t fromLine, std::size_t fromColumn) const;

    // Bytes turned into QString so far by line() and slice(): what showing
    // the text has cost.
    std::uint64_t decodedBytes() const { return decoded_.load(std::memory_order_relaxed); }

private:
    struct ColumnIndex;

    void index();
    void detectEncoding();
    // Byte offset inside the line of the character at `column` (clamped to
    // the line's end).
    std::size_t byteOfColumn(std::size_t line, std::string_view bytes, std::size_t column) const;
    std::shared_ptr<const ColumnIndex> columnIndex(std::size_t line, std::string_view bytes) const;
    QString decode(std::string_view bytes, std::size_t maxChars) const;

    std::filesystem::path path_;
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t bom_ = 0;
    Encoding encoding_ = Encoding::Utf8;
    // Start of each line, then the end of the text; empty for no lines.
    std::vector<std::uint32_t> starts_;
    std::size_t maxLineBytes_ = 0;

    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::size_t, std::shared_ptr<const ColumnIndex>> columnIndexes_;
    mutable std::atomic<std::uint64_t> decoded_{0};
};

}  // namespace plat
