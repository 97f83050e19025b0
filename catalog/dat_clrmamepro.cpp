#include <string_view>

#include "catalog/dat_formats.h"

namespace zorvi {

namespace {

using namespace std::string_view_literals;

// Nothing in a game list nests deeper than a rom inside a game; a deeper file is not one, and the
// limit keeps a hostile file from exhausting the stack.
constexpr int max_depth = 8;

// The text is a tree of `key value` pairs, where a value is a word, a quoted string or a
// parenthesised block of further pairs. It is read in one pass, keeping only what makes entries:
// the header's name and version, and each game's name and ROMs, so time and memory grow with the
// entries, never with what else the file holds.
class Reader {
public:
    Reader(const QByteArray& text, ParsedList* parsed) : text_(text), parsed_(parsed) {}

    // False (with error()) when the file's structure is broken.
    bool read_all()
    {
        Scope top;
        top.role = Role::top;
        return read_pairs(&top, 0);
    }
    long long error_line() const { return error_line_; }
    const Message& error() const { return error_; }

private:
    enum class Kind { end, open, close, word, string };
    // A token's text is a view into the file's bytes: most are dropped unseen, so none is copied
    // until a pair worth keeping takes it.
    struct Token {
        Kind kind = Kind::end;
        std::string_view text;
        long long line = 0;
    };
    enum class Role { top, header, game, rom, skipped };
    // What one block keeps of its pairs.
    struct Scope {
        Role role = Role::skipped;
        std::string name, version; // a game's name; the header's name and version
        RomFields rom;
        std::vector<RomFields> roms; // a game's, made entries at its end
    };

    bool fail(long long line, Message what)
    {
        error_line_ = line;
        error_ = std::move(what);
        return false;
    }

    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

    bool next(Token* token)
    {
        const qsizetype size = text_.size();
        const char* const bytes = text_.constData();
        while (pos_ < size && blank(bytes[pos_])) {
            if (bytes[pos_] == '\n')
                ++line_;
            ++pos_;
        }
        token->line = line_;
        token->text = {};
        if (pos_ >= size) {
            token->kind = Kind::end;
            return true;
        }
        const char c = bytes[pos_];
        if (c == '(' || c == ')') {
            token->kind = c == '(' ? Kind::open : Kind::close;
            ++pos_;
            return true;
        }
        if (c == '"') {
            qsizetype close = pos_ + 1;
            while (close < size && bytes[close] != '"' && bytes[close] != '\n')
                ++close;
            if (close >= size || bytes[close] != '"')
                return fail(line_, {QT_TRANSLATE_NOOP("Zorvi", "%1:%2: a quoted text is not closed on its line; the "
                                                               "file was not loaded"),
                                    {}});
            token->kind = Kind::string;
            token->text = std::string_view(bytes + pos_ + 1, static_cast<std::size_t>(close - pos_ - 1));
            pos_ = close + 1;
            return true;
        }
        const qsizetype start = pos_;
        while (pos_ < size && !blank(bytes[pos_]) && bytes[pos_] != '(' && bytes[pos_] != ')' && bytes[pos_] != '"')
            ++pos_;
        token->kind = Kind::word;
        token->text = std::string_view(bytes + start, static_cast<std::size_t>(pos_ - start));
        return true;
    }

    static Role role_inside(Role outer, std::string_view key)
    {
        if (outer == Role::top && key == "clrmamepro"sv)
            return Role::header;
        if (outer == Role::top && (key == "game"sv || key == "machine"sv))
            return Role::game;
        if (outer == Role::game && key == "rom"sv)
            return Role::rom;
        return Role::skipped;
    }

    // Keeps the first value of each key the scope's role uses.
    static void take(Scope* scope, std::string_view key, std::string_view value)
    {
        const auto first = [&](std::string* field) {
            if (field->empty())
                field->assign(value);
        };
        switch (scope->role) {
        case Role::header:
            if (key == "name"sv)
                first(&scope->name);
            else if (key == "version"sv)
                first(&scope->version);
            break;
        case Role::game:
            if (key == "name"sv)
                first(&scope->name);
            break;
        case Role::rom: {
            RomFields& rom = scope->rom;
            std::string* const fields[] = {&rom.rom_name, &rom.size,   &rom.crc,   &rom.md5,
                                           &rom.sha1,     &rom.sha256, &rom.status};
            constexpr std::string_view keys[] = {"name"sv, "size"sv,   "crc"sv,   "md5"sv,
                                                 "sha1"sv, "sha256"sv, "status"sv};
            for (std::size_t i = 0; i < std::size(keys); ++i) {
                if (key == keys[i])
                    first(fields[i]);
            }
            break;
        }
        case Role::top:
        case Role::skipped: break;
        }
    }

