// The settings file the server package installs: it names every key the programs read,
// each left at its default unless the service needs another value, and the service's
// copy loads as it stands.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "services/settings/settings.h"

namespace {

struct KeyLine {
    bool active = false;
    std::string value;
    int count = 0;
};

// Every "key = value" line of the file, active or behind a '#'.
std::map<std::string, KeyLine> KeyLines() {
    static const std::regex line(R"(^(#\s*)?([a-z_]+\.[a-z_]+)\s*=\s*(.*?)\s*$)");
    std::map<std::string, KeyLine> keys;
    std::ifstream in(RETORNO_SETTINGS_EXAMPLE);
    EXPECT_TRUE(in) << RETORNO_SETTINGS_EXAMPLE;
    std::smatch m;
    for (std::string text; std::getline(in, text);) {
        if (!std::regex_match(text, m, line)) continue;
        KeyLine& key = keys[m[2]];
        key.active = !m[1].matched;
        key.value = m[3];
        ++key.count;
    }
    return keys;
}

TEST(SettingsExample, NamesEveryKeyOnceWithItsDefault) {
    std::map<std::string, KeyLine> lines = KeyLines();
    for (const svc::TSettingKey& key : svc::SettingKeys()) {
        SCOPED_TRACE(std::string(key.name));
        auto it = lines.find(std::string(key.name));
        if (it == lines.end()) {
            ADD_FAILURE() << "missing from the file";
            continue;
        }
        EXPECT_EQ(it->second.count, 1);
        if (!it->second.active) {
            EXPECT_EQ(it->second.value, key.defaultValue);
        }
        lines.erase(it);
    }
    for (const auto& [name, line] : lines) ADD_FAILURE() << "no such setting: " << name;
}

TEST(SettingsExample, LoadsWithTheDatabaseInTheServiceFolder) {
    svc::TSettings settings([](const std::string&) { return std::nullopt; });
    ASSERT_NO_THROW(settings.LoadFile(RETORNO_SETTINGS_EXAMPLE, true));
    EXPECT_EQ(settings.SourceOf("database.url"), "file");
    EXPECT_EQ(settings.DatabaseUrl().rfind("sqlite:/var/lib/retorno/", 0), 0u)
        << settings.DatabaseUrl();
    EXPECT_FALSE(svc::HoldsSecret(settings.DatabaseUrl()));
}

}  // namespace
