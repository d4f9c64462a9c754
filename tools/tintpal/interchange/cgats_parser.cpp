/*
 * Turns the text of a CGATS file into a list of tables in one pass, line by line. ParseCgats cuts
 * the text at each newline and hands the lines to a Parser, which splits a line into tokens and
 * consumes them under its current state: before the first table, in a header, format or data
 * section, or after a table. The state, the tables so far, the unfinished row and the declared
 * counts persist between lines, so the lines must come in file order and Finish last. The first
 * error ends the parse with a FormatError.
 */
#include "cgats_parser.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "format_error.h"

namespace tool {
namespace {

// The flag keeps a string apart from a bare word of the same text: END_DATA in quotes is a cell
// and ends no section.
struct Token {
    std::string text;
    bool quoted = false;
};

bool IsKeywordWord(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A line of one word such as CGATS.17, IT8.7/2 or CTI3: a letter, then letters,
// digits and "_.-/".
bool IsIdentifier(const std::vector<Token>& tokens) {
    // A bare token has at least one character, so word[0] exists; a quoted one may be empty and is
    // turned away first.
    if (tokens.size() != 1 || tokens[0].quoted) return false;
    const std::string& word = tokens[0].text;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return letter(word[0]) && std::all_of(word.begin(), word.end(), [&letter](char c) {
               return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-' || c == '/';
           });
}

// A word of the file in a message: quoted, on one line and at most 40
// bytes, cut between characters.
std::string Shown(const std::string& word) {
    std::string shown = word;
    if (shown.size() > 40) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx): when a three-byte character fills
        // bytes 39 to 41, the cut moves from 40 to 39 and drops it whole.
        size_t cut = 40;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
        shown = shown.substr(0, cut) + "...";
    }
    // Without the cast, a signed char would make the bytes of a multi-byte character negative, and
    // they would turn into spaces too.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return "\"" + shown + "\"";
}

class Parser {
public:
    explicit Parser(const std::string& name) : name_(name) {}

    [[noreturn]] void Fail(int line, const std::string& cause) const {
        throw FormatError(name_ + ": line " + std::to_string(line) + ": " + cause);
    }

    // Splits one line into words and quoted strings, up to a '#' comment.
    std::vector<Token> Tokens(const std::string& line, int number) const {
        std::vector<Token> tokens;
        size_t at = 0;
        while (at < line.size()) {
            const char c = line[at];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++at;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                Token token{"", true};
                // A doubled quote stands for one quote within the string: "a""b" yields a"b. The
                // loop stops on the closing quote, which the step after it passes.
                for (++at;; ++at) {
                    if (at >= line.size()) Fail(number, "a quoted string is not closed on its line");
                    if (line[at] != '"') {
                        token.text += line[at];
                    } else if (at + 1 < line.size() && line[at + 1] == '"') {
                        token.text += '"', ++at;
                    } else {
                        break;
                    }
                }
                ++at;
                tokens.push_back(std::move(token));
            } else {
                // A quote or '#' ends a bare word even with no blank before it: ab"c d" gives the
                // two tokens ab and c d.
                const size_t end = std::min(line.find_first_of(" \t\r\"#", at), line.size());
                tokens.push_back({line.substr(at, end - at), false});
                at = end;
            }
        }
        return tokens;
    }

    void Line(const std::string& line, int number) {
        last_ = number;
        std::vector<Token> tokens = Tokens(line, number);
        // One line can hold several statements, so Consume is called again from where it stopped;
        // a blank or comment line has no tokens and never reaches it.
        size_t next = 0;
        while (next < tokens.size()) next = Consume(tokens, next, number);
    }

    std::vector<ParsedCgatsTable> Finish() {
        // An open section is reported at the last line read. The header check comes after the
        // empty one because it needs a last table to name.
        if (state_ == State::kFormat) Fail(last_, "the file ends before END_DATA_FORMAT");
        if (state_ == State::kData) Fail(last_, "the file ends before END_DATA");
        if (tables_.empty()) throw FormatError(name_ + " is empty: it holds no CGATS table");
        if (state_ == State::kHeader) Fail(tables_.back().line, "the table has no BEGIN_DATA_FORMAT");
        return std::move(tables_);
    }

private:
    enum class State { kStart, kHeader, kFormat, kData, kAfter };

    static bool Is(const Token& token, const char* word) { return !token.quoted && token.text == word; }

    // Needs at least two tokens, which Consume checks before the call. The whole text must be
    // digits: "12x" leaves a rest, "-1" is negative and a number beyond int sets an error code, so
    // all three fail.
    int Count(const std::vector<Token>& tokens, int number) const {
        int count = 0;
        const std::string& text = tokens[1].text;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
        if (tokens.size() != 2 || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
            count < 0)
            Fail(number, tokens[0].text + " is not followed by a whole number");
        return count;
    }

