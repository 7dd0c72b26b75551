#include "listing/ProgramFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace tarnek {
namespace {

constexpr std::string_view kSignature = "8085 Simulator V 1.0";
constexpr std::size_t kMaxFieldLength = 99;
constexpr std::size_t kMaxTextLength = 50;

// Reads the file as a stream of fields: a field runs up to ":" and a line up to the line
// feed, wherever they fall, so a record with a missing ":" runs on into the next line.
class FieldReader {
public:
    explicit FieldReader(std::string text) : text_(std::move(text)) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // Set once any read ran past the longest field the format allows.
    bool Overlong() const { return overlong_; }

    std::string Field() { return Read(':'); }
    std::string Line() { return Read('\n'); }

private:
    std::string Read(char delimiter) {
        const std::size_t end = text_.find(delimiter, pos_);
        const std::size_t stop = end == std::string::npos ? text_.size() : end;
        std::string field = text_.substr(pos_, stop - pos_);
        pos_ = end == std::string::npos ? text_.size() : end + 1;
        if (field.size() > kMaxFieldLength) overlong_ = true;
        return field;
    }

    std::string text_;
    std::size_t pos_ = 0;
    bool overlong_ = false;
};

// Lines may end in CR LF; the reader sees them as plain line feeds.
std::string WithoutCarriageReturns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

// A field of decimal digits only is a number, kept in its low bits; anything else reads as 0.
std::uint16_t Number(std::string_view field) {
    std::uint16_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return 0;
        value = static_cast<std::uint16_t>(value * 10 + (c - '0'));
    }
    return value;
}
std::uint8_t Byte(std::string_view field) { return static_cast<std::uint8_t>(Number(field) & 0xFF); }

bool FitsText(const std::string& text) { return text.size() <= kMaxTextLength; }

// Reads label records up to the table's end marker into `table`; false on a refusal.
bool ReadLabelTable(FieldReader& in, std::string_view endMarker,
                    std::array<LabelEntry, kMaxLabelEntries>& table, int& count) {
    for (int j = 0;; ++j) {
        if (in.AtEnd()) return false;
        std::string name = in.Field();
        if (name == endMarker) break;
        if (j >= kMaxLabelEntries || !FitsText(name)) return false;
        table[j].name = std::move(name);
        table[j].line = Number(in.Line());
        count = j + 1;
    }
    in.Line();  // the rest of the end marker's line
    return !in.Overlong();
}

bool ExpectLine(FieldReader& in, std::string_view wanted) {
    return in.Line() == wanted && !in.Overlong();
}

}  // namespace

std::string WriteProgramText(const ProgramListing& listing) {
    std::string out;
    out.reserve(64 + listing.codeCount * 32u + listing.dataCount * 16u);
    auto number = [&out](unsigned value) {
        out += std::to_string(value);
        out += ':';
    };
    auto text = [&out](const std::string& value) {
        out += value;
        out += ':';
    };
    auto labels = [&out](const std::array<LabelEntry, kMaxLabelEntries>& table, int count) {
        for (int i = 0; i < count; ++i) {
            out += table[i].name;
            out += ':';
            out += std::to_string(table[i].line);
            out += '\n';
        }
    };
    out += kSignature;
    out += "\nCode\n";
    for (int i = 0; i < listing.codeCount; ++i) {
        const CodeLine& line = listing.codeLines[i];
        number(line.length);
        text(line.label);
        number(line.address);
        text(line.mnemonic);
        number(line.bytes[0]);
        number(line.bytes[1]);
        number(line.bytes[2]);
        out += '\n';
    }
    out += "Code End:\nEntered Labels\n";
    labels(listing.codeLabels, listing.codeLabelCount);
    out += "Entered Labels End:\nUnresolved Labels\n";
    labels(listing.references, listing.refCount);
    out += "Unresolved Labels End:\nData\n";
    for (int i = 0; i < listing.dataCount; ++i) {
        const DataLine& line = listing.dataLines[i];
        text(line.label);
        number(line.address);
        number(line.value);
        out += '\n';
    }
    out += "Data End:\nEntered Data Labels\n";
    labels(listing.dataLabels, listing.dataLabelCount);
    out += "Entered Data Labels End:\nEnd of File\n";
    return out;
}

