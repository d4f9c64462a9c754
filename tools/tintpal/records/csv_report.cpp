#include "csv_report.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "csv_rules.h"
#include "palette_names.h"
#include "text_encoding.h"
#include "unique_handle.h"

namespace tool {
namespace {

namespace csv = tintpal::csv;

// The name column of a layout: its index and the longest name it keeps.
struct NameColumn {
    int index;
    size_t longest;
};

NameColumn NameColumnOf(const csv::Layout& layout) {
    for (int i = 0; i < layout.columnCount; ++i) {
        if (layout.columns[i].kind == csv::Kind::name) return {i, layout.columns[i].width};
    }
    return {-1, 0};
}

// Splits a copy of the line as the parsers do.
std::vector<std::string> FieldsOf(const char* line) {
    std::string copy = line;
    std::vector<std::string> fields;
    char* cursor = &copy[0];
    while (char* field = csv::NextField(cursor)) fields.push_back(field);
    return fields;
}

// The name as the name rule stores it, before it is cut: without one
// leading and one trailing double quote.
std::string StoredName(std::string field) {
    if (!field.empty() && field[0] == '"') field.erase(0, 1);
    if (!field.empty() && field.back() == '"') field.pop_back();
    return field;
}

// The column names of a layout's header line.
std::vector<std::string> ColumnNames(const csv::Layout& layout) {
    std::string header = layout.header;
    header.erase(header.find_last_not_of("\r\n") + 1);
    std::vector<std::string> names;
    for (size_t start = 0;;) {
        const size_t comma = header.find(',', start);
        names.push_back(header.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return names;
        start = comma + 1;
    }
}

// Space, TAB, LF, VT, FF and CR: what the number rule skips before a
// number, and what a field's line end is made of.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string WithoutBlanks(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// A field's number as written, when the field is nothing but a decimal
// number (a sign, digits, blanks around them); far larger magnitudes stop
// at 10^18, which no width keeps either way.
bool WrittenNumber(const std::string& text, long long& value) {
    size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (at == text.size()) return false;
    value = 0;
    for (; at < text.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) return false;
        if (value < 1000000000000000000LL) value = value * 10 + (text[at] - '0');
    }
    if (negative) value = -value;
    return true;
}

// The width in which Import keeps a number column: the narrower of column
// and member (a byte member keeps the low 8 bits of a 4-byte column), one
// byte for the marker columns of type 2; 0 for a column that is dropped.
size_t KeptWidth(const csv::Column& column) {
    if (column.use == csv::Use::none) return 0;
    if (column.use == csv::Use::typeMarker) return 1;
    const size_t member = tintpal::SlotOf(column.member).width;
    return column.width < member ? column.width : member;
}

// What Import keeps of a number field in `width` bytes, by the library's
// own number rule.
std::uint32_t KeptNumber(const std::string& field, size_t width) {
    const csv::Column column = {csv::Kind::number, static_cast<std::uint8_t>(width), 0,
                                tintpal::Member::printer, csv::Use::member};
    std::string copy = field;
    unsigned char kept[4] = {};
    csv::ParseColumns(&column, 1, &copy[0], kept);
    if (width == 1) return kept[0];
    std::uint32_t value;
    std::memcpy(&value, kept, sizeof value);
    return value;
}

// A field as a message quotes it: its text without the line end, and no
// longer than a number needs to be seen.
std::string ShownField(const std::string& field) {
    std::string text = field;
    text.erase(text.find_last_not_of("\r\n") + 1);
    if (text.size() > 24) text = text.substr(0, 21) + "...";
    return QuotedName(text);
}

// Why Import keeps a number other than the one written, or "" when it
// keeps the number written.
std::string NumberChange(const std::string& field, size_t width, std::uint32_t kept) {
    long long written = 0;
    if (!WrittenNumber(WithoutBlanks(field), written)) return "only the digits at its start count";
    if (written >= 0 && static_cast<unsigned long long>(written) == kept) return "";
    if (written > 2147483647LL || written < -2147483648LL)
        return "numbers stop at 2147483647 and -2147483648";
    if (width == 1) return "a byte keeps only the low 8 bits";
    return "a negative number wraps round";
}

// The numbers of a data line that Import keeps otherwise than written, as
// one sentence; "" when there are none.
std::string NumberNotes(const csv::Layout& layout, const std::vector<std::string>& names,
                        const std::vector<std::string>& fields, long long line, const std::string& shownAs) {
    std::string notes;
    for (int i = 0; i < layout.columnCount && i < static_cast<int>(fields.size()); ++i) {
        const csv::Column& column = layout.columns[i];
        const size_t width = KeptWidth(column);
        if (column.kind != csv::Kind::number || width == 0) continue;
        const std::string& field = fields[static_cast<size_t>(i)];
        const std::uint32_t kept = KeptNumber(field, width);
        const std::string why = NumberChange(field, width, kept);
        if (why.empty()) continue;
        notes += std::string(notes.empty() ? "" : ", ") + names[static_cast<size_t>(i)] + " (column " +
                 std::to_string(i + 1) + ") " + ShownField(field) + " as " + std::to_string(kept) + " (" +
                 why + ")";
    }
    if (notes.empty()) return "";
    return "line " + std::to_string(line) + " of " + shownAs + ": Import reads " + notes;
}

// Piece numbers as a list of ranges: "1, 3 to 5 and 9"; past a few ranges,
// how many more pieces there are.
class PieceList {
public:
    void Add(long long piece) {
        ++count_;
        if (!ranges_.empty() && ranges_.back().second + 1 == piece) {
            ranges_.back().second = piece;
        } else {
            ranges_.emplace_back(piece, piece);
        }
    }
    long long Count() const { return count_; }