    // Takes the tokens of one line from `next` on; returns where the next
    // statement begins (the line's end but after a format or data section
    // that ends within the line).
    size_t Consume(const std::vector<Token>& tokens, size_t next, int number) {
        // The first token of the file, or the first after END_DATA, opens a new table. This must
        // happen before tables_.back() is taken below, as the list is empty at the start.
        if (state_ == State::kStart || state_ == State::kAfter) {
            tables_.emplace_back();
            tables_.back().line = number;
            state_ = State::kHeader;
            // Only the line that opens a table can be its identifier; a section start is also a
            // single word, so it is ruled out by name.
            if (next == 0 && IsIdentifier(tokens) && !Is(tokens[0], "BEGIN_DATA_FORMAT") &&
                !Is(tokens[0], "BEGIN_DATA")) {
                tables_.back().identifier = tokens[0].text;
                return tokens.size();
            }
        }
        ParsedCgatsTable& table = tables_.back();
        if (state_ == State::kFormat) {
            // Field names may spread over several lines. For "BEGIN_DATA_FORMAT SAMPLE_ID LAB_L
            // END_DATA_FORMAT" the first call returns 1, and the second takes two fields and
            // returns 4, the line's end.
            for (; next < tokens.size(); ++next) {
                if (Is(tokens[next], "END_DATA_FORMAT")) {
                    EndFormat(number);
                    return next + 1;
                }
                if (std::find(table.fields.begin(), table.fields.end(), tokens[next].text) !=
                    table.fields.end())
                    Fail(number, "the field " + Shown(tokens[next].text) + " is named twice");
                table.fields.push_back(tokens[next].text);
            }
            return next;
        }
        if (state_ == State::kData) {
            for (; next < tokens.size(); ++next) {
                if (Is(tokens[next], "END_DATA")) {
                    EndData(number);
                    return next + 1;
                }
                // Rows are cut by the number of cells, not by line ends: with 3 fields, 7 cells
                // make two rows and leave one cell in row_, which EndData reports.
                if (row_.cells.empty()) row_.line = number;
                row_.cells.push_back(tokens[next].text);
                if (row_.cells.size() == table.fields.size())
                    table.rows.push_back(std::move(row_)), row_ = {};
            }
            return next;
        }
        const Token& keyword = tokens[next];
        if (next != 0) Fail(number, Shown(keyword.text) + " follows the end of a section on its line");
        if (Is(keyword, "BEGIN_DATA_FORMAT")) {
            if (!table.fields.empty()) Fail(number, "the table has a second BEGIN_DATA_FORMAT");
            table.fieldsLine = number;
            state_ = State::kFormat;
            return 1;
        }
        if (Is(keyword, "BEGIN_DATA")) {
            // Fields cannot be empty past this point, so the row length compared above is at least
            // one.
            if (table.fields.empty()) Fail(number, "BEGIN_DATA comes before BEGIN_DATA_FORMAT");
            state_ = State::kData;
            return 1;
        }
        if (keyword.quoted || !IsKeywordWord(keyword.text))
            Fail(number, Shown(keyword.text) + " is not a CGATS keyword");
        // Within their own sections these words are taken above, so here they have nothing to
        // close.
        if (Is(keyword, "END_DATA") || Is(keyword, "END_DATA_FORMAT"))
            Fail(number, keyword.text + " ends no section");
        if (tokens.size() < 2) Fail(number, "the keyword " + keyword.text + " has no value");
        if (Is(keyword, "NUMBER_OF_FIELDS")) {
            // Counts are checked against the table and not stored among its keywords.
            fieldsCount_ = Count(tokens, number), fieldsCountLine_ = number;
        } else if (Is(keyword, "NUMBER_OF_SETS")) {
            setsCount_ = Count(tokens, number), setsCountLine_ = number;
        } else if (!Is(keyword, "KEYWORD")) {
            // The words of a value are joined by single spaces, whatever blanks stood between
            // them. A KEYWORD line only declares a name, so it is dropped.
            std::string value;
            for (size_t i = 1; i < tokens.size(); ++i) value += (i > 1 ? " " : "") + tokens[i].text;
            // The two lists grow together: entry i of keywordLines belongs to entry i of keywords,
            // and a repeated keyword keeps both entries.
            table.keywords.emplace_back(keyword.text, value);
            table.keywordLines.push_back(number);
        }
        return tokens.size();
    }

    void EndFormat(int number) {
        const ParsedCgatsTable& table = tables_.back();
        if (table.fields.empty()) Fail(number, "the data format names no field");
        if (fieldsCountLine_ && static_cast<size_t>(fieldsCount_) != table.fields.size())
            Fail(number, "the data format names " + std::to_string(table.fields.size()) +
                             " fields where NUMBER_OF_FIELDS (line " + std::to_string(fieldsCountLine_) +
                             ") says " + std::to_string(fieldsCount_));
        // Back to the header, since keywords such as NUMBER_OF_SETS may stand between the format
        // and the data.
        state_ = State::kHeader;
    }

    void EndData(int number) {
        const ParsedCgatsTable& table = tables_.back();
        if (!row_.cells.empty())
            Fail(row_.line, "the row has " + std::to_string(row_.cells.size()) + " of its " +
                                std::to_string(table.fields.size()) + " fields");
        if (setsCountLine_ && static_cast<size_t>(setsCount_) != table.rows.size())
            Fail(number, "the table holds " + std::to_string(table.rows.size()) +
                             " rows where NUMBER_OF_SETS (line " + std::to_string(setsCountLine_) +
                             ") says " + std::to_string(setsCount_));
        // The declared counts belong to one table; left in place, they would be held against the
        // next.
        fieldsCountLine_ = setsCountLine_ = 0;
        state_ = State::kAfter;
    }

    const std::string& name_;
    State state_ = State::kStart;
    std::vector<ParsedCgatsTable> tables_;
    CgatsRow row_;
    // A count's line of 0 means that the count was not given, as line numbers start at 1.
    int fieldsCount_ = 0, fieldsCountLine_ = 0, setsCount_ = 0, setsCountLine_ = 0, last_ = 0;
};

}  // namespace

std::vector<ParsedCgatsTable> ParseCgats(const std::string& text, const std::string& name) {
    // Each line takes up at least one byte of the text, so this limit also keeps the int line
    // number from overflowing.
    if (text.size() > static_cast<size_t>(INT_MAX))
        throw FormatError(name + " is too large for a CGATS file");
    Parser parser(name);
    int number = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        parser.Line(text.substr(at, end - at), ++number);
        at = end + 1;
    }
    return parser.Finish();
}

}  // namespace tool
