#pragma once
// The texts CICEException carries out of the session, in one place. Other programs and the page
// never parse them, but people search for them: they stay exactly as they are.

namespace zel {

// The exchange (Transact, SendPacket, ReceivePacket) and the transport list.
inline constexpr const char* kNoAdapterMessage = "There is no Zel-Link connected to a USB port.";
inline constexpr const char* kWriteErrorMessage = "ICE write error.";
inline constexpr const char* kReadErrorMessage = "ICE read error or time-out.";
inline constexpr const char* kPortStateMessage = "ICE: protocol error - Get_PortState!";
inline constexpr const char* kNothingFoundMessage = "No ICE Device Found. Please Check the Link!";

// Replies the target commands refuse.
inline constexpr const char* kDeviceIdMessage = "ICE: Device ID not found!";
inline constexpr const char* kMcuResetMessage = "ICE: protocol error - MCU_RESET!";
inline constexpr const char* kMcuStopRunMessage = "ICE: protocol error - MCU_Stop_Run!";
inline constexpr const char* kMcuFreeRunMessage = "ICE: protocol error - MCU_Free_Run!";
inline constexpr const char* kReadBlockOverflowMessage = "ICE: Read_Block buffer overflow!";
inline constexpr const char* kWriteBlockOverflowMessage = "ICE: Write_Block buffer overflow!";

// Opening the session: another program of the tool family holds the chosen adapter.
inline constexpr const char* kAdapterHeldMessage =
    "An Zelvora ICE/ICP program is already running!\nPlease close any other Zelvora ICE/ICP program and try again!";

// The adapter's own flash.
inline constexpr const char* kFlashEnableMessage = "Can not enable flash operator.";
inline constexpr const char* kFlashWaitMessage = "Can not wait flash command.";
inline constexpr const char* kFlashCommandMessage = "Can not execute flash command.";

}  // namespace zel