    std::string Text() const {
        // Two pieces in a row are two numbers, three or more a range.
        std::vector<std::pair<std::string, long long>> parts;  // text and pieces
        for (const auto& range : ranges_) {
            if (range.second - range.first >= 2) {
                parts.emplace_back(std::to_string(range.first) + " to " + std::to_string(range.second),
                                   range.second - range.first + 1);
            } else {
                for (long long piece = range.first; piece <= range.second; ++piece)
                    parts.emplace_back(std::to_string(piece), 1);
            }
        }
        if (parts.size() > kMostParts) {
            long long listed = 0;
            parts.resize(kMostParts - 1);
            for (const auto& part : parts) listed += part.second;
            parts.emplace_back(std::to_string(count_ - listed) + " more", 0);
        }
        std::string text = (count_ == 1 ? "piece " : "pieces ") + parts[0].first;
        for (size_t i = 1; i < parts.size(); ++i)
            text += (i + 1 == parts.size() ? " and " : ", ") + parts[i].first;
        return text;
    }

private:
    static const size_t kMostParts = 6;
    std::vector<std::pair<long long, long long>> ranges_;
    long long count_ = 0;
};

// A line longer than a piece, as Import reads it: its pieces, and which of
// them become records.
struct PiecedLine {
    long long line = 0;
    long long bytes = 0;
    long long pieces = 0;
    bool headerFirst = false;  // the first line, whose first piece is the header
    bool open = false;         // its last piece is still to come
    PieceList records;

    std::string Sentence(const std::string& shownAs) const {
        std::string said = "line " + std::to_string(line) + " of " + shownAs + " is " +
                           std::to_string(bytes) + " bytes long, so Import reads it in " +
                           std::to_string(pieces) + " pieces of at most " + std::to_string(csv::kLinePiece) +
                           " bytes, each as a line of its own: ";
        long long data = pieces;
        if (headerFirst) {
            said += "the first is the header, ";
            --data;
        }
        const long long leftOut = data - records.Count();
        if (records.Count() == 0)
            return said + (data == 1 ? "the other is left out" : "none becomes a record");
        said += records.Text() + (records.Count() == 1 ? " becomes a record" : " become records");
        if (leftOut == 0) return said;
        return said + ", the other " + std::to_string(leftOut) + (leftOut == 1 ? " is" : " are") +
               " left out";
    }
};

}  // namespace

size_t LongestCsvName(int exportVersion) {
    return NameColumnOf(csv::LayoutForExportVersion(exportVersion)).longest;
}

std::string CsvNameProblem(const std::string& name, size_t longest) {
    if (name.empty()) return "an empty name leaves no field, so Import leaves the line out";
    if (name.find(',') != std::string::npos)
        return "a comma in the name splits it, so Import moves the values after it one column on";
    if (name.find('\n') != std::string::npos)
        return "a line break in the name splits the line, so Import loses it";
    if (name.front() == '"' || name.back() == '"')
        return "Import drops a double quote at the start or end of the name";
    if (name.size() > longest)
        return "the layout keeps only the first " + std::to_string(longest) + " characters of the name";
    return "";
}

std::string CsvHeaderProblem(const std::string& firstLine) {
    std::string line = firstLine;
    const std::string bom = "\xEF\xBB\xBF";
    if (line.compare(0, bom.size(), bom) == 0) line.erase(0, bom.size());
    const std::vector<std::string> fields = FieldsOf(line.c_str());
    const csv::Layout* layout = csv::LayoutForFieldCount(static_cast<int>(fields.size()));
    if (!layout) return "";
    const std::vector<std::string> names = ColumnNames(*layout);
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string field = WithoutBlanks(fields[i]);
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = field.substr(1, field.size() - 2);
        bool same = field.size() == names[i].size();
        for (size_t k = 0; same && k < field.size(); ++k)
            same = std::toupper(static_cast<unsigned char>(field[k])) ==
                   std::toupper(static_cast<unsigned char>(names[i][k]));
        if (!same) {
            return "field " + std::to_string(i + 1) + " is " + ShownField(fields[i]) + " where the " +
                   LayoutLabel(layout->version) + " layout's header has " + names[i];
        }
    }
    return "";
}

