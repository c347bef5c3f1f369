#include "base/VersionInfo.h"

#include "base/Branch.h"

std::string VersionInfo::Version() {
    // The maker's own edition reports its package's version, which for this package is CODE too.
    if (Branch::Current().ID() == Branch::ZUMIRO.ID())
        return PACKAGE_VERSION;
    return CODE;
}

void VersionInfo::SetDebugStart(bool isDebug) { isDebugStart = isDebug; }

bool VersionInfo::IsDebugStart() { return isDebugStart; }
