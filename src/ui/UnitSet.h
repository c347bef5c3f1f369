#pragma once

#include <any>
#include <string>
#include <vector>

#include "base/GameType.h"
#include "ui/DataSet.h"

namespace Configs {
class UnitConfig;
}

// The unit list's source: every unit of the configuration store of one game type, read afresh on
// each access (the inherited list stays empty). Items are `const Configs::UnitConfig*`, valid for
// the call only.
class UnitSet final : public DataSet<const Configs::UnitConfig*> {
public:
    GameType gameType = GameType::Course; // set by the template

    std::vector<const Configs::UnitConfig*> units() const;

    std::any GetData(int idx, bool loop) const override;
    std::string GetName(int idx, bool loop) const override;
    int GetIndex(const std::any& val) const override;
    int Count() const override;
    void BindFields(ViewBinder& binder) override;
};
