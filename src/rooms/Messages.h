#pragma once

// The room message types generated from proto/base.proto and proto/simpleroom.proto, under the
// name the game code uses for them (Messages::Event, Messages::SimpleRoomRoleInfo, ...).

#include "proto/base.pb.h"
#include "proto/simpleroom.pb.h"

namespace Messages = messages;
