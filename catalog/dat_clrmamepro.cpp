#include <cctype>
#include <optional>

#include "catalog/dat_formats.h"

namespace zorvi {

namespace {

// The text is a tree of `key value` pairs, where a value is a word, a quoted string or a
// parenthesised block of further pairs.
struct Node {
    std::string key;
    std::string value; // for a word or a string
    std::vector<Node> children;
    bool block = false;
    long long line = 0;
};

// Nothing in a game list nests deeper than a rom inside a game; a deeper file is not one, and the
// limit keeps a hostile file from exhausting the stack.
constexpr int max_depth = 8;

class Reader {
public:
    explicit Reader(const QByteArray& text)
        : text_(text)
    {
    }

    // The top level: pairs up to the end of the text.
    std::optional<std::vector<Node>> read_all()
    {
        std::vector<Node> nodes;
        if (!read_pairs(&nodes, 0))
            return std::nullopt;
        return nodes;
    }
    const std::string& error() const { return error_; }

private:
    enum class Kind { end, open, close, word, string };
    struct Token {
        Kind kind = Kind::end;
        std::string text;
        long long line = 0;
    };

    bool fail(long long line, const std::string& what)
    {
        error_ = std::to_string(line) + ": " + what;
        return false;
    }

    bool next(Token* token)
    {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            if (text_[pos_] == '\n')
                ++line_;
            ++pos_;
        }
        token->line = line_;
        token->text.clear();
        if (pos_ >= text_.size()) {
            token->kind = Kind::end;
            return true;
        }
        const char c = text_[pos_];
        if (c == '(' || c == ')') {
            token->kind = c == '(' ? Kind::open : Kind::close;
            ++pos_;
            return true;
        }
        if (c == '"') {
            const qsizetype close = text_.indexOf('"', pos_ + 1);
            const qsizetype newline = text_.indexOf('\n', pos_ + 1);
            if (close < 0 || (newline >= 0 && newline < close))
                return fail(line_, "a quoted text is not closed on its line");
            token->kind = Kind::string;
            token->text = text_.mid(pos_ + 1, close - pos_ - 1).toStdString();
            pos_ = close + 1;
            return true;
        }
        const qsizetype start = pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) && text_[pos_] != '('
            && text_[pos_] != ')' && text_[pos_] != '"')
            ++pos_;
        token->kind = Kind::word;
        token->text = text_.mid(start, pos_ - start).toStdString();
        return true;
    }

    // Pairs up to the ")" that closes this block (depth > 0) or the end of the text (depth 0).
    bool read_pairs(std::vector<Node>* nodes, int depth)
    {
        const long long opened_at = line_;
        for (;;) {
            Token key;
            if (!next(&key))
                return false;
            if (key.kind == Kind::end)
                return depth == 0 ? true : fail(opened_at, "a \"(\" opened here is never closed");
            if (key.kind == Kind::close)
                return depth > 0 ? true : fail(key.line, "a \")\" closes nothing");
            if (key.kind != Kind::word)
                return fail(key.line, "a name was expected, found " + describe(key));
            Token value;
            if (!next(&value))
                return false;
            Node node;
            node.key = key.text;
            node.line = key.line;
            if (value.kind == Kind::open) {
                if (depth + 1 > max_depth)
                    return fail(value.line, "blocks nest too deep");
                node.block = true;
                if (!read_pairs(&node.children, depth + 1))
                    return false;
            } else if (value.kind == Kind::word || value.kind == Kind::string) {
                node.value = value.text;
            } else {
                return fail(value.line, "\"" + key.text + "\" has no value");
            }
            nodes->push_back(std::move(node));
        }
    }

    static std::string describe(const Token& token)
    {
        switch (token.kind) {
        case Kind::string: return "the text \"" + token.text + "\"";
        case Kind::open: return "\"(\"";
        default: return "\"" + token.text + "\"";
        }
    }

    const QByteArray& text_;
    qsizetype pos_ = 0;
    long long line_ = 1;
    std::string error_;
};

// The value of the first `key` among `nodes` that is not a block; empty when there is none.
std::string value_of(const std::vector<Node>& nodes, const char* key)
{
    for (const Node& node : nodes) {
        if (!node.block && node.key == key)
            return node.value;
    }
    return {};
}

} // namespace

ParsedList parse_clrmamepro(const QByteArray& text)
{
    ParsedList parsed;
    Reader reader(text);
    const auto top = reader.read_all();
    if (!top) {
        parsed.problems.push_back(reader.error() + "; the file was not loaded");
        parsed.rejected = true;
        return parsed;
    }
    for (const Node& node : *top) {
        if (!node.block)
            continue;
        if (node.key == "clrmamepro") {
            parsed.list.name = value_of(node.children, "name");
            parsed.list.version = value_of(node.children, "version");
            continue;
        }
        if (node.key != "game" && node.key != "machine")
            continue;
        const std::string game_name = value_of(node.children, "name");
        for (const Node& rom : node.children) {
            if (!rom.block || rom.key != "rom")
                continue;
            RomFields fields;
            fields.game_name = game_name;
            fields.rom_name = value_of(rom.children, "name");
            fields.size = value_of(rom.children, "size");
            fields.crc = value_of(rom.children, "crc");
            fields.md5 = value_of(rom.children, "md5");
            fields.sha1 = value_of(rom.children, "sha1");
            fields.sha256 = value_of(rom.children, "sha256");
            fields.status = value_of(rom.children, "status");
            fields.line = rom.line;
            GameEntry entry;
            if (make_entry(fields, &entry, &parsed.problems))
                parsed.entries.push_back(std::move(entry));
        }
    }
    return parsed;
}

} // namespace zorvi