std::vector<std::string> CsvLineProblems(const std::string& path, const std::string& shownAs,
                                         bool skipType1) {
    std::vector<std::string> problems;
    platform::UniqueStdioFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return problems;
    csv::LineReader lines(file.get());
    char* header = lines.Next();
    if (!header) return problems;
    const csv::Layout* layout = csv::LayoutForFieldCount(static_cast<int>(FieldsOf(header).size()));
    if (!layout) return problems;
    const NameColumn name = NameColumnOf(*layout);
    const std::vector<std::string> names = ColumnNames(*layout);
    const int columns = layout->columnCount;
    csv::RecordParser parser(*layout);

    // The line that Import reads in pieces, while one is read.
    PiecedLine pieced;
    const auto startPieces = [&](bool headerFirst) {
        pieced = PiecedLine();
        pieced.line = lines.LineNumber();
        pieced.headerFirst = headerFirst;
        pieced.open = true;
    };
    const auto addPiece = [&](bool record) {
        ++pieced.pieces;
        pieced.bytes += static_cast<long long>(lines.Length());
        if (record) pieced.records.Add(lines.PieceNumber());
        if (lines.LineGoesOn()) return;
        problems.push_back(pieced.Sentence(shownAs));
        pieced.open = false;
    };
    if (lines.LineGoesOn()) {
        startPieces(true);
        addPiece(false);
    }

    while (char* line = lines.Next()) {
        const bool piece = lines.PieceNumber() > 1 || lines.LineGoesOn();
        const std::vector<std::string> fields = piece ? std::vector<std::string>() : FieldsOf(line);
        // The parser cuts the reader's text, which is not looked at again.
        const PR_PALETTE_RECORD_V3* record = parser.Parse(line);
        const bool kept = record && !(skipType1 && record->type == 1);
        if (piece) {
            if (lines.PieceNumber() == 1) startPieces(false);
            addPiece(kept);
            continue;
        }
        const std::string number = std::to_string(lines.LineNumber());
        const int count = static_cast<int>(fields.size());
        const std::string at = "line " + number + " of " + shownAs + " has " + std::to_string(count) +
                               " field" + (count == 1 ? "" : "s") + " where its layout has " +
                               std::to_string(columns);
        if (!record) {
            problems.push_back(
                at + " (an empty field, such as an empty name, counts as none): Import leaves it out");
            continue;
        }
        if (count > columns) {
            problems.push_back(at + ": a comma in the name moves the values after it one column on");
            continue;
        }
        if (!kept) continue;
        if (StoredName(fields[static_cast<size_t>(name.index)]).size() > name.longest) {
            problems.push_back("line " + number + " of " + shownAs + ": the layout keeps only the first " +
                               std::to_string(name.longest) + " characters of the name");
        }
        std::string notes = NumberNotes(*layout, names, fields, lines.LineNumber(), shownAs);
        if (!notes.empty()) problems.push_back(notes);
    }
    // A read error that ends the reading inside a long line.
    if (pieced.open) problems.push_back(pieced.Sentence(shownAs));
    return problems;
}

}  // namespace tool
