/*
 * Holds message templates by key and fills in their arguments. The client's packet is loaded first
 * and the server's own texts afterwards, without replacing anything, so the client's wording wins.
 * Format takes its template through Text, so an unknown key comes out as the key itself.
 */
#include "server/methods/catalogue.h"

#include "server/methods/packet_tables.h"

namespace retorno_server::methods {

Catalogue Catalogue::FromPacket(const rpc::PacketArg& packet) {
    svc::TClientDataSet table("cdsMsg");
    LoadPacket(table, packet);
    RequireFields(table, svc::packets::kMsg);
    // These references follow the table's cursor, so one lookup before the loop serves every row.
    const svc::TField& key = table.FieldByName("CDMESSAGE");
    const svc::TField& text = table.FieldByName("DSMESSAGE");
    Catalogue catalogue;
    for (table.First(); !table.Eof(); table.Next()) {
        // The first line of a key wins, as in the client's own lookup.
        if (!key.IsNull()) catalogue.texts_.try_emplace(key.AsString(), text.AsString());
    }
    catalogue.texts_.try_emplace(kUnknownOccurrenceKey,
                                 "Ocorrência %s não cadastrada para o banco %s.");
    catalogue.texts_.try_emplace(kAlreadyImportedKey,
                                 "Este conteúdo de arquivo já foi importado para a empresa no "
                                 "retorno nº %s.");
    catalogue.texts_.try_emplace(kNegativeAmountKey, "Valor negativo (%s) no campo %s.");
    return catalogue;
}

void Catalogue::Add(std::string key, std::string text) {
    // Unlike the packet's load, this replaces a text already held.
    texts_.insert_or_assign(std::move(key), std::move(text));
}

std::string Catalogue::Text(std::string_view key) const {
    auto it = texts_.find(std::string(key));
    return it == texts_.end() ? std::string(key) : it->second;
}

std::string Catalogue::Format(std::string_view key, const std::vector<std::string>& args) const {
    const std::string text = Text(key);
    std::string out;
    out.reserve(text.size() + 32);
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "Valor negativo (%s) no campo %s." with "-1,00" and "X" gives "Valor negativo (-1,00) no
        // campo X." Only the template is scanned, so a "%s" inside an argument stays as it is.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            if (next < args.size()) out += args[next];
            ++next;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace retorno_server::methods
