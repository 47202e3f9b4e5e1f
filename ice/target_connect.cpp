/*
 * Sets the session's target kind from the family, then sends its clock, kind, level and flag as
 * one connection request and returns whether it was accepted.
 */
#include "ice/target_connect.h"

namespace zel {

bool ConnectTarget(CZelICE& session, const TargetFamily& family) {
    session.SetTargetKind(family.kind);
    const ConnectConfigRequest request{
        .clock = family.clock, .kind = family.kind, .level = family.level, .flag = family.flag};
    return session.ConfigureConnection(request).accepted;
}

}  // namespace zel