bool SaveProgramFile(const ProgramListing& listing, const std::filesystem::path& path) {
    const std::string content = WriteProgramText(listing);
    std::filesystem::path temporary = path;
    temporary += ".~" + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

ReadOutcome ParseProgramText(std::string_view text, ProgramListing& listing) {
    ReadOutcome outcome;
    FieldReader in(WithoutCarriageReturns(text));
    if (!ExpectLine(in, kSignature) || !ExpectLine(in, "Code")) return outcome;
    ResetListing(listing);

    int codeLines = 0;
    for (;; ++codeLines) {
        if (in.AtEnd()) return outcome;
        const std::string first = in.Field();
        if (first == "Code End") break;
        if (codeLines >= kMaxListingLines) return outcome;
        // Counted at once, so that the reset after a refusal clears this slot too.
        listing.codeCount = listing.codeCursor = static_cast<std::uint16_t>(codeLines + 1);
        CodeLine& line = listing.codeLines[codeLines];
        line.length = Byte(first);
        line.label = in.Field();
        line.address = Number(in.Field());
        line.mnemonic = in.Field();
        for (auto& byte : line.bytes) byte = Byte(in.Field());
        in.Line();
        if (in.Overlong() || !FitsText(line.label) || !FitsText(line.mnemonic)) return outcome;
    }
    listing.codeCount = listing.codeCursor = static_cast<std::uint16_t>(codeLines);
    listing.codeNext = codeLines == 0 ? 0
                                      : static_cast<std::uint16_t>(listing.codeLines[codeLines - 1].address +
                                                                   listing.codeLines[codeLines - 1].length);
    in.Line();
    if (!ExpectLine(in, "Entered Labels")) return outcome;
    if (!ReadLabelTable(in, "Entered Labels End", listing.codeLabels, listing.codeLabelCount)) return outcome;
    if (!ExpectLine(in, "Unresolved Labels")) return outcome;
    if (!ReadLabelTable(in, "Unresolved Labels End", listing.references, listing.refCount)) return outcome;
    if (!ExpectLine(in, "Data")) return outcome;

    int dataLines = 0;
    for (;; ++dataLines) {
        if (in.AtEnd()) return outcome;
        std::string first = in.Field();
        if (first == "Data End") break;
        if (dataLines >= kMaxListingLines) return outcome;
        listing.dataCount = listing.dataCursor = static_cast<std::uint16_t>(dataLines + 1);
        DataLine& line = listing.dataLines[dataLines];
        line.label = std::move(first);
        line.address = Number(in.Field());
        line.value = Byte(in.Field());
        in.Line();
        if (in.Overlong() || !FitsText(line.label)) return outcome;
    }
    listing.dataCount = listing.dataCursor = static_cast<std::uint16_t>(dataLines);
    listing.dataNext = dataLines == 0 ? listing.dataStart
                                      : static_cast<std::uint16_t>(listing.dataLines[dataLines - 1].address + 1);
    in.Line();
    if (!ExpectLine(in, "Entered Data Labels")) return outcome;
    if (!ReadLabelTable(in, "Entered Data Labels End", listing.dataLabels, listing.dataLabelCount))
        return outcome;

    outcome.reachedEndCheck = true;
    listing.codeEntry = true;
    listing.codeStart = listing.codeLines[0].address;  // 0 when the file has no code lines
    outcome.loaded = ExpectLine(in, "End of File");
    return outcome;
}

ReadOutcome ReadProgramFile(const std::filesystem::path& path, ProgramListing& listing) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return {};
    return ParseProgramText(content.str(), listing);
}

}  // namespace tarnek
