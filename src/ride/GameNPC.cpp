/*
 * Binds a driver to its rider, copying the record so the caller's may go.
 */
#include "ride/GameNPC.h"

#include "ride/GameRole.h"

void GameNPC::SetInstance(GameRole& rider, const NPCData& record, int lane) {
    role = Ref<GameRole>(&rider);
    data = record;
    dir = record.direction;
    rider.SetData(record, lane);
}
