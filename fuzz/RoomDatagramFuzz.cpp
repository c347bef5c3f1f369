// Room datagrams as the room client reads them: the envelope, the id's table and the inner message,
// and the log text of what parsed.
#include "FuzzInput.h"
#include "rooms/PackCodec.h"
#include "rooms/UDPClient.h"

FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view datagram = FuzzInput::Text(data, size);
    Result<RoomPacket> packet = UDPClient::Read(datagram);
    if (packet)
        (void)PackCodec::LogText(*packet->message);
    return 0;
}
