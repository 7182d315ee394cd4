#include "platform/textbuffer.h"

namespace plat {

struct TextBuffer::ColumnIndex {};

TextBuffer::TextBuffer() = default;
TextBuffer::~TextBuffer() = default;

std::shared_ptr<const TextBuffer> TextBuffer::fromFile(const std::filesystem::path& path) {
    auto b = std::make_shared<TextBuffer>();
    b->path_ = path;
    return b;
}

std::shared_ptr<const TextBuffer> TextBuffer::fromBytes(std::string_view bytes) {
    return std::make_shared<TextBuffer>();
}

std::string_view TextBuffer::lineBytes(std::size_t) const { return {}; }
std::size_t TextBuffer::lineLength(std::size_t) const { return 0; }
QString TextBuffer::line(std::size_t) const { return {}; }
QString TextBuffer::slice(std::size_t, std::size_t, std::size_t) const { return {}; }
std::optional<TextPosition> TextBuffer::find(const QString&, std::size_t, std::size_t) const { return std::nullopt; }

}  // namespace plat