    // A finished block hands what it kept to the one around it.
    void close_block(Scope* outer, Scope* inner)
    {
        if (inner->role == Role::header) {
            parsed_->list.name = std::move(inner->name);
            parsed_->list.version = std::move(inner->version);
        } else if (inner->role == Role::rom) {
            if (parsed_->entries.size() + outer->roms.size() <= max_entries_per_list)
                outer->roms.push_back(std::move(inner->rom));
        } else if (inner->role == Role::game) {
            for (RomFields& fields : inner->roms) {
                fields.game_name = inner->name;
                GameEntry entry;
                if (make_entry(fields, &entry, &parsed_->problems) && !parsed_->keep(std::move(entry), fields.line))
                    break;
            }
        }
    }

    // Pairs up to the ")" that closes this block (depth > 0) or the end of the text (depth 0).
    bool read_pairs(Scope* scope, int depth)
    {
        const long long opened_at = line_;
        Token key;
        Token value;
        for (;;) {
            if (!next(&key))
                return false;
            if (key.kind == Kind::end)
                return depth == 0 ? true
                                  : fail(opened_at, {QT_TRANSLATE_NOOP("Zorvi", "%1:%2: a \"(\" opened here is never "
                                                                                "closed; the file was not loaded"),
                                                     {}});
            if (key.kind == Kind::close)
                return depth > 0 ? true
                                 : fail(key.line, {QT_TRANSLATE_NOOP("Zorvi", "%1:%2: a \")\" closes nothing; the "
                                                                              "file was not loaded"),
                                                   {}});
            if (key.kind != Kind::word)
                return fail(key.line, describe(key));
            if (!next(&value))
                return false;
            if (value.kind == Kind::open) {
                if (depth + 1 > max_depth)
                    return fail(value.line, {QT_TRANSLATE_NOOP("Zorvi", "%1:%2: blocks nest too deep; the file was "
                                                                        "not loaded"),
                                             {}});
                Scope inner;
                inner.role = role_inside(scope->role, key.text);
                inner.rom.line = key.line;
                if (!read_pairs(&inner, depth + 1))
                    return false;
                close_block(scope, &inner);
                if (parsed_->full)
                    return true;
            } else if (value.kind == Kind::word || value.kind == Kind::string) {
                take(scope, key.text, value.text);
            } else {
                return fail(value.line, {QT_TRANSLATE_NOOP("Zorvi", "%1:%2: \"%3\" has no value; the file was not "
                                                                    "loaded"),
                                         {QString::fromStdString(describe_text(key.text))}});
            }
        }
    }

    // The file's words in a message are cut at 60 characters (a ROM's name at 80).
    static std::string describe_text(std::string_view text) { return shown(text, 60); }

    // Where a name was expected: what was found instead.
    static Message describe(const Token& token)
    {
        const QString text = QString::fromStdString(describe_text(token.text));
        switch (token.kind) {
        case Kind::string:
            return {QT_TRANSLATE_NOOP("Zorvi", "%1:%2: a name was expected, found the text \"%3\"; the file was not "
                                               "loaded"),
                    {text}};
        case Kind::open:
            return {QT_TRANSLATE_NOOP("Zorvi", "%1:%2: a name was expected, found \"(\"; the file was not loaded"), {}};
        default:
            return {QT_TRANSLATE_NOOP("Zorvi", "%1:%2: a name was expected, found \"%3\"; the file was not loaded"),
                    {text}};
        }
    }

    const QByteArray& text_;
    ParsedList* parsed_;
    qsizetype pos_ = 0;
    long long line_ = 1;
    long long error_line_ = 0;
    Message error_;
};

} // namespace

ParsedList parse_clrmamepro(const QByteArray& utf8)
{
    ParsedList parsed;
    parsed.list.format = ListFormat::clrmamepro;
    Reader reader(utf8, &parsed);
    if (!reader.read_all())
        parsed.reject(reader.error_line(), reader.error());
    return parsed;
}

} // namespace zorvi
