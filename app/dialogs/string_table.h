#pragma once
// The program's string table: user-visible native texts are asked for by id together with a
// fallback key, and the key itself is the text when the table has no entry for the id.

#include <string>
#include <string_view>

namespace zel {

inline constexpr unsigned IDR_MAINFRAME = 1001;      // document template string
inline constexpr unsigned IDS_TOO_MANY_ICE = 4028;   // adapter selection: more than ten adapters
inline constexpr unsigned IDS_DUP_ICE_ID = 4029;     // adapter selection: two adapters with one ID
inline constexpr unsigned IDS_ERROR = 4031;          // adapter selection: the error layout's caption
inline constexpr unsigned IDS_SEGVIEW_TITLE = 4033;  // main window caption
inline constexpr unsigned AFX_IDS_APP_TITLE = 57344;
inline constexpr unsigned AFX_IDS_IDLEMESSAGE = 57345;

// (Not called LoadString: <windows.h> makes that name a macro.)
std::string LoadStringText(unsigned id, std::string_view fallbackKey);

}  // namespace zel
