/*
 * Leaves the net game before the base class ends the screen.
 */
#include "screens/ride/RoomResultUI.h"

#include "server/DataHandler.h"

void RoomResultUI::onEnd() {
    if (DataHandler* hub = DataHandler::Instance())
        hub->ExitNetGame();
    GameResultUI::onEnd();
}
