// Option lines of a form: "name=value", one per line, saved per operator and form under
// the user's settings directory:
//   $XDG_CONFIG_HOME/retorno/opcoes/<operator>/<form>.opc (default ~/.config/...)
// Values keep any text: a backslash, a line feed and a carriage return are written as
// \\, \n and \r. The operator code becomes a folder name with every character outside
// letters, digits, '-' and '_' written as %XX, so no code can reach another folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace svc {

class TFormOptions {
  public:
    // name=value lines in the order the names were first set.
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Has(std::string_view name) const;
    std::string Value(std::string_view name) const;  // "" when absent
    void SetValue(std::string_view name, std::string_view value);
    void Clear() { lines_.clear(); }

    std::string ToText() const;
    // Lines without '=' are skipped.
    void FromText(std::string_view text);

    // The file of an operator's options for a form.
    static std::filesystem::path FileFor(std::string_view operatorCode, std::string_view formName);
    static std::filesystem::path Folder();  // .../retorno/opcoes
    // Writes the file (and its folders, private to the user). Throws std::runtime_error.
    void Save(const std::filesystem::path& file) const;
    // Reads the file; false (and no lines) when there is none. Throws std::runtime_error
    // when it cannot be read.
    bool Load(const std::filesystem::path& file);

  private:
    std::vector<std::string> lines_;  // stored unescaped: "name=value"
};

}  // namespace svc
