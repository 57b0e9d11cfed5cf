/*
 * Turns a list of packet fields into AddField calls on a table.
 */
#include "services/data/packet_fields.h"

namespace svc::packets {

void AddPacketFields(TClientDataSet& table, PacketFields fields) {
    for (const PacketField& f : fields) table.AddField(f.name, f.type, f.size);
}

}  // namespace svc::packets
