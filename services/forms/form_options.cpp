/*
 * Keeps a form's options as name=value lines in memory and carries them to and from a text file.
 * Saving escapes the values and swaps the new file in by rename; loading empties the list, then
 * parses the text back through SetValue. SetValue is the one place that adds lines, so each stored
 * line holds an '=', which Value and ToText rely on when they cut at name.size() + 1.
 */
#include "services/forms/form_options.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace svc {

namespace fs = std::filesystem;

namespace {

// Cuts at the first '=', so a value may contain more of them but a name may not: "a=b=c" is name
// "a" with value "b=c".
std::string_view NameOf(std::string_view line) {
    return line.substr(0, line.find('='));
}

// The backslash is doubled as well, so a typed backslash followed by n does not come back as a
// line feed.
std::string Escape(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// After a backslash, n and r become control characters and another character stands for itself,
// which undoes the doubled backslash; a lone backslash at the end is kept.
std::string Unescape(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        char next = value[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::string SafeFolderName(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned so that c >> 4 stays within 0 to 15; a '.' (0x2E) gives 2 and
    // 14, hence "%2E".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // An empty text would drop a level from the path, so it becomes "_".
    return out.empty() ? "_" : out;
}

}  // namespace

bool TFormOptions::Has(std::string_view name) const {
    for (const std::string& line : lines_)
        if (NameOf(line) == name) return true;
    return false;
}

std::string TFormOptions::Value(std::string_view name) const {
    for (const std::string& line : lines_)
        if (NameOf(line) == name) return line.substr(name.size() + 1);
    return {};
}

void TFormOptions::SetValue(std::string_view name, std::string_view value) {
    std::string line = std::string(name) + "=" + std::string(value);
    // A known name is replaced in place, so the order stays and the later line wins when a text
    // repeats a name.
    for (std::string& existing : lines_) {
        if (NameOf(existing) == name) {
            existing = std::move(line);
            return;
        }
    }
    lines_.push_back(std::move(line));
}

std::string TFormOptions::ToText() const {
    std::string out;
    for (const std::string& line : lines_) {
        std::string_view name = NameOf(line);
        out += std::string(name) + "=" + Escape(std::string_view(line).substr(name.size() + 1));
        out += '\n';
    }
    return out;
}

void TFormOptions::FromText(std::string_view text) {
    lines_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // A carriage return here comes from a CRLF line end, as one inside a value is written as
        // \r.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (auto eq = line.find('='); eq != std::string_view::npos && eq > 0)
            SetValue(line.substr(0, eq), Unescape(line.substr(eq + 1)));
        start = end + 1;
    }
}

fs::path TFormOptions::Folder() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".config";
    } else {
        base = fs::temp_directory_path();
    }
    return base / "retorno" / "opcoes";
}

fs::path TFormOptions::FileFor(std::string_view operatorCode, std::string_view formName) {
    return Folder() / SafeFolderName(operatorCode) / (SafeFolderName(formName) + ".opc");
}

void TFormOptions::Save(const fs::path& file) const {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec)
        throw std::runtime_error("Não foi possível criar a pasta " + file.parent_path().string() +
                                 ": " + ec.message());
    fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::replace, ec);
    // The text goes to a side file first, so a failed write leaves the previous options file as it
    // was.
    fs::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << ToText();
        // Closed before the test because the final flush can fail too, for instance on a full
        // disk.
        out.close();
        if (!out) throw std::runtime_error("Não foi possível gravar " + temp.string() + ".");
    }
    fs::rename(temp, file, ec);
    if (ec)
        throw std::runtime_error("Não foi possível gravar " + file.string() + ": " + ec.message());
}

bool TFormOptions::Load(const fs::path& file) {
    // Cleared before the file is looked for, so a missing or unreadable file leaves no old lines
    // behind.
    lines_.clear();
    std::error_code ec;
    if (!fs::exists(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Não foi possível ler " + file.string() + ".");
    std::stringstream text;
    text << in.rdbuf();
    FromText(text.str());
    return true;
}

}  // namespace svc
