#include "ice/target_connect.h"

namespace zel {

bool ConnectTarget(CZelICE& session, const TargetFamily& family) {
    session.SetTargetKind(family.kind);
    return session.SetConnectConfig(family.clock, family.level, family.flag, nullptr, nullptr);
}

}  // namespace zel
