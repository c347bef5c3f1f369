#pragma once

#include <any>
#include <string>

#include "server/FriendRecords.h"
#include "ui/DataSet.h"

// Base of the moment sources of the feed and the detail page: moments are found by their id
// and have no names.
class MomentDataSet : public DataSet<FriendMomentData> {
public:
    std::string GetName(int, bool) const override { return {}; }
    int GetIndex(const std::any& val) const override;
};
